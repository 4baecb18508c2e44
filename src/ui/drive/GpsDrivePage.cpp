/*
 * Builds the GPS settings form and gives typed access to its fields. The source list selects how
 * the text beside it is understood, and the two radius boxes correct each other so that departure
 * is never smaller than arrival. User edits of the radii go out as radiiChanged, while setRadii()
 * changes them silently. The fix and source lines only display text handed in from outside.
 */
#include "ui/drive/GpsDrivePage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "core/formats/ViewSettings.h"

namespace mirax {

GpsDrivePage::GpsDrivePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GpsDrivePage"));
    auto* form = new QFormLayout(this);
    sourceList = new QComboBox(this);
    sourceList->setObjectName(QStringLiteral("gpsSourceList"));
    sourceList->addItem(QStringLiteral("gpsd"));
    sourceList->addItem(QStringLiteral("NMEA (シリアル・ファイル)"));
    sourceEdit = new QLineEdit(this);
    sourceEdit->setObjectName(QStringLiteral("gpsSourceEdit"));
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(sourceList);
    sourceRow->addWidget(sourceEdit, 1);
    form->addRow(QStringLiteral("受信元:"), sourceRow);
    // The example text follows the selected source. It is called once by hand below because the
    // items were added before the connection existed.
    auto updatePlaceholder = [this] {
        sourceEdit->setPlaceholderText(source() == Source::Gpsd
                                           ? QStringLiteral("localhost:2947")
                                           : QStringLiteral("/dev/ttyUSB0 または NMEA ファイル"));
    };
    connect(sourceList, &QComboBox::currentIndexChanged, this, updatePlaceholder);
    updatePlaceholder();

    auto radiusBox = [this](const QString& name, int value) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        // The range must come before the value: a new QSpinBox stops at 99, so setting 150 first
        // would store 99.
        box->setRange(ViewSettings::kMinRadius, ViewSettings::kMaxRadius);
        box->setSuffix(QStringLiteral(" m"));
        box->setValue(value);
        return box;
    };
    arrivalBox = radiusBox(QStringLiteral("gpsArrivalBox"), ViewSettings().gpsArrival);
    departureBox = radiusBox(QStringLiteral("gpsDepartureBox"), ViewSettings().gpsDeparture);
    auto* radii = new QHBoxLayout;
    radii->addWidget(new QLabel(QStringLiteral("到着"), this));
    radii->addWidget(arrivalBox);
    radii->addWidget(new QLabel(QStringLiteral("出発"), this));
    radii->addWidget(departureBox);
    radii->addStretch(1);
    form->addRow(QStringLiteral("停留所の半径:"), radii);
    // A departure radius inside the arrival radius would leave a stop on arriving.
    connect(arrivalBox, &QSpinBox::valueChanged, this, [this](int v) {
        // Raising arrival from 30 to 60 with departure at 40 moves departure to 60. That box's
        // handler emits first, then this one, so listeners get (60, 60) twice and must tolerate
        // repeats.
        if (departureBox->value() < v) departureBox->setValue(v);
        emit radiiChanged(arrival(), departure());
    });
    connect(departureBox, &QSpinBox::valueChanged, this, [this](int v) {
        // The mirror case: lowering departure to 20 pulls an arrival of 30 down to 20. The nested
        // handler then finds the two equal, which ends the exchange.
        if (arrivalBox->value() > v) arrivalBox->setValue(v);
        emit radiiChanged(arrival(), departure());
    });

    fixLabel = new QLabel(QStringLiteral("GPS: 待機中"), this);
    fixLabel->setObjectName(QStringLiteral("gpsFixLabel"));
    form->addRow(QStringLiteral("測位:"), fixLabel);
    sourceLabel = new QLabel(this);
    sourceLabel->setObjectName(QStringLiteral("gpsSourceLabel"));
    sourceLabel->setWordWrap(true);
    form->addRow(sourceLabel);
}

// Relies on the order in which the constructor added the items; any index other than 1, including
// no selection, counts as gpsd.
GpsDrivePage::Source GpsDrivePage::source() const {
    return sourceList->currentIndex() == 1 ? Source::Nmea : Source::Gpsd;
}

QString GpsDrivePage::sourceText() const {
    return sourceEdit->text().trimmed();
}

void GpsDrivePage::setSource(Source source, const QString& text) {
    sourceList->setCurrentIndex(source == Source::Nmea ? 1 : 0);
    sourceEdit->setText(text);
}

// With signals blocked no radiiChanged is emitted, but the handlers that keep the pair ordered
// don't run either, so the order is enforced here. Arrival goes first because departure is
// compared with the value the box accepted after clamping: (50, 30) becomes 50 and 50, if the
// range allows 50.
void GpsDrivePage::setRadii(int arrival, int departure) {
    const QSignalBlocker a(arrivalBox), d(departureBox);
    arrivalBox->setValue(arrival);
    departureBox->setValue(std::max(departure, arrivalBox->value()));
}

int GpsDrivePage::arrival() const {
    return arrivalBox->value();
}

int GpsDrivePage::departure() const {
    return departureBox->value();
}

void GpsDrivePage::setFixText(const QString& text) {
    fixLabel->setText(text);
}

void GpsDrivePage::setSourceMessage(const QString& text) {
    sourceLabel->setText(text);
}

} // namespace mirax
