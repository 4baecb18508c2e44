#pragma once
// Every option the options dialog edits, as plain values. The settings file's reader and writer
// fill and read it, the windows read it, and the dialog (built when first opened) shows it and
// writes its changes back. Default values are those of a first start.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/formats/SettingsRecord.h"

namespace mirax {

// A path option. The settings file holds CP932 texts only: a path it cannot hold is used for
// the run, and the file keeps the last path of that option it could hold.
struct PathOption {
    // As much of a text as a line box holds.
    static constexpr qsizetype kMaxLength = 32767;

    QString text;
    QString storable; // the last text the file can hold
    QString warned;   // the text last warned about

    // Takes a new text; what the file keeps is settled by check().
    void set(const QString& value);
    // Settles what the file keeps. Returns the characters the file cannot hold when the user is
    // to be told of them (once per text); empty otherwise. A text from the file is taken as it is.
    QStringList check(bool fromFile = false);
    // The text the file is to keep.
    QString stored() const;
    // The warning for a text whose `named` characters the file cannot hold.
    QString warning(const QStringList& named) const;
};

class OptionsStore {
  public:
    // The list sizes: a list index beyond them is refused by a load.
    static constexpr int kTicketStyles = 12;
    static constexpr int kWindows = 30;
    static constexpr int kColumns = 150;
    static constexpr int kFontModes = 5;
    static constexpr int kTsugiwaModes = 3;
    static constexpr int kTsugiwaFontModes = 4;
    static constexpr int kSoundBoxes = 11;

    // The fixed ticket date starts as today's date (yyyy/MM/dd).
    OptionsStore();

    // Folders: 0 fare data, 1 broadcast data.
    PathOption folder[2];

    // Ticket numbers and panel pictures.
    bool autoTicketNumbers = false;
    // OFF, ON1, ON2; a colour that is gone reads as none.
    std::optional<quint32> ticketColor[3] = {0x008000, 0x00C000, 0x00C000};
    qint16 ticketStyle = 0; // list index
    bool leadingZero = false;
    bool panelsIndividual = false;
    bool userPanel[3] = {}; // per backlight state: the user's picture instead of the built-in one
    PathOption panelFile[3];

    // Digit colours and information digits.
    quint32 digitColor[3] = {0x808080, 0x969696, 0x72D2F8}; // background, unlit, lit
    // 0 sequence number, 1 ticket number, 2 route number, 3 data column.
    bool infoShown[4] = {};
    qint16 infoWindowIndex[4] = {}; // list index of the fare window
    bool countFromZero = false;
    qint16 infoColumnIndex = 0; // list index of the data column

    // Stop name.
    quint32 chimeiBackColor = 0x808080;
    quint32 chimeiForeColor = 0x00FFFF;
    qint16 chimeiFontMode = -1;
    bool chimeiBold = false;
    qint16 tsugiwaModeIndex = -1;
    quint32 tsugiwaColor = 0x00FFFF;
    qint16 tsugiwaFontMode = -1;
    bool tsugiwaBold = false;

    // Sounds: 0 route set, 1 keys, 3 before an announcement, 4..6 by its flag, 7 step,
    // 8..10 by the step's column value (2 holds none).
    PathOption sound[kSoundBoxes];
    bool stepFixed = true;
    bool stepSync = false;
    qint16 stepColumnIndex = 0;
    bool tapeFixed = true;
    bool tapeSync = true;

    // Ticket preview.
    bool usePreview = false;
    PathOption plugin;
    enum class TicketDate { Today, KeptFromRouteSet, Fixed };
    TicketDate dateChoice = TicketDate::Today;
    QString fixedDate;
    // The plug-in whose properties the options page shows: the last one loaded.
    QString pluginShown;

    // The options as the windows read them.
    QString fareFolder() const { return folder[0].text; }
    QString tapeFolder() const { return folder[1].text; }
    // Points both data folders at `path`. Returns a warning for each folder that the file
    // cannot keep so.
    QStringList setDataFolders(const QString& path);
    QString soundFile(int index) const;
    bool stepSoundFixed() const { return stepFixed; }
    int stepSoundColumn() const; // a data column 1..150, 0 when none is chosen
    bool stepSoundSync() const { return stepSync; }
    bool tapeSoundFixed() const { return tapeFixed; }
    bool tapeSoundSync() const { return tapeSync; }
    // The ticket-number colour of backlight state 0..2.
    std::optional<quint32> ticketNumberColor(int state) const;
    // The user's panel picture of backlight state 0..2 when the panels are set one by one and
    // that state's user panel is chosen; none when the built-in picture serves.
    std::optional<QString> userPanelFile(int state) const;
    bool infoDigitShown(int which) const;
    int infoDigitWindow(int which) const; // a fare window 1..30, 0 when none
    bool sequenceFromZero() const { return countFromZero; }
    int infoDigitColumn() const; // a data column 1..150, 0 when none
    qint16 tsugiwaMode() const { return tsugiwaModeIndex; }
    bool previewOn() const { return usePreview; }
    QString pluginFile() const { return plugin.text; }
    TicketDate ticketDate() const { return dateChoice; }
    QString fixedTicketDate() const { return fixedDate; }

    // The board's built-in defaults held here: ticket numbers shown, in their colours.
    void applyBoardDefaults();

    // The options' part of the settings record.
    void writeTo(SettingsRecord& r) const;
    // Takes the options from `r`, field by field in the file's order. A list index its list does
    // not have stops the load there and returns false; what was taken before stays. An option
    // group whose members all read "not chosen" keeps its choice. `panelsTaken` runs as soon as
    // the panel choice is in (the panel picture follows it at once).
    bool load(const SettingsRecord& r, const std::function<void()>& panelsTaken = {});
};

} // namespace mirax
