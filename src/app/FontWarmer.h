#pragma once
// The font work of the start-up that every thread shares, done on a thread of its own while
// the main thread connects to the display and builds the windows: fontconfig's configuration,
// Qt's font database, the board's faces and the fallback families of the captions. (Font
// engines and glyphs are kept per thread by Qt: those stay with the main thread.) The main
// thread never waits for it beyond Qt's own locks: what the thread has not done yet, the main
// thread does as before.
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

class QFont;

namespace mirax {

class FontWarmer {
  public:
    // Starts the thread on fontconfig's configuration; it then waits for warm() or the end.
    FontWarmer();
    // Stops the thread where it is (what it has not begun is dropped) and waits for it.
    ~FontWarmer();
    FontWarmer(const FontWarmer&) = delete;
    FontWarmer& operator=(const FontWarmer&) = delete;

    // Stops the thread once it goes: kept inside the application's lifetime, so that the
    // thread never outlives Qt's font database.
    class Warming {
      public:
        ~Warming() { m_warmer.stop(); }
        Warming(const Warming&) = delete;
        Warming& operator=(const Warming&) = delete;

      private:
        friend class FontWarmer;
        explicit Warming(FontWarmer& warmer) : m_warmer(warmer) {}
        FontWarmer& m_warmer;
    };

    // With the application there (the font database needs it): the board's faces, and the
    // fallback families of Japanese and Latin captions in `captionFont` (the application's
    // font, which has no face of its own for most of them). A thread that is waiting is seen
    // to start before this returns, so that it reaches the font database before the windows
    // do; one still on fontconfig is not waited for.
    [[nodiscard]] Warming warm(const QFont& captionFont);

    // Stops the thread and waits for it; again is harmless.
    void stop();

  private:
    void run();
    void warmQtFonts(const QString& captionFont);
    bool stopping();

    // Configuring fontconfig, then parked until warm(), then on Qt's fonts.
    enum class Phase { Configuring, Parked, Warming };

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Phase m_phase = Phase::Configuring;
    bool m_go = false;
    bool m_stop = false;
    QString m_captionFont;
    std::thread m_thread;
};

} // namespace mirax
