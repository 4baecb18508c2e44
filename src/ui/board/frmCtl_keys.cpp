// The keys of the panel and the board. Route entry types on the keypad: digits,
// "-", digits, Enter press 系統, the digits, 区間, the digits and リセット.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "core/BoardOperations.h"
#include "devices/display/ObjectNames.h"
#include "ui/UiContext.h"
#include "ui/board/BoardKeys.h"
#include "ui/board/BoardView.h"
#include "ui/board/DigitList.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"

namespace mirax {
namespace {

// A control of the panel by its object name, as accessibility finds it.
template <typename T> T* part(const QObject* panel, const QString& name) {
    return panel->findChild<T*>(name);
}

class BoardKeys : public QObject {
  public:
    BoardKeys(UiContext& ui, BoardOperations& board, QObject* parent)
        : QObject(parent), m_ui(ui), m_board(board) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        Form1* board = m_ui.form1;
        if (!m_ui.ctl || !board ||
            (window != m_ui.ctl && window != board && window != static_cast<QWidget*>(board->presenter())))
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        // A digit list takes the digits itself: they choose its entry.
        if (qobject_cast<DigitList*>(watched) && key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9)
            return false;
        // Space presses the button that has the focus, as everywhere.
        if (qobject_cast<QAbstractButton*>(watched) && key.key() == Qt::Key_Space) return false;
        return handle(key);
    }

  private:
    enum class Entry { None, Route, Section };

    static void press(QAbstractButton* button) {
        // click() does nothing on a disabled button, as a click of the mouse.
        if (button) button->click();
    }

    bool keypadUsable() const {
        return part<QAbstractButton>(m_ui.ctl, indexed("CommandButton1", 10))->isEnabled();
    }

    void showKeypad() {
        frmCtl* ctl = m_ui.ctl;
        // The digits appear in the keypad's read-outs: bring it to the front as its own switch does.
        if (!part<QWidget>(ctl, indexed("Frame1", 0))->isHidden()) ctl->Frame1_DblClick(0);
    }

    void typeDigit(int digit) {
        frmCtl* ctl = m_ui.ctl;
        if (!keypadUsable()) return;
        if (m_entry == Entry::None) startEntry();
        press(part<QAbstractButton>(ctl, indexed("CommandButton1", digit)));
        (m_entry == Entry::Route ? m_route : m_section) += QString::number(digit);
    }

    void typeSeparator() {
        if (!keypadUsable()) return;
        if (m_entry == Entry::None) startEntry();
        press(part<QAbstractButton>(m_ui.ctl, indexed("CommandButton1", 11))); // 区間
        m_entry = Entry::Section;
        m_section.clear();
    }

    void startEntry() {
        frmCtl* ctl = m_ui.ctl;
        showKeypad();
        press(part<QAbstractButton>(ctl, indexed("CommandButton1", 11))); // empties the section read-out
        press(part<QAbstractButton>(
            ctl, indexed("CommandButton1", 10))); // empties the route read-out; digits go to the route
        m_entry = Entry::Route;
        m_route.clear();
        m_section.clear();
    }

    void enter() {
        frmCtl* ctl = m_ui.ctl;
        if (m_entry != Entry::None) {
            m_entry = Entry::None;
            // What was typed sets the route. Anything a number does not say the same way (no
            // digits, leading zeros, more digits than the keypad holds) goes to the keypad's
            // own リセット as it stands in the read-outs.
            const int route = m_route.toInt();
            const int section = m_section.toInt();
            if (QString::number(route) == m_route && QString::number(section) == m_section &&
                m_route.size() <= 5 && m_section.size() <= 3)
                m_board.setRoute(route, section);
            else
                press(part<QAbstractButton>(ctl, indexed("Command1", 1)));
            return;
        }
        // Nothing typed: the リセット of the entry frame in front.
        press(part<QWidget>(ctl, indexed("Frame1", 0))->isHidden()
                  ? part<QAbstractButton>(ctl, indexed("Command1", 1))
                  : part<QAbstractButton>(ctl, indexed("Command1", 0)));
    }

    static bool isStep(int k) {
        return k == Qt::Key_Right || k == Qt::Key_Space || k == Qt::Key_PageDown || k == Qt::Key_Left ||
               k == Qt::Key_PageUp;
    }

