#pragma once
// How the board is presented on this user's screen: its whole-number scale, full
// screen and always-on-top; the GPS drive's radii round a stop; and whether it is also
// served to browsers. State of this user's desktop, not configuration: kept per user
// under $XDG_STATE_HOME, never in the board's
// settings file, whose layout is fixed.
#include <QByteArray>
#include <QString>

namespace mirax {

struct ViewSettings {
    static constexpr int kMinScale = 1;
    static constexpr int kMaxScale = 6;
    // A larger file is not ours: it is not read.
    static constexpr qint64 kMaxFileBytes = 4096;

    // The GPS drive's radii round a stop, in metres (the 運行 window's settings).
    static constexpr int kMinRadius = 5;
    static constexpr int kMaxRadius = 1000;

    // The stop-name line alternating with English names, and how long each stands (seconds).
    static constexpr int kMinEnglishPeriod = 1;
    static constexpr int kMaxEnglishPeriod = 60;

    int scale = 1;
    bool fullScreen = false;
    bool alwaysOnTop = false;
    int gpsArrival = 30;
    int gpsDeparture = 50;
    // The web mirror and panel: off unless switched on; where it listens ("ADDR:PORT",
    // read by the server); the token asked for off loopback (empty: a new one each start).
    bool webEnabled = false;
    QString webListen = QStringLiteral("127.0.0.1:8080");
    QByteArray webToken;
    bool englishAlternates = false;
    int englishPeriod = 4;

    // Plain "key=value" lines; unknown keys, bad values and values out of range
    // leave their defaults.
    static ViewSettings fromText(const QByteArray& text);
    QByteArray toText() const;

    // Defaults when the path is not a regular file, is too large or cannot be read.
    static ViewSettings load(const QString& path);
    // Creates the folder when it is missing; false when the file could not be written.
    bool save(const QString& path) const;

    // $XDG_STATE_HOME/miraxboard/view.ini, ~/.local/state/miraxboard/view.ini by default.
    static QString defaultPath();
    // Where earlier versions kept the file: ~/.config/miraxboard/view.ini.
    static QString oldPath();

    // Moves the file at `from` (the old place) to `to` when nothing is at `to` yet:
    // read once, written at `to`, then removed. A file at `to` wins and the old one is
    // left alone; so is anything at `from` that is not a regular file of view settings'
    // size. True when a file was moved.
    static bool moveFromOldPlace(const QString& from, const QString& to);

    bool operator==(const ViewSettings&) const = default;
};

} // namespace mirax
