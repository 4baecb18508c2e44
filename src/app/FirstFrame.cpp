#include "app/FirstFrame.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include "app/App.h"
#include "devices/sound/PlatformAudio.h"
#include "ui/board/Form1.h"
#include "ui/board/frmCtl.h"

namespace mirax {
namespace {

class FirstFrameWatch final : public QObject {
  public:
    FirstFrameWatch(const QList<QWidget*>& windows, std::function<void()> then, int longestWaitMs)
        : m_then(std::move(then)) {
        for (QWidget* w : windows)
            if (w) m_waiting.insert(w);
        // A window's first paint may go to its children alone: every widget's paint is looked at.
        qApp->installEventFilter(this);
        QTimer::singleShot(longestWaitMs, this, &FirstFrameWatch::finish);
        if (m_waiting.isEmpty()) QTimer::singleShot(0, this, &FirstFrameWatch::finish);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_waiting.isEmpty()) return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && m_waiting.remove(widget->window()) && m_waiting.isEmpty())
            QTimer::singleShot(0, this, &FirstFrameWatch::finish); // after this frame is on the screen
        return false;
    }

  private:
    void finish() {
        if (m_done) return;
        m_done = true;
        qApp->removeEventFilter(this);
        m_then();
        deleteLater();
    }

    QSet<QWidget*> m_waiting;
    std::function<void()> m_then;
    bool m_done = false;
};

} // namespace

void afterFirstFrame(const QList<QWidget*>& windows, std::function<void()> then, int longestWaitMs) {
    new FirstFrameWatch(windows, std::move(then), longestWaitMs); // deletes itself when done
}

void afterProgramFirstFrame(App& app, std::function<void()> then) {
    afterFirstFrame({app.form1, app.ctl}, [&app, then = std::move(then)] {
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/mirax/icon.png")));
        if (app.ctl) app.ctl->prepareForSteps();
        // After the work above, which loads plug-ins and converters itself: the sound libraries'
        // loading holds the loader's lock all the while. The sounds preloaded above are decoded
        // once the mixer is open.
        preparePlatformAudio();
        if (then) then();
    });
}

} // namespace mirax
