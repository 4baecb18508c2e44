#pragma once
// "音声の調節": speed, pitch, volume, the voice (when more than one is
// installed) and the reading table, with a trial of the values being edited.
#include <QDialog>
#include <QStringList>

#include "core/formats/SpeechSettings.h"
#include "core/text/SpeechText.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableWidget;

namespace mirax {

class SpeechEngine;

class SpeechSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    SpeechSettingsDialog(QWidget* parent, const QStringList& voices, const SpeechSettings& settings,
                         const ReadingTable& readings);

    // Edits the settings of `engine` over `owner`: 試聴 speaks the values being edited, OK
    // keeps and saves them (a failed save is said). Nothing when the engine has no settings.
    static void edit(QWidget* owner, const QString& title, SpeechEngine& engine);

    // The values as edited.
    SpeechSettings settings() const;
    ReadingTable readings() const;

  signals:
    void tryRequested(const QString& text, const SpeechSettings& settings, const ReadingTable& readings);

  private:
    void setValues(const SpeechSettings& settings);
    void setReadings(const ReadingTable& readings);
    void updateReadouts();

    QSlider* sldSpeed = nullptr;  // 50..200: hundredths of the normal speed
    QSlider* sldPitch = nullptr;  // half tones
    QSlider* sldVolume = nullptr; // dB
    QLabel* lblSpeed = nullptr;
    QLabel* lblPitch = nullptr;
    QLabel* lblVolume = nullptr;
    QLabel* lblVoice = nullptr;
    QComboBox* cboVoice = nullptr;
    QTableWidget* tblReadings = nullptr;
    QPushButton* cmdAddReading = nullptr;
    QPushButton* cmdRemoveReading = nullptr;
    QLineEdit* txtTrial = nullptr;
    QPushButton* cmdTrial = nullptr;
    QPushButton* cmdDefaults = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    QStringList m_voices;
};

} // namespace mirax
