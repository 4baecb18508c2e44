#include "ui/board/frmCtl.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <exception>

#include "core/drive/StopsFile.h"
#include "core/formats/FareFile.h"
#include "core/formats/OptionsStore.h"
#include "core/platform/Clock.h"
#include "core/platform/ProgramLog.h"
#include "core/route/RouteCheck.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/display/Q_Degit.h"
#include "devices/sound/mdlQ_Tape.h"
#include "devices/sound/mdlSndAPI.h"
#include "ui/MessageBox.h"
#include "ui/UiContext.h"
#include "ui/board/DigitList.h"
#include "ui/board/Form1.h"

namespace mirax {
namespace {

// A failure of route set: its message, and in the box's detailed text what was looked for.
struct RouteSetFailure {
    QString message;
    QString detail = {};
};

// What route set looks for, in the words of the box's detailed text.
struct Lookup {
    QString routeText; // as entered
    QString fileName;  // N.hy3
    QString folder;    // the options' fare folder, empty for the current folder
    QString path = {}; // the file found

    QString describe(const QString& more = {}) const {
        const QFileInfo folderInfo(folder.isEmpty() ? QStringLiteral(".") : folder);
        QStringList lines{
            QStringLiteral("系統番号: %1").arg(routeText.isEmpty() ? QStringLiteral("(なし)") : routeText)};
        if (path.isEmpty()) {
            lines << QStringLiteral("探したファイル: %1 (大文字と小文字は区別しません)").arg(fileName)
                  << QStringLiteral("探したフォルダー: %1")
                         .arg(QDir::toNativeSeparators(QDir::cleanPath(folderInfo.absoluteFilePath())));
        } else {
            lines << QStringLiteral("ファイル: %1")
                         .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
        }
        if (!more.isEmpty()) lines << more;
        return lines.join(QLatin1Char('\n'));
    }
};

const QString kRouteSetText = QStringLiteral("系統設定");

QString withSeparator(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

qint16 sectionFrom(const QString& text) {
    // At most three digits reach here; anything longer is clamped like a large section.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value <= 0) return 1;
    return value >= 301 ? qint16(300) : static_cast<qint16>(value);
}

QString fileNumberOf(const QString& routeText) {
    bool ok = false;
    const qint64 value = routeText.toLongLong(&ok);
    return QString::number(ok ? value : 0);
}

QByteArray readFareFile(Lookup& lookup) {
    if (!lookup.folder.isEmpty() && !QFileInfo(lookup.folder).isDir())
        throw RouteSetFailure{QStringLiteral("パスが見つかりません。"), lookup.describe()};
    const QString path = findFileIgnoringCase(lookup.folder, lookup.fileName);
    if (path.isEmpty())
        throw RouteSetFailure{QStringLiteral("指定した系統のデータがありません..."), lookup.describe()};
    lookup.path = path;
    QByteArray bytes;
    if (!farefile::readFile(path, bytes))
        throw RouteSetFailure{QStringLiteral("パス/ファイル アクセス エラーです。"), lookup.describe()};
    return bytes;
}

} // namespace

// An announcement file that does not fit the fare file (an interrupted save can leave one
// new and one old) is loaded all the same, and reported where it holds nothing up.
void frmCtl::warnOfAMismatchedTape(int recordCount) const {
    QList<TapeEntry> entries;
    for (qint32 i = 1; i <= m_ui.tape->entryCount(); ++i)
        entries << m_ui.tape->entry(i);
    if (const auto mismatch = route::tapeMismatch(recordCount, entries))
        programlog::warn(
            QStringLiteral("route %1: %2: %3").arg(RouteNumberText, m_ui.tape->lastPath(), *mismatch));
}

void frmCtl::prepareForSteps() {
    m_ui.form1->prepareStopNames({kRouteSetText});
    const OptionsStore* opt = m_ui.options.get();
    m_ui.snd->SndPreload(opt->soundFile(0));
    if (opt->stepSoundFixed()) {
        m_ui.snd->SndPreload(opt->soundFile(7));
    } else {
        for (int sound : {8, 9, 10})
            m_ui.snd->SndPreload(opt->soundFile(sound));
    }
}

bool frmCtl::Command1_Click(int index) {
    const OptionsStore* opt = m_ui.options.get();
    const QString fareDir = withSeparator(opt->fareFolder());
    const QString tapeDir = withSeparator(opt->tapeFolder());

    m_ui.snd->SndPlay(opt->soundFile(0), QStringLiteral("S1"), 0, 0);

    QString routeText;
    QString sectionText;
    if (index == 0) {
        for (DigitList* list : List2)
            routeText += list->selectedText();
        for (DigitList* list : List3)
            sectionText += list->selectedText();
    } else {
        routeText = Label2[0]->text();
        sectionText = Label2[2]->text();
    }
    SectionNumber = sectionFrom(sectionText);
    RouteNumberText = routeText;
    const QString fileNumber = fileNumberOf(routeText);

    try {
        m_ui.tape->TapeLoad(tapeDir, fileNumber);

        Lookup lookup{routeText, fileNumber + QStringLiteral(".hy3"), fareDir};
        const QByteArray bytes = readFareFile(lookup);
        const qint16 count = farefile::recordCount(bytes);
        const QString counted = QStringLiteral("データの数: %1").arg(count);
        switch (farefile::check(count, SectionNumber)) {
        case farefile::Check::Ok:
            break;
        case farefile::Check::NoRecords:
            throw RouteSetFailure{QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります..."),
                                  lookup.describe(counted)};
        case farefile::Check::SectionTooLarge:
            throw RouteSetFailure{QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                                                 "  解決法：正しい区間を入力して下さい."),
                                  lookup.describe(QStringLiteral("区間: %1\n").arg(SectionNumber) + counted)};
        case farefile::Check::CountOverflow:
            throw RouteSetFailure{QStringLiteral("オーバーフローしました。"), lookup.describe(counted)};
        case farefile::Check::TooManyRecords:
            // Refused before anything changes, so the board keeps the route it had.
            throw RouteSetFailure{QStringLiteral("指定した系統のデータの数(%1)が多すぎます。"
                                                 "読み込めるのは%2件までです。")
                                      .arg(count)
                                      .arg(RouteTable::kRows),
                                  lookup.describe()};
        }

        RecordCount = count;
        StopIndex = static_cast<qint16>(SectionNumber - 1);
        farefile::readInto(bytes, count, Route);
        warnOfAMismatchedTape(count);
        loadEnglishNames(fareDir, fileNumber);

        // Lamp test: "系統設定" without 「次は」 and every segment lit for three seconds.
        ++m_displaySerial;
        Form1* board = m_ui.form1;
        // The route's names are drawn into the glyph cache while the lamp test holds the thread.
        QStringList names = m_englishNames;
        for (qint16 r = 1; r <= count; ++r)
            names << Route.row(r).StopName;
        QTimer::singleShot(0, board, [board, names] { board->prepareStopNames(names); });
        KeptTsugiwaMode = board->tsugiwaMode();
        board->setTsugiwaMode(0);
        board->showStopName(kRouteSetText);
        board->setTsugiwaMode(KeptTsugiwaMode);
        for (int k = 1; k <= 30; ++k)
            board->resetFare(k, true);
        Clock::instance().yield();
        Clock::instance().sleepMs(3000);
        // The panel may have been closed from inside the wait.
        if (m_ui.quitRequested()) return false;
        for (int k = 1; k <= 30; ++k)
            board->setFare(k, 0);

        Command2[0]->setEnabled(true);
        Command2[1]->setEnabled(true);
        Check1->setEnabled(true);

        if (opt->ticketDate() != OptionsStore::TicketDate::Fixed)
            RouteSetDate = Clock::instance().now().date().toString(QStringLiteral("MM-dd-yyyy"));
        else
            RouteSetDate = opt->fixedTicketDate();
        board->setTsugiwaMode(KeptTsugiwaMode);
        DispData(static_cast<qint16>(StopIndex + 1));
        emit boardChanged();
        return true;
    } catch (const RouteSetFailure& failure) {
        MessageBox::show(this, kAppTitle, failure.message, MessageBox::Icon::None, failure.detail);
    } catch (const std::exception& error) {
        MessageBox::show(this, kAppTitle, QString::fromUtf8(error.what()));
    }
    return false;
}

void frmCtl::SetRouteFromEntry(int route, int section) {
    const QString routeDigits = QString::number(route).rightJustified(5, QLatin1Char('0')).right(5);
    const QString sectionDigits = QString::number(section).rightJustified(3, QLatin1Char('0')).right(3);
    if (EntryMode == 0) {
        for (int i = 0; i < 5; ++i)
            List2[i]->setListIndex(routeDigits[i].digitValue());
        for (int i = 0; i < 3; ++i)
            List3[i]->setListIndex(sectionDigits[i].digitValue());
        Command1_Click(0);
    } else {
        Label2[0]->setText(QString::number(route));
        Label2[2]->setText(QString::number(section));
        Command1_Click(1);
    }
}

bool frmCtl::enterRoute(int route, int section) {
    // The keypad holds five route digits and three section digits.
    if (route < 0 || route > 99999 || section < 0 || section > 999) return false;
    if (!CommandButton1[10]->isEnabled()) return false;
    // The digits appear in the keypad's read-outs: bring it to the front as its own switch does.
    if (!Frame1[0]->isHidden()) Frame1_DblClick(0);
    // The read-outs show what typing N-S would have left there (the keys' clicks were heard
    // as they were typed, if they were), then the keypad's リセット.
    Label2[0]->setText(QString::number(route));
    Label2[2]->setText(QString::number(section));
    KeypadTarget = 0;
    if (!Command1[1]->isEnabled()) return false;
    return Command1_Click(1);
}

bool frmCtl::showRecord(int record) {
    if (!Command2[1]->isEnabled() || record < 1 || record > RecordCount) return false;
    StopIndex = static_cast<qint16>(record - 1);
    DispData(static_cast<qint16>(record));
    return true;
}

void frmCtl::loadEnglishNames(const QString& fareDir, const QString& fileNumber) {
    m_englishNames.clear();
    const QString path = findFileIgnoringCase(fareDir, drive::stopsFileName(fileNumber.toInt()));
    if (path.isEmpty()) return;
    const drive::StopsFileResult read = drive::loadStopsFile(path);
    // A stops file of another route's length names other stops: it is not used.
    if (!read.ok() || read.table.rows.size() != RecordCount) return;
    for (const drive::StopRow& row : read.table.rows)
        m_englishNames << row.stopNameEn;
}

} // namespace mirax
