/*
 * Builds a modal form over a speech engine's tuning object and stores the edited values only after
 * OK. edit() takes the voices, settings and readings from the tuning, passes them to the
 * constructor and runs the dialog. While it is open the widgets alone hold the values: setValues()
 * and setReadings() put them in, settings() and readings() read them back. The trial button sends
 * such a fresh reading out through tryRequested, and edit() hands it on to the engine's tuning.
 */
#include "ui/speech/SpeechSettingsDialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include "devices/sound/SpeechEngine.h"
#include "devices/sound/SpeechTuning.h"
#include "ui/MessageBox.h"

namespace mirax {
namespace {

// The page step is a tenth of the range, so 50..200 moves by 15; qMax keeps it at 1 or more for a
// range narrower than 10.
QSlider* slider(QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    s->setPageStep(qMax(1, (hi - lo) / 10));
    return s;
}

// The minimum width keeps the slider beside it from changing length as the text grows or shrinks
// within it.
QLabel* readout(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(64);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Push buttons in a dialog are auto-default unless told otherwise, and Enter would press the one
// with the focus. With that off, Enter goes to the default button, cmdOK.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

SpeechSettingsDialog::SpeechSettingsDialog(QWidget* parent, const QStringList& voices,
                                           const SpeechSettings& settings, const ReadingTable& readings)
    : QDialog(parent), m_voices(voices) {
    setObjectName(QStringLiteral("SpeechSettingsDialog"));
    setWindowTitle(QStringLiteral("音声の調節"));

    // A QSlider holds whole numbers only, so the speed is kept in hundredths: 0.5 becomes 50.
    // setValues(), settings() and updateReadouts() use the same factor of 100 and must change with
    // it.
    sldSpeed = slider(this, "sldSpeed", qRound(SpeechSettings::kMinSpeed * 100),
                      qRound(SpeechSettings::kMaxSpeed * 100));
    sldPitch = slider(this, "sldPitch", int(SpeechSettings::kMinPitch), int(SpeechSettings::kMaxPitch));
    sldVolume = slider(this, "sldVolume", int(SpeechSettings::kMinVolume), int(SpeechSettings::kMaxVolume));
    lblSpeed = readout(this, "lblSpeed");
    lblPitch = readout(this, "lblPitch");
    lblVolume = readout(this, "lblVolume");
    cboVoice = new QComboBox(this);
    cboVoice->setObjectName(QStringLiteral("cboVoice"));
    // The list shows the bare file name, the item data keeps the full string: "dir/voice.one.bin"
    // shows as "voice.one". setValues() and settings() work on the data, so two voices that look
    // alike stay distinct.
    for (const QString& v : voices)
        cboVoice->addItem(QFileInfo(v).completeBaseName(), v);
    lblVoice = new QLabel(QStringLiteral("声："), this);
    lblVoice->setObjectName(QStringLiteral("lblVoice"));

    auto* form = new QFormLayout;
    // The inner layout is made without a parent; addRow takes it into the form, which then owns
    // it.
    const auto row = [&](const QString& caption, QSlider* s, QLabel* l) {
        auto* h = new QHBoxLayout;
        h->addWidget(s, 1);
        h->addWidget(l);
        form->addRow(caption, h);
    };
    row(QStringLiteral("速さ："), sldSpeed, lblSpeed);
    row(QStringLiteral("高さ："), sldPitch, lblPitch);
    row(QStringLiteral("音量："), sldVolume, lblVolume);
    form->addRow(lblVoice, cboVoice);
    // A choice of one is no choice.
    lblVoice->setVisible(voices.size() > 1);
    // Hidden, the box still holds its single entry, so settings() goes on returning that voice.
    cboVoice->setVisible(voices.size() > 1);

    tblReadings = new QTableWidget(0, 2, this);
    tblReadings->setObjectName(QStringLiteral("tblReadings"));
    tblReadings->setHorizontalHeaderLabels({QStringLiteral("表記"), QStringLiteral("読み")});
    tblReadings->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tblReadings->verticalHeader()->hide();
    tblReadings->setMinimumHeight(150);
    cmdAddReading = button(this, "cmdAddReading", QStringLiteral("追加"));
    cmdRemoveReading = button(this, "cmdRemoveReading", QStringLiteral("削除"));
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addStretch(1);
    tableButtons->addWidget(cmdAddReading);
    tableButtons->addWidget(cmdRemoveReading);

    txtTrial = new QLineEdit(QStringLiteral("次は、市役所前です。お降りの方はお知らせください。"), this);
    txtTrial->setObjectName(QStringLiteral("txtTrial"));
    cmdTrial = button(this, "cmdTrial", QStringLiteral("試聴"));
    auto* trial = new QHBoxLayout;
    trial->addWidget(txtTrial, 1);
    trial->addWidget(cmdTrial);

    cmdDefaults = button(this, "cmdDefaults", QStringLiteral("標準に戻す"));
    cmdOK = button(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = button(this, "cmdCancel", QStringLiteral("キャンセル"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDefaults);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("読み替え（読み違える言葉とその読み）："), this));
    layout->addWidget(tblReadings, 1);
    layout->addLayout(tableButtons);
    layout->addLayout(trial);
    layout->addLayout(buttons);
    resize(420, 460);

    // The sliders are not connected yet, so the readouts get their first text from the direct call
    // at the end of setValues().
    setValues(settings);
    setReadings(readings);

    for (QSlider* s : {sldSpeed, sldPitch, sldVolume})
        connect(s, &QSlider::valueChanged, this, &SpeechSettingsDialog::updateReadouts);
    // Both cells get an item at once: editItem needs one to open, and the user can start typing
    // the new word straight away.
    connect(cmdAddReading, &QPushButton::clicked, this, [this] {
        const int r = tblReadings->rowCount();
        tblReadings->insertRow(r);
        tblReadings->setItem(r, 0, new QTableWidgetItem);
        tblReadings->setItem(r, 1, new QTableWidgetItem);
        tblReadings->setCurrentCell(r, 0);
        tblReadings->editItem(tblReadings->item(r, 0));
    });
    // currentRow() is -1 when no cell is current, as in an empty table; the click then does
    // nothing.
    connect(cmdRemoveReading, &QPushButton::clicked, this, [this] {
        const int r = tblReadings->currentRow();
        if (r >= 0) tblReadings->removeRow(r);
    });
    // The explicit this-> is needed: inside the constructor the bare names settings and readings
    // are its parameters, the values from the start and not the edited ones.
    connect(cmdTrial, &QPushButton::clicked, this,
            [this] { emit tryRequested(txtTrial->text(), this->settings(), this->readings()); });
    // Resets the widgets only. Nothing reaches the tuning before OK, so Cancel still drops the
    // reset.
    connect(cmdDefaults, &QPushButton::clicked, this, [this] {
        setValues(SpeechSettings{});
        setReadings(ReadingTable::defaults());
    });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Blocks in exec() until the dialog closes. The tuning pointer is used throughout, so the engine
// must outlive the call.
void SpeechSettingsDialog::edit(QWidget* owner, const QString& title, SpeechEngine& engine) {
    SpeechTuning* tuning = engine.tuning();
    if (!tuning) return;
    SpeechSettingsDialog dialog(owner, tuning->voices(), tuning->settings(), tuning->readings());
    dialog.setWindowTitle(title);
    // The dialog is the connection's context too, so the connection ends with it.
    connect(&dialog, &SpeechSettingsDialog::tryRequested, &dialog,
            [tuning](const QString& text, const SpeechSettings& s, const ReadingTable& r) {
                tuning->speakTrial(text, s, r);
            });
    const int result = dialog.exec();
    // Comes before the result is looked at, so a trial still being spoken is cut off after Cancel
    // as well as after OK.
    engine.stop();
    if (result != QDialog::Accepted) return;
    // The new values are set before the save is tried; when the save fails they are not taken
    // back, and the user is told the folder.
    tuning->setSettings(dialog.settings());
    tuning->setReadings(dialog.readings());
    if (!tuning->saveConfig())
        MessageBox::show(owner, title,
                         QStringLiteral("音声の設定を保存できませんでした。\n") + tuning->configFolder(),
                         MessageBox::Icon::Warning);
}

// Works on a clamped copy, as the caller's settings may lie outside the slider ranges. Rounding
// matters for the speed: a product just under 115 must give 115, where a plain cast would give
// 114.
void SpeechSettingsDialog::setValues(const SpeechSettings& in) {
    SpeechSettings s = in;
    s.clamp();
    sldSpeed->setValue(qRound(s.speed * 100));
    sldPitch->setValue(qRound(s.pitch));
    sldVolume->setValue(qRound(s.volume));
    // findData gives -1 for a voice that is not in the list, such as one no longer installed; the
    // first voice is then chosen.
    const int voice = cboVoice->findData(s.voice);
    cboVoice->setCurrentIndex(voice >= 0 ? voice : 0);
    // A slider sends valueChanged only when its value differs, so the texts are refreshed here in
    // any case.
    updateReadouts();
}

// Emptying the table first makes this a replacement, so the defaults button does not add to the
// rows already there. The table owns the items it is given.
void SpeechSettingsDialog::setReadings(const ReadingTable& readings) {
    tblReadings->setRowCount(0);
    for (const ReadingTable::Entry& e : readings.entries()) {
        const int r = tblReadings->rowCount();
        tblReadings->insertRow(r);
        tblReadings->setItem(r, 0, new QTableWidgetItem(e.first));
        tblReadings->setItem(r, 1, new QTableWidgetItem(e.second));
    }
}

// A slider at 115 reads "1.15 倍". The plus sign is added for values above zero only: a negative
// number brings its own minus, and 0 stands bare.
void SpeechSettingsDialog::updateReadouts() {
    lblSpeed->setText(QStringLiteral("%1 倍").arg(sldSpeed->value() / 100.0, 0, 'f', 2));
    lblPitch->setText(
        QStringLiteral("%1%2 半音").arg(sldPitch->value() > 0 ? "+" : "").arg(sldPitch->value()));
    lblVolume->setText(
        QStringLiteral("%1%2 dB").arg(sldVolume->value() > 0 ? "+" : "").arg(sldVolume->value()));
}

// The reverse of setValues(): 115 on the slider gives 1.15. With no voices in the box the current
// data is invalid and the voice comes out as an empty string.
SpeechSettings SpeechSettingsDialog::settings() const {
    SpeechSettings s;
    s.speed = sldSpeed->value() / 100.0;
    s.pitch = sldPitch->value();
    s.volume = sldVolume->value();
    s.voice = cboVoice->currentData().toString();
    return s;
}

// Builds a new table from the rows, top to bottom, with the blanks around each text cut off. Rows
// left empty are passed to set() like the others.
ReadingTable SpeechSettingsDialog::readings() const {
    ReadingTable table;
    for (int r = 0; r < tblReadings->rowCount(); ++r) {
        // A cell of a QTableWidget may have no item; it counts as an empty text.
        const auto text = [&](int c) {
            const QTableWidgetItem* item = tblReadings->item(r, c);
            return item ? item->text().trimmed() : QString();
        };
        table.set(text(0), text(1));
    }
    return table;
}

} // namespace mirax
