#pragma once
// Where NMEA sentences come from: gpsd's NMEA stream, a serial receiver, a recorded file. Each
// source writes whole sentences into one line device that the position feed parses.
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>

namespace mirax {

// A read-only, sequential device of NMEA lines, filled by a source.
class NmeaLineBuffer : public QIODevice {
    Q_OBJECT
  public:
    // Lines nobody reads are dropped from the front beyond this.
    static constexpr qsizetype kMaxBuffered = 1 << 20;

    explicit NmeaLineBuffer(QObject* parent = nullptr);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool canReadLine() const override;
    // Appends complete lines (each ended by LF) and says so once.
    void appendLines(const QByteArray& lines);

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray m_data;
};

class PositionSource : public QObject {
    Q_OBJECT
  public:
    // The longest sentence taken; longer lines are not NMEA and are dropped.
    static constexpr qsizetype kMaxLine = 256;
    // How often a missing or lost source is tried again.
    static constexpr int kRetryMs = 5000;

    explicit PositionSource(QObject* parent = nullptr);

    virtual void start() = 0;
    virtual void stop() = 0;
    // Stream seconds per clock second.
    virtual double rate() const { return 1.0; }
    // What the user reads about the source: "gpsd 127.0.0.1:2947", a path.
    virtual QString description() const = 0;

    NmeaLineBuffer& lines() { return m_lines; }

  signals:
    // A state worth telling the user (connected, lost, retrying, cannot open).
    void message(const QString& text);
    // A recorded file has been replayed to its end.
    void ended();

  protected:
    // Takes raw bytes; passes on each complete sentence ($ or ! first), drops the rest.
    void takeBytes(const QByteArray& bytes);
    void resetPartial() { m_partial.clear(); }

  private:
    NmeaLineBuffer m_lines;
    QByteArray m_partial;
};

} // namespace mirax
