/*
 * Builds the drive window and keeps it in step with a TimetableDrive. The loader turns a route
 * into a stops table whose trips fill the list, and start() hands that table and the chosen
 * options to the drive. The drive answers through its changed and logLine signals, and refresh()
 * derives the buttons, clock and next action from its state. Mode 0 is the timetable and is
 * handled here; presses in other modes leave as signals carrying the mode's index.
 */
#include "ui/drive/DriveWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/drive/DriveLog.h"

namespace mirax {

using drive::TimetableDrive;

namespace {

// The record number is the stop the action concerns; a departure also names the following one, so
// record 4 reads "発車 4 → 5".
QString describeNext(const TimetableDrive::Next& n) {
    const QString at = drive::formatTripTime(n.tripSeconds);
    switch (n.kind) {
    case TimetableDrive::Next::Kind::Welcome:
        return QStringLiteral("%1 送り (ご案内)").arg(at);
    case TimetableDrive::Next::Kind::Silent:
        return QStringLiteral("%1 データ送り → %2").arg(at).arg(n.record);
    case TimetableDrive::Next::Kind::Depart:
        return QStringLiteral("%1 発車 %2 → %3").arg(at).arg(n.record).arg(n.record + 1);
    case TimetableDrive::Next::Kind::Arrive:
        return QStringLiteral("%1 到着 %2").arg(at).arg(n.record);
    }
    // Reached only by a kind outside the four cases; the label then stays blank.
    return {};
}

} // namespace

// The drive is held by reference and must outlive the window. The loader is called without a test
// for emptiness, so it must hold a function. Qt::Window makes this a separate window even when it
// has a parent.
DriveWindow::DriveWindow(TimetableDrive& drive, StopsLoader loader, QWidget* parent)
    : QWidget(parent, Qt::Window), m_drive(drive), m_loader(std::move(loader)) {
    setObjectName(QStringLiteral("DriveWindow"));
    setWindowTitle(QStringLiteral("運行"));

    modeList = new QComboBox(this);
    modeList->setObjectName(QStringLiteral("modeList"));
    m_pages = new QStackedWidget(this);

    // The timetable's page.
    auto* timetable = new QWidget(m_pages);
    auto* form = new QFormLayout(timetable);
    form->setContentsMargins(0, 0, 0, 0);
    routeBox = new QSpinBox(timetable);
    routeBox->setObjectName(QStringLiteral("routeBox"));
    routeBox->setRange(1, 99999);
    tripList = new QComboBox(timetable);
    tripList->setObjectName(QStringLiteral("tripList"));
    tripList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    fromEdit = new QLineEdit(timetable);
    fromEdit->setObjectName(QStringLiteral("fromEdit"));
    fromEdit->setPlaceholderText(QStringLiteral("HH:MM:SS (空欄: 始発の30秒前から)"));
    form->addRow(QStringLiteral("系統"), routeBox);
    form->addRow(QStringLiteral("便"), tripList);
    form->addRow(QStringLiteral("途中から"), fromEdit);
    // This must be the first page added: the button handlers and refresh() take index 0 to be the
    // timetable.
    addModePage(QStringLiteral("時刻表"), timetable);

    speedBox = new QSpinBox(this);
    speedBox->setObjectName(QStringLiteral("speedBox"));
    speedBox->setRange(drive::TripClock::kMinSpeed, drive::TripClock::kMaxSpeed);
    speedBox->setPrefix(QStringLiteral("×"));

    startButton = new QPushButton(QStringLiteral("開始"), this);
    startButton->setObjectName(QStringLiteral("startButton"));
    pauseButton = new QPushButton(QStringLiteral("一時停止"), this);
    pauseButton->setObjectName(QStringLiteral("pauseButton"));
    stopButton = new QPushButton(QStringLiteral("停止"), this);
    stopButton->setObjectName(QStringLiteral("stopButton"));

    clockLabel = new QLabel(this);
    clockLabel->setObjectName(QStringLiteral("clockLabel"));
    QFont big = clockLabel->font();
    // Scaled from the inherited size, so a 10 pt font gives a 16 pt clock.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    clockLabel->setFont(big);
    nextLabel = new QLabel(this);
    nextLabel->setObjectName(QStringLiteral("nextLabel"));
    leftLabel = new QLabel(this);
    leftLabel->setObjectName(QStringLiteral("leftLabel"));
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setWordWrap(true);
    logView = new QPlainTextEdit(this);
    logView->setObjectName(QStringLiteral("logView"));
    logView->setReadOnly(true);
    // Past 2000 lines the oldest are dropped from the top, which bounds the memory a long drive's
    // log takes.
    logView->setMaximumBlockCount(2000);
    logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView->setMinimumHeight(140);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("方式"), modeList);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("速さ"), this));
    controls->addWidget(speedBox);
    controls->addStretch();
    controls->addWidget(startButton);
    controls->addWidget(pauseButton);
    controls->addWidget(stopButton);
    auto* status = new QGroupBox(QStringLiteral("運行状況"), this);
    auto* statusForm = new QFormLayout(status);
    statusForm->addRow(QStringLiteral("時刻"), clockLabel);
    statusForm->addRow(QStringLiteral("次"), nextLabel);
    statusForm->addRow(QStringLiteral("あと"), leftLabel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages);
    layout->addLayout(controls);
    layout->addWidget(status);
    layout->addWidget(messageLabel);
    layout->addWidget(logView, 1);

    m_ticker = new QTimer(this);
    m_ticker->setInterval(250);
    connect(m_ticker, &QTimer::timeout, this, &DriveWindow::refresh);
    // Slots run in the order they were connected, so the new page is already in front when
    // modeChanged goes out. Connecting after the timetable page was added also keeps that first
    // selection from being announced.
    connect(modeList, &QComboBox::currentIndexChanged, m_pages, &QStackedWidget::setCurrentIndex);
    connect(modeList, &QComboBox::currentIndexChanged, this, &DriveWindow::modeChanged);
    // editingFinished rather than valueChanged: typing 123 loads the stops once, not for 1, 12 and
    // 123 in turn.
    connect(routeBox, &QSpinBox::editingFinished, this, &DriveWindow::loadTrips);
    connect(startButton, &QPushButton::clicked, this, [this] {
        if (modeList->currentIndex() == 0)
            start();
        else
            emit startRequested(modeList->currentIndex());
    });
    connect(pauseButton, &QPushButton::clicked, this, [this] {
        if (modeList->currentIndex() == 0)
            togglePause();
        else
            emit pauseRequested(modeList->currentIndex());
    });
    connect(stopButton, &QPushButton::clicked, this, [this] {
        if (modeList->currentIndex() == 0)
            m_drive.stop();
        else
            emit stopRequested(modeList->currentIndex());
    });
    // Without an active drive the value just waits in the box until start() reads it.
    connect(speedBox, &QSpinBox::valueChanged, this, [this](int speed) {
        if (m_drive.active()) m_drive.setSpeed(speed);
    });
    connect(&m_drive, &TimetableDrive::changed, this, &DriveWindow::refresh);
    connect(&m_drive, &TimetableDrive::logLine, this, &DriveWindow::appendLog);
    refresh();
}

