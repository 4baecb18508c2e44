#pragma once
// The 運行 window's page for driving by GPS: where positions come from, the radii round a
// stop, and the state of the fix and of the source.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace mirax {

class GpsDrivePage : public QWidget {
    Q_OBJECT
  public:
    enum class Source { Gpsd, Nmea };

    explicit GpsDrivePage(QWidget* parent = nullptr);

    Source source() const;
    // gpsd's HOST:PORT (empty: the local gpsd), or the NMEA device or file.
    QString sourceText() const;
    void setSource(Source source, const QString& text);
    void setRadii(int arrival, int departure);
    int arrival() const;
    int departure() const;
    // "GPS: 測位なし" and the like.
    void setFixText(const QString& text);
    // What the source last said (connected, cannot connect, …).
    void setSourceMessage(const QString& text);

  signals:
    void radiiChanged(int arrival, int departure);

  private:
    QComboBox* sourceList = nullptr; // gpsd, NMEA
    QLineEdit* sourceEdit = nullptr;
    QSpinBox* arrivalBox = nullptr;   // 到着半径 (m)
    QSpinBox* departureBox = nullptr; // 出発半径 (m)
    QLabel* fixLabel = nullptr;
    QLabel* sourceLabel = nullptr;
};

} // namespace mirax
