#pragma once
// What tells one version of a file on disk from another, and a small cache of
// what was made from files (a decoded sound, a parsed plug-in) that is made again
// only when its file changed.
#include <QHash>
#include <QString>
#include <optional>
#include <utility>

namespace mirax {

struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    // The status change time moves too when a file is replaced by one that kept its
    // modification time (a copy that preserves times, a rename over it).
    qint64 changedNs = 0;
    bool operator==(const FileStamp&) const = default;

    // The stamp of the regular file at `path` (links followed); nothing when there is none.
    static std::optional<FileStamp> of(const QString& path);
};

// Values made from files, kept while their files are unchanged. The least recently
// used ones go first once their costs add up to more than `maxCost`; a value that
// costs more than that on its own is never kept.
template <typename T> class StampedCache {
  public:
    explicit StampedCache(qint64 maxCost, int maxEntries = 16)
        : m_maxCost(maxCost), m_maxEntries(maxEntries) {}

    // The value for the file at `path` under `key`: the kept one when the file is the
    // same as when it was made, else `make()`, which gives the value and its cost.
    // The stamp is taken before `make` reads the file, so a file changed meanwhile is
    // made again next time rather than kept stale.
    template <typename Make> T get(const QString& key, const QString& path, Make&& make) {
        const std::optional<FileStamp> stamp = FileStamp::of(path);
        auto it = m_entries.find(key);
        if (it != m_entries.end()) {
            if (stamp && it->stamp == *stamp) {
                it->lastUse = ++m_useClock;
                return it->value;
            }
            m_cost -= it->cost;
            m_entries.erase(it);
        }
        std::pair<T, qint64> made = make();
        if (!stamp || made.second > m_maxCost) return std::move(made.first);
        dropGone();
        m_entries.insert(key, Entry{path, *stamp, made.first, made.second, ++m_useClock});
        m_cost += made.second;
        while (m_cost > m_maxCost || m_entries.size() > m_maxEntries)
            dropLeastRecentlyUsed();
        return std::move(made.first);
    }

    void clear() {
        m_entries.clear();
        m_cost = 0;
    }
    bool holds(const QString& key) const { return m_entries.contains(key); }

  private:
    struct Entry {
        QString path;
        FileStamp stamp;
        T value;
        qint64 cost = 0;
        quint64 lastUse = 0;
    };

    // Values whose files are gone (a speech phrase played and removed) can never be used again.
    void dropGone() {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (FileStamp::of(it->path)) {
                ++it;
                continue;
            }
            m_cost -= it->cost;
            it = m_entries.erase(it);
        }
    }
    void dropLeastRecentlyUsed() {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->lastUse < oldest->lastUse) oldest = it;
        m_cost -= oldest->cost;
        m_entries.erase(oldest);
    }

    QHash<QString, Entry> m_entries;
    qint64 m_maxCost;
    int m_maxEntries;
    qint64 m_cost = 0;
    quint64 m_useClock = 0;
};

} // namespace mirax