// The stack and the list grow together only here, so one index serves both; adding to either
// elsewhere would pair names with the wrong pages.
int DriveWindow::addModePage(const QString& name, QWidget* page) {
    page->setParent(m_pages);
    const int index = m_pages->addWidget(page);
    modeList->addItem(name);
    return index;
}

// A route of 0 or less keeps the number in the box but still reloads its trips. The explicit load
// is needed because setValue() does not fire editingFinished.
void DriveWindow::setRoute(int route) {
    if (route > 0) routeBox->setValue(route);
    loadTrips();
}

int DriveWindow::route() const {
    return routeBox->value();
}

void DriveWindow::appendLog(const QString& line) {
    logView->appendPlainText(line);
}

int DriveWindow::mode() const {
    return modeList->currentIndex();
}

// Going through the list switches the page and emits modeChanged just as a user's choice does;
// setting the current mode again emits nothing.
void DriveWindow::setMode(int mode) {
    modeList->setCurrentIndex(mode);
}

int DriveWindow::speed() const {
    return speedBox->value();
}

// The box clamps the value to its range, and a changed value reaches an active drive through
// valueChanged.
void DriveWindow::setSpeed(int speed) {
    speedBox->setValue(speed);
}

// In mode 0 the next refresh() overwrites these states from the drive's phase, so they last only
// in other modes.
void DriveWindow::enableActions(bool start, bool pause, bool stop) {
    startButton->setEnabled(start);
    pauseButton->setEnabled(pause);
    stopButton->setEnabled(stop);
}

void DriveWindow::showStatus(const QString& clock, const QString& next, const QString& left) {
    clockLabel->setText(clock);
    nextLabel->setText(next);
    leftLabel->setText(left);
}

void DriveWindow::showMessage(const QString& text) {
    messageLabel->setText(text);
}

void DriveWindow::clearLog() {
    logView->clear();
}