    static bool isOurs(int k) {
        static const int others[] = {Qt::Key_Minus, Qt::Key_Return, Qt::Key_Enter,  Qt::Key_N,
                                     Qt::Key_B,     Qt::Key_S,      Qt::Key_Escape, Qt::Key_L,
                                     Qt::Key_F5,    Qt::Key_F6,     Qt::Key_F7,     Qt::Key_F11};
        return (k >= Qt::Key_0 && k <= Qt::Key_9) || isStep(k) ||
               std::find(std::begin(others), std::end(others), k) != std::end(others);
    }

    bool handle(const QKeyEvent& key) {
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const int k = key.key();
        if (!isOurs(k)) return false;
        // A held key acts once; only the steps repeat.
        if (key.isAutoRepeat() && !isStep(k)) return true;
        Form1* board = m_ui.form1;
        if (k >= Qt::Key_0 && k <= Qt::Key_9) {
            typeDigit(k - Qt::Key_0);
            return true;
        }
        if (k == Qt::Key_Minus) {
            typeSeparator();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            enter();
            return true;
        }
        // Any other key ends a route being typed.
        m_entry = Entry::None;
        switch (k) {
        case Qt::Key_Right:
        case Qt::Key_Space:
        case Qt::Key_PageDown:
            m_board.dataNext();
            break;
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            m_board.dataBack();
            break;
        case Qt::Key_N:
            m_board.announceNext();
            break;
        case Qt::Key_B:
            m_board.announceBack();
            break;
        case Qt::Key_S:
            m_board.stopSpeaking();
            break;
        case Qt::Key_Escape:
            if (board->view().fullScreen)
                board->setFullScreen(false);
            else
                m_board.stopSpeaking();
            break;
        case Qt::Key_L:
            m_board.toggleLateNight();
            break;
        case Qt::Key_F5:
        case Qt::Key_F6:
        case Qt::Key_F7:
            m_board.setBacklight(k - Qt::Key_F5);
            break;
        case Qt::Key_F11:
            board->setFullScreen(!board->view().fullScreen);
            break;
        default:
            break;
        }
        return true;
    }

    UiContext& m_ui;
    BoardOperations& m_board;
    Entry m_entry = Entry::None;
    QString m_route, m_section; // the digits typed since the entry began
};

void nameKey(QWidget* button, const QString& keys) {
    const QString caption = button->toolTip();
    const QString line = QStringLiteral("キー: ") + keys;
    button->setToolTip(caption.isEmpty() ? line : caption + QLatin1Char('\n') + line);
}

} // namespace

void installBoardKeys(UiContext& ui, BoardOperations& board) {
    frmCtl* ctl = ui.ctl;
    qApp->installEventFilter(new BoardKeys(ui, board, ctl));
    // The panel itself takes the keys when it comes up; otherwise the first digit list would,
    // and the first digits typed would choose its entry instead of starting a route.
    ctl->setFocus();

    nameKey(part<QAbstractButton>(ctl, indexed("Command2", 0)), QStringLiteral("← / PageUp"));
    nameKey(part<QAbstractButton>(ctl, indexed("Command2", 1)), QStringLiteral("→ / Space / PageDown"));
    nameKey(part<QAbstractButton>(ctl, QStringLiteral("cmdTapeBack")), QStringLiteral("B"));
    nameKey(part<QAbstractButton>(ctl, QStringLiteral("cmdTapeNext")), QStringLiteral("N"));
    nameKey(part<QAbstractButton>(ctl, QStringLiteral("cmdTapeStop")),
            QStringLiteral("Esc / S (全画面表示では Esc はまず全画面を解除)"));
    nameKey(part<QAbstractButton>(ctl, QStringLiteral("Check2")), QStringLiteral("L"));
    static const char* const lights[3] = {"F5", "F6", "F7"};
    for (int i = 0; i < 3; ++i)
        nameKey(part<QAbstractButton>(ctl, indexed("Option4", i)), QLatin1String(lights[i]));
    for (int d = 0; d <= 9; ++d)
        nameKey(part<QAbstractButton>(ctl, indexed("CommandButton1", d)), QString::number(d));
    nameKey(part<QAbstractButton>(ctl, indexed("CommandButton1", 10)),
            QStringLiteral("数字 (系統の数字を打ち始めると押される)"));
    nameKey(part<QAbstractButton>(ctl, indexed("CommandButton1", 11)), QStringLiteral("-"));
    nameKey(part<QAbstractButton>(ctl, indexed("Command1", 1)),
            QStringLiteral("Enter (例: 12-1 Enter で系統 12、区間 1)"));
    nameKey(part<QAbstractButton>(ctl, indexed("Command1", 0)), QStringLiteral("Enter"));
}

} // namespace mirax
