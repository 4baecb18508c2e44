#pragma once
// What the GPS drive gets from the position code, which lives in the network module (see
// devices/platform/NetModule.h) with Qt Positioning, Network and SerialPort: fixes from the
// source the user names, through an interface, so the program links none of it.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

#include "core/drive/StopDetector.h"

namespace mirax {

class PositionSource;

// Fixes from a position source, with their loss told: see PositionFeed.
class FixFeed : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual PositionSource& source() = 0;
    virtual bool isFixLost() const = 0;

  signals:
    void fix(const mirax::drive::PositionFix& fix);
    void fixLost(const QDateTime& since);
    void message(const QString& text);
    void ended();
};

class PositionModule {
  public:
    virtual ~PositionModule() = default;
    // A feed, not started yet, of the source makePositionSource() names; null with `error` set.
    virtual std::unique_ptr<FixFeed> openFeed(const QString& gpsdAddress, const QString& nmeaSource,
                                              double speed, QString* error) = 0;
};

// The module's position code, the module opened on first use; null with `error` set.
PositionModule* positionModule(QString* error);

} // namespace mirax

// The module's entry.
extern "C" mirax::PositionModule* mirax_position_module();
