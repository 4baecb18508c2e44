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
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Q_Degit.h"
#include "devices/platform/Companion.h"
#include "devices/platform/MessageBox.h"
#include "ui/UiContext.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"
#include "ui/options/BoardOptions.h"
#include "ui/options/frmOption.h"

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

mdlIniIoEx::mdlIniIoEx(UiContext& ui) : m_ui(ui) {}
mdlIniIoEx::~mdlIniIoEx() = default;

QString mdlIniIoEx::settingsPath() const {
    if (!m_ui.settingsPath().isEmpty()) return m_ui.settingsPath();
    return QDir(m_ui.exeDir()).filePath(m_ui.exeBaseName() + QStringLiteral(".in4"));
}

QString mdlIniIoEx::errorText(int code, const QString& description) {
    return QStringLiteral("エラー Code:") + QString::number(code) + QStringLiteral("\r\n内容:") + description;
}

void mdlIniIoEx::showError(int code, const QString& description) {
    MessageBox::show(m_ui.ctl, m_ui.exeBaseName(), errorText(code, description));
}

void mdlIniIoEx::SaveSettings() {
    try {
        Form1* board = m_ui.form1;
        for (int i = 1; i <= 30; ++i) {
            SettingsRecord::DegitEntry& e = m_record.Degit[i - 1];
            const Form1::DegitSetting d = board->degitSetting(i);
            e.ZeroMode = d.ZeroMode;
            e.Shift = d.Shift;
            e.FillZero = d.FillZero;
        }
        if (m_ui.option)
            m_ui.option->GetOptionInfo();
        else
            m_ui.options->writeTo(m_record);
        const CtrlData ctl = m_ui.ctl->GetCtrlDataInfo();
        m_record.EntryMode = ctl.EntryMode;
        m_record.ScrollSpeed = ctl.ScrollSpeed;
        m_record.ScrollInterval = ctl.ScrollInterval;
        m_record.LateNight = ctl.LateNight;
        m_record.PreviewOpen = ctl.PreviewOpen;
        m_record.CtlLeft = ctl.LeftTwips;
        m_record.CtlTop = ctl.TopTwips;
        const QPoint form = board->GetFormInfo();
        m_record.FormLeft = form.x();
        m_record.FormTop = form.y();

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
    const QString examples = m_ui.examplesDir();
    if (examples.isEmpty()) return;
    const QString folder = QDir(examples).absolutePath() + QLatin1Char('/');
    if (m_ui.option) {
        m_ui.option->setDataFolders(folder);
        return;
    }
    for (const QString& warning : m_ui.options->setDataFolders(folder))
        MessageBox::show(m_ui.ctl, QStringLiteral("オプション"), warning, MessageBox::Icon::Warning);
}

void mdlIniIoEx::applyLoaded() {
    Form1* board = m_ui.form1;
    const SettingsRecord& r = m_record;
    for (int i = 1; i <= 30; ++i)
        board->setDegitSetting(i, {r.Degit[i - 1].ZeroMode, r.Degit[i - 1].Shift, r.Degit[i - 1].FillZero});
    board->setDigitColors(r.DigitColor[0], r.DigitColor[1], r.DigitColor[2]);
    for (int i = 1; i <= 30; ++i)
        board->setFareText(i, QStringLiteral(" "));
    board->setStopNameColors(r.ChimeiBackColor, r.ChimeiForeColor);
    board->setTsugiwaMode(r.TsugiwaMode);
    board->setTsugiwaLook(r.TsugiwaColor, r.TsugiwaFontMode, r.TsugiwaBold != 0);

    takeOptions();

    CtrlData ctl;
    ctl.EntryMode = r.EntryMode;
    ctl.ScrollSpeed = r.ScrollSpeed;
    ctl.ScrollInterval = r.ScrollInterval;
    ctl.LateNight = r.LateNight;
    ctl.PreviewOpen = r.PreviewOpen;
    ctl.LeftTwips = r.CtlLeft;
    ctl.TopTwips = r.CtlTop;
    m_ui.ctl->SetCtrlDataInfo(ctl);
    board->SetFormInfo(QPoint(r.FormLeft, r.FormTop));
    applyOptionsToBoard(*m_ui.options, *board, *m_ui.ctl);
}

void mdlIniIoEx::takeOptions() {
    OptionsStore& o = *m_ui.options;
    // The panel picture follows the loaded panel choice at once.
    const bool whole = o.load(m_record, [this] { m_ui.ctl->Option4_Click(backlightIndex(*m_ui.ctl)); });
    if (whole && loadPluginIntoPanel(o.plugin.text, m_ui.ctl)) o.pluginShown = o.plugin.text;
    if (m_ui.option) m_ui.option->showOptions();
    if (!whole) throw SettingsError(errnum::InvalidProperty, QStringLiteral("プロパティの値が不正です。"));
}

} // namespace mirax
