#pragma once
// How the board is presented on this user's screen: its whole-number scale, full
// screen and always-on-top; the GPS drive's radii round a stop; and whether it is also
// served to browsers. Kept per user beside the speech settings, never in the board's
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

    // Plain "key=value" lines; unknown keys, bad values and values out of range
    // leave their defaults.
    static ViewSettings fromText(const QByteArray& text);
    QByteArray toText() const;

    // Defaults when the path is not a regular file, is too large or cannot be read.
    static ViewSettings load(const QString& path);
    // Creates the folder when it is missing; false when the file could not be written.
    bool save(const QString& path) const;

    // ~/.config/miraxboard/view.ini (the folder of the speech settings).
    static QString defaultPath();

    bool operator==(const ViewSettings&) const = default;
};

} // namespace mirax
