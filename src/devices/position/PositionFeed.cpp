/*
 * Turns the NMEA lines of a position source into fix and fixLost signals. The source fills its
 * line device, Qt's parser reads it, and both sentence times and positions pass through the
 * watchdog, which decides whether a fix counts. A timer repeats the same check, so a loss is told
 * even when no data comes. The rest picks the source from the command line values and hands out
 * the module object that builds feeds.
 */
#include "devices/position/PositionFeed.h"

#include <QGeoPositionInfo>
#include <QNmeaPositionInfoSource>

#include "core/platform/Clock.h"

namespace mirax {

// Qt's parser, also telling of every sentence it reads, with or without a fix: the watchdog
// measures a fix's age against the stream.
class NmeaReader : public QNmeaPositionInfoSource {
  public:
    std::function<void(const QDateTime&)> onSentence;

    // Real-time mode takes sentences as they arrive, so the pace of a replay is left to the
    // source.
    NmeaReader() : QNmeaPositionInfoSource(RealTimeMode) {}

  protected:
    bool parsePosInfoFromNmeaData(const char* data, int size, QGeoPositionInfo* posInfo,
                                  bool* hasFix) override {
        const bool parsed = QNmeaPositionInfoSource::parsePosInfoFromNmeaData(data, size, posInfo, hasFix);
        // The time alone is tested, not the date, which sentences such as GGA do not carry.
        if (parsed && onSentence && posInfo->timestamp().time().isValid()) onSentence(posInfo->timestamp());
        return parsed;
    }
};

// `source` must not be null. The watchdog's rate is read through m_source because the parameter
// has been moved from by then, which relies on m_source being declared first.
PositionFeed::PositionFeed(std::unique_ptr<PositionSource> source, QObject* parent)
    : FixFeed(parent), m_source(std::move(source)), m_reader(std::make_unique<NmeaReader>()),
      m_watchdog(m_source->rate()) {
    m_reader->setDevice(&m_source->lines());
    m_reader->onSentence = [this](const QDateTime& utc) { onSentence(utc); };
    connect(m_reader.get(), &QGeoPositionInfoSource::positionUpdated, this, &PositionFeed::onPosition);
    connect(m_source.get(), &PositionSource::message, this, &PositionFeed::message);
    connect(m_source.get(), &PositionSource::ended, this, &PositionFeed::ended);
    m_timer.setInterval(kCheckMs);
    connect(&m_timer, &QTimer::timeout, this, &PositionFeed::check);
}

PositionFeed::~PositionFeed() {
    // The reader stops while the line device still exists. Members are destroyed in reverse order,
    // so the reader also goes before the source that owns its device.
    m_reader->stopUpdates();
    m_source->stop();
}

void PositionFeed::start() {
    if (m_running) return;
    m_running = true;
    m_lost = false;
    m_watchdog.begin(Clock::instance().monotonicMs());
    m_reader->startUpdates();
    m_timer.start();
    // The source starts last, since it may emit from inside start(): by now the watchdog, reader
    // and timer are ready.
    m_source->start();
}

void PositionFeed::stop() {
    // Cleared first, so a late position or check is ignored. m_lost keeps its value until the next
    // start().
    m_running = false;
    m_timer.stop();
    m_reader->stopUpdates();
    m_source->stop();
}

void PositionFeed::onSentence(const QDateTime& utc) {
    m_watchdog.sentence(utc, Clock::instance().monotonicMs());
    check();
}

void PositionFeed::onPosition(const QGeoPositionInfo& info) {
    if (!m_running) return;
    const QGeoCoordinate c = info.coordinate();
    if (!c.isValid()) return;
    // A refused fix is not emitted and does not end a loss.
    if (!m_watchdog.fix(info.timestamp(), Clock::instance().monotonicMs())) {
        check();
        return;
    }
    m_lost = false;
    drive::PositionFix f;
    f.time = info.timestamp();
    f.lat = c.latitude();
    f.lon = c.longitude();
    emit fix(f);
}

void PositionFeed::check() {
    if (!m_running || m_lost) return;
    if (!m_watchdog.lost(Clock::instance().monotonicMs())) return;
    // Latched until an accepted fix or a new start(), so a loss lasting 10 s, some 40 timer
    // checks, is told once.
    m_lost = true;
    emit fixLost(m_watchdog.lostSince());
}

} // namespace mirax

#include <QFileInfo>
#include <sys/stat.h>

#include "devices/position/GpsdSource.h"
#include "devices/position/NmeaFileSource.h"
#include "devices/position/SerialNmeaSource.h"

namespace mirax {

std::unique_ptr<PositionSource> makePositionSource(const QString& gpsdAddress, const QString& nmeaSource,
                                                   double speed, QString* error) {
    if (!nmeaSource.isEmpty()) {
        struct stat st {};
        const QByteArray path = QFile::encodeName(nmeaSource);
        // stat() follows links, so a link to a serial port counts as the port.
        const bool exists = ::stat(path.constData(), &st) == 0;
        // A receiver not plugged in yet is still a device: it is waited for.
        if ((exists && S_ISCHR(st.st_mode)) || (!exists && nmeaSource.startsWith(QLatin1String("/dev/"))))
            return std::make_unique<SerialNmeaSource>(nmeaSource);
        // A missing path outside /dev/ also ends here.
        return std::make_unique<NmeaFileSource>(nmeaSource, speed);
    }
    QString host = QStringLiteral("localhost");
    quint16 port = GpsdSource::kDefaultPort;
    if (!gpsdAddress.isEmpty() && !GpsdSource::parseAddress(gpsdAddress, &host, &port)) {
        if (error) *error = QStringLiteral("--gpsd: \"%1\" は HOST:PORT ではありません").arg(gpsdAddress);
        return nullptr;
    }
    return std::make_unique<GpsdSource>(host, port);
}

namespace {

class NmeaPositionModule : public PositionModule {
  public:
    std::unique_ptr<FixFeed> openFeed(const QString& gpsdAddress, const QString& nmeaSource, double speed,
                                      QString* error) override {
        std::unique_ptr<PositionSource> source = makePositionSource(gpsdAddress, nmeaSource, speed, error);
        if (!source) return nullptr;
        return std::make_unique<PositionFeed>(std::move(source));
    }
};

} // namespace

} // namespace mirax

mirax::PositionModule* mirax_position_module() {
    // Built on the first call and kept until exit; callers must not delete it.
    static mirax::NmeaPositionModule module;
    return &module;
}
