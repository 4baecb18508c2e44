/*
 * Handles the panel's entry controls, its options and version dialogs, and the saving and
 * restoring of its state. Keypad presses build up the route or section read-out that KeypadTarget
 * selects. Frame1_DblClick keeps EntryMode in step with the visible entry frame, and restoring
 * saved state goes through it as well.
 */
#include "ui/board/frmCtl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "core/formats/OptionsStore.h"
#include "core/platform/Clock.h"
#include "devices/display/ChimeiCtl_C2.h"
#include "devices/platform/Companion.h"
#include "devices/platform/Services.h"
#include "devices/sound/mdlSndAPI.h"
#include "ui/MessageBox.h"
#include "ui/UiContext.h"
#include "ui/board/Form1.h"
#include "ui/options/frmOption.h"

namespace mirax {
namespace {

constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;
constexpr int kFirstCreditYear = 2025;

// Re-enables a window however the handler leaves.
class EnableOnExit {
  public:
    explicit EnableOnExit(std::initializer_list<QWidget*> windows) : m_windows(windows) {
        for (QWidget* w : m_windows)
            w->setEnabled(false);
    }
    // Enables each window whatever its state was before, so the windows must outlive this object.
    ~EnableOnExit() {
        for (QWidget* w : m_windows)
            w->setEnabled(true);
    }
    // A copy would enable the windows again while the first guard still holds them.
    EnableOnExit(const EnableOnExit&) = delete;
    EnableOnExit& operator=(const EnableOnExit&) = delete;

  private:
    QList<QWidget*> m_windows;
};

} // namespace

void frmCtl::CommandButton1_Click(int index) {
    m_ui.snd->SndPlay(m_ui.options->soundFile(1), QStringLiteral("S1"), 0, 0);
    if (index >= 0 && index <= 9) {
        const bool route = KeypadTarget == -1;
        QLabel* readout = route ? Label2[0] : Label2[2];
        const int limit = route ? 5 : 3;
        // A full read-out drops further digits: with the route at 12345, pressing 6 changes
        // nothing. The section stops at three digits.
        if (readout->text().size() >= limit) return;
        readout->setText(readout->text() + QString::number(index));
    } else if (index == 10) {
        // Keys 10 and 11 choose where the next digits go and empty only that read-out; the other
        // keeps its text.
        KeypadTarget = -1;
        Label2[0]->clear();
    } else if (index == 11) {
        KeypadTarget = 0;
        Label2[2]->clear();
    }
}

void frmCtl::List2_Click(int) {
    m_ui.snd->SndPlay(m_ui.options->soundFile(1), QStringLiteral("S1"), 0, 0);
}

void frmCtl::List3_Click(int) {
    m_ui.snd->SndPlay(m_ui.options->soundFile(0), QStringLiteral("S1"), 0, 0);
}

void frmCtl::Frame1_DblClick(int index) {
    if (index != 0 && index != 1) return;
    // EntryMode holds the index of the frame sent back, not the one in front: 0 hides Frame1[0]
    // and shows Frame1[1].
    EntryMode = static_cast<qint16>(index);
    // The frame sent back is also hidden, so the keyboard cannot reach keys nobody sees.
    Frame1[index]->lower();
    Frame1[index]->hide();
    Frame1[1 - index]->show();
}

void frmCtl::HScroll1_Change(int index) {
    Label1[index]->setText(QString::number(HScroll1[index]->value()));
    // Both values go to the board together, whichever bar moved.
    m_ui.form1->setScrolling(static_cast<qint16>(HScroll1[0]->value()), HScroll1[1]->value());
}

void frmCtl::Command4_Click() {
    {
        // The inner block ends the guard before the stop name is redrawn.
        EnableOnExit disabled{m_ui.form1, this};
        m_ui.optionsDialog()->exec();
    }
    // New stop-name options take effect on the current stop.
    ++m_displaySerial;
    m_ui.form1->showStopName(QString());
    // StopIndex counts from 0 and the rows from 1, so index 0 reads row 1.
    m_ui.form1->showStopName(Route.row(StopIndex + 1).StopName);
}

void frmCtl::Command8_Click() {
    const QString text = versionText();
    // Declared outside the try, so the board stays disabled until the catch block has finished
    // too.
    EnableOnExit disabled{m_ui.form1};
    try {
        companion().Call_dlg110(this, 1, text);
    } catch (const CompanionError& error) {
        MessageBox::show(this, kAppTitle, QString::fromUtf8(error.what()));
    }
}

QString frmCtl::versionText() const {
    // A clock set before the first credit year must not give a reversed range: 2024 yields
    // 2024-2024, while 2027 yields 2025-2027.
    const int year = Clock::instance().now().date().year();
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("機種：") + m_ui.exeBaseName() + crlf +
           QStringLiteral("バージョン：%1.%2.%3  ServiceRelease 1")
               .arg(kVersionMajor)
               .arg(kVersionMinor)
               .arg(kVersionRevision) +
           crlf + crlf + QStringLiteral("配布元：ミラクスボード プロジェクト") + crlf +
           QStringLiteral("開  発：ミラクスボード開発チーム %1-%2")
               .arg(qMin(kFirstCreditYear, year))
               .arg(year) +
           crlf;
}

CtrlData frmCtl::GetCtrlDataInfo() const {
    CtrlData d;
    const QPoint topLeft = frameGeometry().topLeft();
    // Positions are stored at 15 twips to the pixel: x 100 is saved as 1500 and restored as 100. A
    // stored 1510 rounds to 101.
    d.LeftTwips = topLeft.x() * 15;
    d.TopTwips = topLeft.y() * 15;
    d.ScrollSpeed = HScroll1[0]->value();
    d.ScrollInterval = HScroll1[1]->value();
    d.EntryMode = EntryMode;
    d.PreviewOpen = Check4->isChecked() ? 1 : 0;
    d.LateNight = Check2->isChecked() ? 1 : 0;
    return d;
}

void frmCtl::SetCtrlDataInfo(const CtrlData& data) {
    move(static_cast<int>(std::lround(data.LeftTwips / 15.0)),
         static_cast<int>(std::lround(data.TopTwips / 15.0)));
    // setValue runs the change handler only when the value differs.
    HScroll1[0]->setValue(data.ScrollSpeed);
    // If both values differ, the change handler runs twice, first with the new speed and the old
    // interval.
    HScroll1[1]->setValue(data.ScrollInterval);
    // Only the two frames exist: any saved value other than 0 counts as 1.
    EntryMode = data.EntryMode == 0 ? qint16(0) : qint16(1);
    Check4->setChecked(data.PreviewOpen != 0);
    Check2->setChecked(data.LateNight != 0);
    Frame1_DblClick(EntryMode);
}

} // namespace mirax
