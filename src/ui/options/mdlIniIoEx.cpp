#include "ui/options/mdlIniIoEx.h"
#include "core/platform/ErrorNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>

#include "core/formats/OptionsStore.h"
#include "core/platform/Clock.h"
#include "core/platform/FileWriter.h"
#include "core/platform/ProgramLog.h"
#include "core/platform/RegularFile.h"
#include "devices/platform/Companion.h"
#include "ui/MessageBox.h"
#include "ui/options/SettingsHost.h"

namespace mirax {
namespace {
// The message for a failed write, by what failed.
SettingsError writeError(const WriteFailure& failure) {
    if (failure.diskFull()) return {errnum::DiskFull, QStringLiteral("ディスクの空き容量が不足しています。")};
    switch (failure.kind) {
    case WriteFailure::Kind::NotOrdinary:
        return {errnum::PermissionDenied, QStringLiteral("書き込みできません。")};
    case WriteFailure::Kind::NoFolder:
        return {errnum::PathFileAccess, QStringLiteral("パス/ファイル アクセス エラーです。")};
    case WriteFailure::Kind::Failed:
        break;
    }
    if (failure.errorCode == EACCES || failure.errorCode == EPERM || failure.errorCode == EROFS)
        return {errnum::PermissionDenied, QStringLiteral("書き込みできません。")};
    return {errnum::DeviceIO, QStringLiteral("デバイス I/O エラーです。")};
}

} // namespace

mdlIniIoEx::mdlIniIoEx(SettingsHost& host) : m_host(host) {}
mdlIniIoEx::~mdlIniIoEx() = default;

QString mdlIniIoEx::settingsPath() const {
    const QString given = m_host.settingsPathGiven();
    if (!given.isEmpty()) return given;
    return QDir(m_host.exeDir()).filePath(m_host.exeBaseName() + QStringLiteral(".in4"));
}

QString mdlIniIoEx::errorText(int code, const QString& description) {
    return QStringLiteral("エラー Code:") + QString::number(code) + QStringLiteral("\r\n内容:") + description;
}

void mdlIniIoEx::showError(int code, const QString& description) {
    MessageBox::show(m_host.messageOwner(), m_host.exeBaseName(), errorText(code, description));
}

void mdlIniIoEx::SaveSettings() {
    try {
        m_host.readBoard(m_record);
        m_host.collectOptions();
        m_host.options().writeTo(m_record);

        QString why;
        const std::optional<QByteArray> bytes = m_record.toBytes(&why);
        if (!bytes)
            throw SettingsError(errnum::BadArgument,
                                QStringLiteral("プロシージャの呼び出し、または引数が不正です。"));
        writeFile(*bytes);
    } catch (const SettingsError& e) {
        reportSaveFailure(e.code(), e.description());
    } catch (const CompanionError& e) {
        reportSaveFailure(errnum::LibraryCall, QString::fromUtf8(e.what()));
    }
}

// The save runs as the program ends, perhaps for a logout or a SIGTERM: a message box
// would hold the end up, so the failure goes to standard error and the log.
void mdlIniIoEx::reportSaveFailure(int code, const QString& description) {
    QString text = errorText(code, description);
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    programlog::warn(QStringLiteral("%1: 設定を保存できません。%2").arg(settingsPath(), text));
}

// The new file is written beside the old one and takes its place in one step, so a
// full disk or a crash mid-write leaves the previous settings intact.
void mdlIniIoEx::writeFile(const QByteArray& bytes) {
    const QString path = settingsPath();
    const QFileInfo existing(path);
    // A read-only settings file stays as it is, as an in-place write would find it.
    if (existing.exists() && (!existing.isFile() || !existing.isWritable()))
        throw SettingsError(errnum::PermissionDenied, QStringLiteral("書き込みできません。"));
    // The per-user folder is made on the first save.
    if (!existing.dir().exists() && !QDir().mkpath(existing.absolutePath()))
        throw SettingsError(errnum::PathFileAccess, QStringLiteral("パス/ファイル アクセス エラーです。"));
    if (const auto failure = mirax::writeFile(path, bytes)) throw writeError(*failure);
}

QStringList mdlIniIoEx::removeStaleTemporaries(const QString& settingsPath, const QDateTime& now) {
    const QFileInfo settings(settingsPath);
    const QDir dir = settings.dir();
    // The saving file's own names: the settings file's name, a dot and six letters.
    const QRegularExpression ours(QStringLiteral("^") + QRegularExpression::escape(settings.fileName()) +
                                  QStringLiteral("\\.[A-Za-z]{6}$"));
    QStringList removed;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!ours.match(name).hasMatch()) continue;
        const QFileInfo f(dir.filePath(name));
        if (f.isSymLink() || !f.isFile()) continue;
        if (f.lastModified().secsTo(now) <= kStaleTemporaryAgeSecs) continue; // perhaps a save going on now
        if (QFile::remove(f.absoluteFilePath())) removed << f.absoluteFilePath();
    }
    return removed;
}

void mdlIniIoEx::LoadSettings() {
    const QString path = settingsPath();
    removeStaleTemporaries(path, Clock::instance().now());
    removeStrayTemporaries(path, Clock::instance().now());
    if (!QFileInfo::exists(path)) {
        pointAtExamples();
        return;
    }
    try {
        // No valid file is longer; whatever follows is not read.
        const RegularFileRead read = readRegularFile(path, SettingsRecord::kMaxBytes, PastBound::Ignore);
        if (read.status == RegularFileRead::Status::Missing) return;
        if (!read.ok())
            throw SettingsError(errnum::PathFileAccess,
                                QStringLiteral("パス/ファイル アクセス エラーです。"));
        m_record = SettingsRecord::fromBytes(read.bytes);
        applyLoaded();
    } catch (const SettingsError& e) {
        showError(e.code(), e.description());
    } catch (const CompanionError& e) {
        showError(errnum::LibraryCall, QString::fromUtf8(e.what()));
    }
}

// A first start of an installed copy finds the installed sample route: a desktop
// launch runs in the home folder, where the empty folder options find nothing.
void mdlIniIoEx::pointAtExamples() {
    const QString examples = m_host.examplesDir();
    if (examples.isEmpty()) return;
    const QString folder = QDir(examples).absolutePath() + QLatin1Char('/');
    const QStringList warnings = m_host.options().setDataFolders(folder);
    m_host.optionsChanged();
    for (const QString& warning : warnings)
        MessageBox::show(m_host.messageOwner(), QStringLiteral("オプション"), warning,
                         MessageBox::Icon::Warning);
}

void mdlIniIoEx::applyLoaded() {
    m_host.applyBoardLook(m_record);
    takeOptions();
    m_host.applyBoard(m_record);
}

void mdlIniIoEx::takeOptions() {
    OptionsStore& o = m_host.options();
    // The panel picture follows the loaded panel choice at once.
    const bool whole = o.load(m_record, [this] { m_host.panelChoiceTaken(); });
    if (whole && m_host.loadPlugin(o.plugin.text)) o.pluginShown = o.plugin.text;
    m_host.optionsChanged();
    if (!whole) throw SettingsError(errnum::InvalidProperty, QStringLiteral("プロパティの値が不正です。"));
}

} // namespace mirax
