#pragma once
// Things that sit where a reader expects a file: FIFOs, links to endless devices,
// folders, oversized files. A FIFO comes with a guard that opens its other end after
// a while, so that a reader which blocks on it fails the test instead of hanging it.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace mirax::test {

class FifoGuard {
  public:
    explicit FifoGuard(const QString& path, std::chrono::milliseconds patience = std::chrono::seconds(3))
        : m_path(QFile::encodeName(path)) {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made) m_thread = std::thread([this, patience] { watch(patience); });
    }
    ~FifoGuard() { release(); }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool made() const { return m_made; }
    // True when a reader was stuck on the FIFO and had to be freed.
    bool hadToUnblock() const { return m_unblocked; }
    // Stops watching; the FIFO stays.
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

  private:
    void watch(std::chrono::milliseconds patience) {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, patience, [this] { return m_done; })) return;
        // Keep freeing it until released: a reader may open it more than once.
        while (!m_done) {
            // A writer that comes and goes frees a blocked open, and the read then sees the end.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_unblocked = true;
                ::close(fd);
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_unblocked{false};
    bool m_done = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

// A symbolic link at `path` to an endless device.
inline bool linkToDevZero(const QString& path) {
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

// A file of `size` bytes (sparse, so large sizes cost no disk).
inline bool sparseFile(const QString& path, qint64 size) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

} // namespace mirax::test