// Reloads the stops of the route in the box and tries to keep the chosen trip. The trip id is
// remembered before clear() discards it and looked up again afterwards; if it is gone, the list's
// own default selection stands.
void DriveWindow::loadTrips() {
    const QString kept = tripList->currentData().toString();
    tripList->clear();
    const StopsLookup found = m_loader(routeBox->value());
    m_stopsPath = found.path;
    // A failed read leaves an empty table, so trips of an earlier route can't be started under the
    // new number.
    m_stops = found.read.ok() ? found.read.table : drive::StopsTable{};
    if (!found.read.ok()) {
        messageLabel->setText(found.read.error->text());
    } else {
        // The label is for reading only; the bare trip id is stored as item data, which is what
        // start() and the search below use.
        for (qsizetype i = 0; i < m_stops.trips.size(); ++i)
            tripList->addItem(QStringLiteral("%1  %2 – %3")
                                  .arg(m_stops.trips[i], drive::formatTripTime(m_stops.firstTime(int(i))),
                                       drive::formatTripTime(m_stops.lastTime(int(i)))),
                              m_stops.trips[i]);
        const int again = tripList->findData(kept);
        if (again >= 0) tripList->setCurrentIndex(again);
        messageLabel->setText(
            m_stops.trips.isEmpty() ? QStringLiteral("%1 に便がありません。").arg(m_stopsPath) : QString());
    }
    refresh();
}

// Collects the options from the fields and starts the drive. Each early return leaves a message
// explaining it and comes before the log is cleared, so the previous drive's log survives a
// refused start.
void DriveWindow::start() {
    // With nothing loaded yet, or after a failed load, pressing start tries the file again.
    if (m_stopsPath.isEmpty() || m_stops.trips.isEmpty()) loadTrips();
    if (m_stops.trips.isEmpty()) return;
    TimetableDrive::Options o;
    o.route = routeBox->value();
    o.tripId = tripList->currentData().toString();
    o.speed = speedBox->value();
    o.stopsFile = m_stopsPath;
    const QString from = fromEdit->text().trimmed();
    if (!from.isEmpty()) {
        // A negative result marks text that could not be parsed; an empty field skips this and
        // leaves the option at its default.
        o.fromSeconds = drive::parseTripTime(from);
        if (o.fromSeconds < 0) {
            messageLabel->setText(QStringLiteral("途中からの時刻は HH:MM:SS で入力してください。"));
            return;
        }
    }
    messageLabel->clear();
    logView->clear();
    const QString error = m_drive.start(m_stops, o);
    if (!error.isEmpty()) messageLabel->setText(error);
    refresh();
}

// Acts only when running or paused; in any other phase a press does nothing.
void DriveWindow::togglePause() {
    if (m_drive.phase() == TimetableDrive::Phase::Running)
        m_drive.pause();
    else if (m_drive.phase() == TimetableDrive::Phase::Paused)
        m_drive.resume();
}

// Redraws everything from the drive's current state, so it may be called at any time and in any
// order. It also decides whether the ticker runs; starting a running QTimer merely restarts its
// 250 ms interval.
void DriveWindow::refresh() {
    using Phase = TimetableDrive::Phase;
    const Phase phase = m_drive.phase();
    const bool timetable = modeList->currentIndex() == 0;
    // Other modes set their buttons through enableActions(), which this must not overwrite.
    if (timetable) {
        startButton->setEnabled(phase == Phase::Idle || phase == Phase::Ended);
        pauseButton->setEnabled(m_drive.active());
        pauseButton->setText(phase == Phase::Paused ? QStringLiteral("再開") : QStringLiteral("一時停止"));
        stopButton->setEnabled(m_drive.active());
    }
    // Route, trip and start time are read once by start(), so they are locked from the starting
    // phase until the drive is no longer active.
    routeBox->setEnabled(!m_drive.active() && phase != Phase::Starting);
    tripList->setEnabled(routeBox->isEnabled());
    fromEdit->setEnabled(routeBox->isEnabled());
    if (phase == Phase::Idle) {
        clockLabel->setText(QStringLiteral("--:--:--"));
        nextLabel->clear();
        leftLabel->clear();
        // Written only when there is an error, so that a message from loadTrips() or start() is
        // not wiped.
        if (!m_drive.lastError().isEmpty()) messageLabel->setText(m_drive.lastError());
    } else {
        // Integer division drops the fraction: 61999 ms shows as second 61.
        clockLabel->setText(drive::formatTripTime(int(m_drive.tripMs() / 1000)) +
                            (phase == Phase::Paused ? QStringLiteral("  (一時停止)") : QString()));
        const auto n = m_drive.next();
        // Without a next action the label tells a finished drive from one that simply has nothing
        // to announce.
        nextLabel->setText(n ? describeNext(*n)
                             : (phase == Phase::Ended ? QStringLiteral("運行終了") : QString()));
        // One decimal place: 12340 ms reads "12.3 秒".
        leftLabel->setText(n ? QStringLiteral("%1 秒").arg(double(m_drive.msToNext()) / 1000.0, 0, 'f', 1)
                             : QString());
    }
    // The clock on screen moves only while the window shows and a drive runs.
    if (isVisible() && phase == Phase::Running)
        m_ticker->start();
    else
        m_ticker->stop();
}

// Refreshing here catches up on time that passed while hidden and restarts the ticker if a drive
// is running.
void DriveWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Stops only the screen updates; the drive itself is not touched. The timer is stopped directly
// because a minimised window still counts as visible to isVisible().
void DriveWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_ticker->stop();
}

} // namespace mirax
