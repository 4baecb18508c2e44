/*
 * Holds the user's options in memory and carries them to and from a SettingsRecord. Paths go
 * through PathOption, which keeps the text in use apart from the last one that code page 932 can
 * hold, so a path may work for this run while an older one is saved. writeTo() and load() are
 * mirror images and must agree on slots and encodings. The remaining getters turn stored list
 * indexes and flags into values that are ready to use, with a neutral answer for a state out of
 * range.
 */
#include "core/formats/OptionsStore.h"

#include "core/platform/Clock.h"
#include "core/text/Cp932.h"

namespace mirax {
namespace {

// Check boxes are written as 1 and option buttons, below, as -1; load() takes any value other than
// 0 as set.
qint16 checkValue(bool on) {
    return on ? 1 : 0;
}
qint16 optionValue(bool chosen) {
    return chosen ? -1 : 0;
}

// A data column from one of the "1".."150" lists (index + 1); 0 when none is chosen.
int columnOf(qint16 index) {
    // Index 0 gives column 1, and -1, nothing chosen, gives 0. The addition is done in int, so
    // even the largest index cannot wrap.
    const int c = index + 1;
    return c >= 1 && c <= OptionsStore::kColumns ? c : 0;
}

// A list index from the file, refused when its list has no such entry.
bool takeIndex(qint16& to, qint16 index, int count) {
    // -1 is allowed and means no choice. On refusal `to` keeps its earlier value.
    if (index < -1 || index >= count) return false;
    to = index;
    return true;
}

} // namespace

void PathOption::set(const QString& value) {
    text = value.size() > kMaxLength ? value.left(kMaxLength) : value;
}

// Returns the characters to warn about, or an empty list when there is nothing new to say. A text
// from the settings file is taken as storable without question. Otherwise an unstorable text
// leaves `storable` at the earlier path and is reported once: a second check of the same text
// returns nothing until a storable one has come between.
QStringList PathOption::check(bool fromFile) {
    const QStringList unstorable = cp932::unencodableCharacters(text);
    if (unstorable.isEmpty() || fromFile) {
        storable = text;
        warned.clear();
        return {};
    }
    if (warned == text) return {};
    warned = text;
    return unstorable;
}

// Looks at the text itself, so the answer is right even if check() has not run since set(). With
// "C:\A" accepted earlier and an unstorable path now in use, it gives "C:\A".
QString PathOption::stored() const {
    return cp932::unencodableCharacters(text).isEmpty() ? text : storable;
}

// Takes the characters check() returned and must run before the path changes again, because it
// quotes `storable` as what will remain in the file.
QString PathOption::warning(const QStringList& named) const {
    QString names;
    for (const QString& c : named)
        names += QStringLiteral("「%1」").arg(c);
    const QString kept =
        storable.isEmpty()
            ? QStringLiteral("設定ファイルには、この項目のパスは保存されません（空のままです）。")
            : QStringLiteral("設定ファイルには、保存できる前のパス「%1」が残ります。").arg(storable);
    return QStringLiteral("このパスには、設定ファイルに保存できない文字があります：") + names +
           QStringLiteral("\r\n\r\nこのパスはこの実行のあいだだけ使われます。") + kept;
}

// The fixed date starts as today by the clock service, so a replaced clock decides it in tests.
OptionsStore::OptionsStore()
    : fixedDate(Clock::instance().now().date().toString(QStringLiteral("yyyy/MM/dd"))) {}

// Gives the same path to each folder, but checks them one by one, since each remembers its own
// storable path and its own last warning.
QStringList OptionsStore::setDataFolders(const QString& path) {
    QStringList warnings;
    for (PathOption& f : folder) {
        f.set(path);
        if (const QStringList named = f.check(); !named.isEmpty()) warnings << f.warning(named);
    }
    return warnings;
}

// Returns the path in use, not stored(), so a path that cannot be saved still plays during this
// run.
QString OptionsStore::soundFile(int index) const {
    return index >= 0 && index < kSoundBoxes ? sound[index].text : QString();
}

int OptionsStore::stepSoundColumn() const {
    return columnOf(stepColumnIndex);
}

// The result is also empty when the colour of a valid state has not been set, so a caller can't
// tell that from a state out of range.
std::optional<quint32> OptionsStore::ticketNumberColor(int state) const {
    if (state < 0 || state > 2) return std::nullopt;
    return ticketColor[state];
}

// No value means the built-in panel applies; a value, even an empty path, means the user chose a
// file of their own for this state.
std::optional<QString> OptionsStore::userPanelFile(int state) const {
    if (state < 0 || state > 2) return std::nullopt;
    if (!panelsIndividual || !userPanel[state]) return std::nullopt;
    return panelFile[state].text;
}

bool OptionsStore::infoDigitShown(int which) const {
    return which >= 0 && which < 4 && infoShown[which];
}

int OptionsStore::infoDigitWindow(int which) const {
    if (which < 0 || which >= 4) return 0;
    // The list index counts from 0 and windows from 1: index 0 is window 1, and -1 becomes 0, no
    // window.
    const int k = infoWindowIndex[which] + 1;
    return k >= 0 && k <= kWindows ? k : 0;
}

int OptionsStore::infoDigitColumn() const {
    return columnOf(infoColumnIndex);
}

// Touches only the automatic numbering and the three ticket colours; the other options stay as
// they are.
void OptionsStore::applyBoardDefaults() {
    autoTicketNumbers = true;
    ticketColor[0] = 0x008000;
    ticketColor[1] = 0x00C000;
    ticketColor[2] = 0x00C000;
}

void OptionsStore::writeTo(SettingsRecord& r) const {
    r.FareFolder = folder[0].stored();
    r.BroadcastFolder = folder[1].stored();

    r.AutoTicketNumbers = checkValue(autoTicketNumbers);
    // An unset colour has no form of its own in the record: it is written as 0, which load() reads
    // back as the colour 0.
    for (int i = 0; i < 3; ++i)
        r.TicketColor[i] = ticketColor[i].value_or(0);
    r.TicketStyle = ticketStyle;
    r.TicketLeadingZero = checkValue(leadingZero);
    // Each group is stored with one field per button, so the opposite must be written as well.
    // load() ignores members that read 0, and would otherwise keep its earlier choice.
    r.PanelsBuiltInAuto = optionValue(!panelsIndividual);
    r.PanelsIndividual = optionValue(panelsIndividual);
    r.OffBuiltIn = optionValue(!userPanel[0]);
    r.OffUser = optionValue(userPanel[0]);
    r.On1BuiltIn = optionValue(!userPanel[1]);
    r.On1User = optionValue(userPanel[1]);
    r.On2BuiltIn = optionValue(!userPanel[2]);
    r.On2User = optionValue(userPanel[2]);
    for (int i = 0; i < 3; ++i)
        r.PanelFile[i] = panelFile[i].stored();

    for (int i = 0; i < 3; ++i)
        r.DigitColor[i] = digitColor[i];
    r.ShowSequence = checkValue(infoShown[0]);
    r.SequenceWindow = infoWindowIndex[0];
    r.SequenceFromZero = checkValue(countFromZero);
    r.ShowTicket = checkValue(infoShown[1]);
    r.TicketWindow = infoWindowIndex[1];
    r.ShowRoute = checkValue(infoShown[2]);
    r.RouteWindow = infoWindowIndex[2];
    r.ShowColumn = checkValue(infoShown[3]);
    r.ColumnToShow = infoColumnIndex;
    r.ColumnWindow = infoWindowIndex[3];

    r.ChimeiBackColor = chimeiBackColor;
    r.ChimeiForeColor = chimeiForeColor;
    r.ChimeiFontMode = chimeiFontMode;
    r.ChimeiBold = checkValue(chimeiBold);
    r.TsugiwaMode = tsugiwaModeIndex;
    r.TsugiwaColor = tsugiwaColor;
    r.TsugiwaFontMode = tsugiwaFontMode;
    r.TsugiwaBold = checkValue(tsugiwaBold);

    // Slots of `sound` are fixed: 0 route set, 1 reset, 3 the tape sound, 4 to 6 its variants, 7
    // the step sound, 8 to 10 its variants. load() uses the same numbers, and a change here must
    // be made there too.
    r.RouteSetSound = sound[0].stored();
    r.ResetSound = sound[1].stored();
    r.StepSoundFixed = optionValue(stepFixed);
    r.StepSoundByColumn = optionValue(!stepFixed);
    r.StepSoundSync = optionValue(stepSync);
    r.StepSoundAsync = optionValue(!stepSync);
    r.StepSound = sound[7].stored();
    r.StepSoundColumn = stepColumnIndex;
    for (int v = 0; v < 3; ++v)
        r.StepSoundFor[v] = sound[8 + v].stored();
    r.TapeSoundFixed = optionValue(tapeFixed);
    r.TapeSoundByFlag = optionValue(!tapeFixed);
    r.TapeSoundSync = optionValue(tapeSync);
    r.TapeSoundAsync = optionValue(!tapeSync);
    r.TapeSound = sound[3].stored();
    for (int v = 0; v < 3; ++v)
        r.TapeSoundFor[v] = sound[4 + v].stored();

    r.UsePreview = checkValue(usePreview);
    r.PluginFile = plugin.stored();
    r.DateToday = optionValue(dateChoice == TicketDate::Today);
    r.DateKept = optionValue(dateChoice == TicketDate::KeptFromRouteSet);
    r.DateFixed = optionValue(dateChoice == TicketDate::Fixed);
    r.FixedDate = fixedDate;
}

// Applies the record field by field and returns false at the first list index out of range. What
// was taken before that stays in force and what comes after keeps its old value, so the order of
// the lines decides how much of a bad record is used.
bool OptionsStore::load(const SettingsRecord& r, const std::function<void()>& panelsTaken) {
    const auto path = [](PathOption& to, const QString& text) {
        to.set(text);
        to.check(true);
    };
    // Choosing a member of a group un-chooses the others; a member reading "not chosen" changes nothing.
    const auto choose = [](bool& to, qint16 value, bool meaning) {
        // With both members set the later call wins: PanelsBuiltInAuto and PanelsIndividual both
        // at -1 end as individual. With both at 0 the earlier choice stands.
        if (value != 0) to = meaning;
    };
    path(folder[0], r.FareFolder);
    path(folder[1], r.BroadcastFolder);

    autoTicketNumbers = r.AutoTicketNumbers != 0;
    for (int i = 0; i < 3; ++i)
        ticketColor[i] = r.TicketColor[i] & 0x00FFFFFF;
    if (!takeIndex(ticketStyle, r.TicketStyle, kTicketStyles)) return false;
    leadingZero = r.TicketLeadingZero != 0;
    choose(panelsIndividual, r.PanelsBuiltInAuto, false);
    choose(panelsIndividual, r.PanelsIndividual, true);
    choose(userPanel[0], r.OffBuiltIn, false);
    choose(userPanel[0], r.OffUser, true);
    choose(userPanel[1], r.On1BuiltIn, false);
    choose(userPanel[1], r.On1User, true);
    choose(userPanel[2], r.On2BuiltIn, false);
    choose(userPanel[2], r.On2User, true);
    for (int i = 0; i < 3; ++i)
        path(panelFile[i], r.PanelFile[i]);
    // Called as soon as the ticket and panel options are in, so it has run even when a later index
    // makes load() return false. It is not reached when the ticket style is refused.
    if (panelsTaken) panelsTaken();

    for (int i = 0; i < 3; ++i)
        digitColor[i] = r.DigitColor[i] & 0x00FFFFFF;
    infoShown[0] = r.ShowSequence != 0;
    if (!takeIndex(infoWindowIndex[0], r.SequenceWindow, kWindows)) return false;
    countFromZero = r.SequenceFromZero != 0;
    infoShown[1] = r.ShowTicket != 0;
    if (!takeIndex(infoWindowIndex[1], r.TicketWindow, kWindows)) return false;
    infoShown[2] = r.ShowRoute != 0;
    if (!takeIndex(infoWindowIndex[2], r.RouteWindow, kWindows)) return false;
    infoShown[3] = r.ShowColumn != 0;
    if (!takeIndex(infoColumnIndex, r.ColumnToShow, kColumns)) return false;
    if (!takeIndex(infoWindowIndex[3], r.ColumnWindow, kWindows)) return false;

    chimeiBackColor = r.ChimeiBackColor & 0x00FFFFFF;
    chimeiForeColor = r.ChimeiForeColor & 0x00FFFFFF;
    if (!takeIndex(chimeiFontMode, r.ChimeiFontMode, kFontModes)) return false;
    chimeiBold = r.ChimeiBold != 0;
    if (!takeIndex(tsugiwaModeIndex, r.TsugiwaMode, kTsugiwaModes)) return false;
    tsugiwaColor = r.TsugiwaColor & 0x00FFFFFF;
    if (!takeIndex(tsugiwaFontMode, r.TsugiwaFontMode, kTsugiwaFontModes)) return false;
    tsugiwaBold = r.TsugiwaBold != 0;

    path(sound[0], r.RouteSetSound);
    path(sound[1], r.ResetSound);
    choose(stepFixed, r.StepSoundFixed, true);
    choose(stepFixed, r.StepSoundByColumn, false);
    choose(stepSync, r.StepSoundSync, true);
    choose(stepSync, r.StepSoundAsync, false);
    path(sound[7], r.StepSound);
    if (!takeIndex(stepColumnIndex, r.StepSoundColumn, kColumns)) return false;
    for (int v = 0; v < 3; ++v)
        path(sound[8 + v], r.StepSoundFor[v]);
    choose(tapeFixed, r.TapeSoundFixed, true);
    choose(tapeFixed, r.TapeSoundByFlag, false);
    choose(tapeSync, r.TapeSoundSync, true);
    choose(tapeSync, r.TapeSoundAsync, false);
    path(sound[3], r.TapeSound);
    for (int v = 0; v < 3; ++v)
        path(sound[4 + v], r.TapeSoundFor[v]);

    usePreview = r.UsePreview != 0;
    path(plugin, r.PluginFile);
    // If several are set the last one tested wins, so Fixed beats the other two; if none is, the
    // earlier choice remains.
    if (r.DateToday != 0) dateChoice = TicketDate::Today;
    if (r.DateKept != 0) dateChoice = TicketDate::KeptFromRouteSet;
    if (r.DateFixed != 0) dateChoice = TicketDate::Fixed;
    fixedDate = r.FixedDate;
    return true;
}

} // namespace mirax
