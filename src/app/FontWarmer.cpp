#include "app/FontWarmer.h"

#include <QFont>
#include <QTextLayout>
#include <dlfcn.h>

#include "devices/display/Fonts.h"

namespace mirax {

FontWarmer::FontWarmer() : m_thread([this] { run(); }) {}

FontWarmer::~FontWarmer() {
    stop();
}

FontWarmer::Warming FontWarmer::warm(const QFont& captionFont) {
    {
        const std::lock_guard lock(m_mutex);
        // The description, not the font: a copy would share Qt's per-font engine cache with
        // the main thread's.
        m_captionFont = captionFont.toString();
        m_go = true;
    }
    m_wake.notify_all();
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_phase != Phase::Parked; });
    return Warming(*this);
}

void FontWarmer::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool FontWarmer::stopping() {
    const std::lock_guard lock(m_mutex);
    return m_stop;
}

void FontWarmer::run() {
    // Fontconfig reads its configuration (milliseconds of XML) when the first font is needed:
    // here, while the application connects to the display. Fontconfig is there as Qt's own
    // dependency, so it is looked up, not linked.
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"))) init();

    QString captionFont;
    {
        std::unique_lock lock(m_mutex);
        if (!m_go) {
            m_phase = Phase::Parked;
            m_wake.wait(lock, [this] { return m_go || m_stop; });
        }
        m_phase = Phase::Warming;
        if (m_stop) {
            m_wake.notify_all();
            return;
        }
        captionFont = m_captionFont;
    }
    m_wake.notify_all();
    warmQtFonts(captionFont);
}

void FontWarmer::warmQtFonts(const QString& captionFont) {
    // The font database (read on the first face) and the board's faces: both shared by every
    // thread, and the first thing the windows ask for.
    for (const QString& name : {fonts::kGothic, fonts::kPGothic, fonts::kMincho, fonts::kNumeral}) {
        if (stopping()) return;
        fonts::family(name);
    }
    if (stopping()) return;

    // Qt keeps the fallback families of a family and script for the whole process; the font
    // engines that laying the sample out makes are this thread's own, and go with it.
    QFont font(QStringLiteral("Sans Serif"));
    font.fromString(captionFont);
    QTextLayout layout(QStringLiteral("Aa0 アイウ あいう 漢字"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

} // namespace mirax
