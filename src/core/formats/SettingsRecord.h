#pragma once
// The settings file's only content: 77 fields, in file order, written and read
// whole. Integers are little-endian and signed; texts are CP932 with a 16-bit
// byte count in front and no terminator. No header, no padding.
#include <QByteArray>
#include <QString>
#include <optional>

namespace mirax {

struct SettingsRecord {
    // Per fare window digit settings, windows 1 to 30 in order.
    struct DegitEntry {
        qint16 Shift = 0;
        qint16 ZeroMode = 0;
        qint16 FillZero = 0;
        bool operator==(const DegitEntry&) const = default;
    };

    // Folders.
    QString FareFolder;      // Text2(0)
    QString BroadcastFolder; // Text2(1)

    // Ticket numbers and panel pictures.
    qint16 AutoTicketNumbers = 0; // Check1
    quint32 TicketColor[3] = {};  // Command5(0..2): OFF, ON1, ON2
    qint16 TicketStyle = 0;       // Combo2
    qint16 TicketLeadingZero = 0; // Check2
    qint16 PanelsBuiltInAuto = 0; // Option3(0)
    qint16 PanelsIndividual = 0;  // Option3(1)
    qint16 OffBuiltIn = 0;        // Option3(7)
    qint16 OffUser = 0;           // Option3(6)
    qint16 On1BuiltIn = 0;        // Option3(3)
    qint16 On1User = 0;           // Option3(2)
    qint16 On2BuiltIn = 0;        // Option3(4)
    qint16 On2User = 0;           // Option3(5)
    QString PanelFile[3];         // txtSelectPanel(0..2)

    // Digit colours and information digits.
    quint32 DigitColor[3] = {};  // Command8(0..2): background, unlit, lit
    qint16 ShowSequence = 0;     // Check3(0)
    qint16 SequenceWindow = 0;   // Combo4(0)
    qint16 SequenceFromZero = 0; // Check3(4)
    qint16 ShowTicket = 0;       // Check3(1)
    qint16 TicketWindow = 0;     // Combo4(1)
    qint16 ShowRoute = 0;        // Check3(2)
    qint16 RouteWindow = 0;      // Combo4(2)
    qint16 ShowColumn = 0;       // Check3(3)
    qint16 ColumnToShow = 0;     // Combo4(4)
    qint16 ColumnWindow = 0;     // Combo4(3)

    // Stop-name display.
    quint32 ChimeiBackColor = 0; // Command9(0)
    quint32 ChimeiForeColor = 0; // Command9(1)
    qint16 ChimeiFontMode = 0;   // Combo3
    qint16 ChimeiBold = 0;       // Check4
    qint16 TsugiwaMode = 0;      // Combo6
    quint32 TsugiwaColor = 0;    // Command9(2)
    qint16 TsugiwaFontMode = 0;  // Combo5
    qint16 TsugiwaBold = 0;      // Check5

    // Sounds.
    QString RouteSetSound;        // txtSelectSound(0)
    QString ResetSound;           // txtSelectSound(1)
    qint16 StepSoundFixed = 0;    // Option2(0)
    qint16 StepSoundByColumn = 0; // Option2(1)
    qint16 StepSoundSync = 0;     // Option6(0)
    qint16 StepSoundAsync = 0;    // Option6(1)
    QString StepSound;            // txtSelectSound(7)
    qint16 StepSoundColumn = 0;   // Combo1
    QString StepSoundFor[3];      // txtSelectSound(8..10): column values 1, 2, 3
    qint16 TapeSoundFixed = 0;    // Option2(2)
    qint16 TapeSoundByFlag = 0;   // Option2(3)
    qint16 TapeSoundSync = 0;     // Option7(0)
    qint16 TapeSoundAsync = 0;    // Option7(1)
    QString TapeSound;            // txtSelectSound(3)
    QString TapeSoundFor[3];      // txtSelectSound(4..6): flags 1, 2, 3

    // Ticket preview.
    qint16 UsePreview = 0; // chkUseSeiriPrev
    QString PluginFile;    // txtSeiriPlgDir
    qint16 DateToday = 0;  // Option4(0) of the options dialog
    qint16 DateKept = 0;   // Option4(1)
    qint16 DateFixed = 0;  // Option4(2)
    QString FixedDate;     // caption of Label10

    // Control panel.
    qint16 EntryMode = 0;
    qint32 ScrollSpeed = 0;    // HScroll1(0)
    qint32 ScrollInterval = 0; // HScroll1(1)
    qint16 LateNight = 0;      // Check2 of the panel
    qint16 PreviewOpen = 0;    // Check4 of the panel
    qint32 CtlLeft = 0;        // twips
    qint32 CtlTop = 0;

    // Board window, twips.
    qint32 FormLeft = 0;
    qint32 FormTop = 0;

    // The colour picker's custom colours.
    quint32 CustomColors[17] = {};

    // Read from the file and not used; always written as 30.
    qint16 DegitCount = 30;
    DegitEntry Degit[30];

    static constexpr int kTextCount = 17;
    // Size with every text empty.
    static constexpr qsizetype kFixedBytes = 428;
    static constexpr qsizetype kMaxTextBytes = 0xFFFF;
    // No valid file is longer than this; a reader needs no more.
    static constexpr qsizetype kMaxBytes = kFixedBytes + kTextCount * kMaxTextBytes;

    // Reads the record from the start of `bytes`. A field that the bytes do not
    // hold whole, and every field after it, keeps zero or the empty text;
    // `complete` tells whether all 77 fields were there. Bytes past the record
    // are ignored. Never fails.
    static SettingsRecord fromBytes(const QByteArray& bytes, bool* complete = nullptr);

    // The file image. Fails (with `error` set) only for a text longer than a
    // 16-bit count can express.
    std::optional<QByteArray> toBytes(QString* error = nullptr) const;

    bool operator==(const SettingsRecord&) const = default;
};

} // namespace mirax
