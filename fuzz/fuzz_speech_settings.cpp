// The speech settings: any text reads as finite values within their ranges and a voice,
// which write and read back as the same settings.
#include <cmath>

#include "FuzzSupport.h"
#include "core/formats/SpeechSettings.h"

using namespace mirax;

namespace {

// Plain values first, then a voice that needs escaping, then hand-written texts with numbers that
// are out of range, not finite or extremely small.
QList<QByteArray> builtSeeds() {
    SpeechSettings s;
    s.speed = 1.25;
    s.pitch = -3.5;
    s.volume = 2;
    s.voice = QStringLiteral("/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice");
    SpeechSettings odd;
    // A leading blank, an @, quotes, a backslash, a semicolon, an equals sign and a line break all
    // mean something in INI text, so toText() has to escape them for the voice to come back whole.
    odd.voice = QStringLiteral(" @a \"quoted\" back\\slash, semi;colon\tand\nbreak = é 声");
    return {s.toText(), odd.toText(),
            QByteArray("; comment\n[Speech]\nSPEED = 9\npitch=nan\nvolume=-1e308\nvoice=\"a\\x00e9\\n\"\n"
                       "[other]\nspeed=1\n"),
            QByteArray("[speech]\nvoice=@Variant(\\0\\0)\nvoice=@@at\nspeed=0,75\npitch=1e-320\n")};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SpeechSettings s = SpeechSettings::fromText(fuzz::bytes(data, size));
    // A NaN would fail both comparisons as well; isfinite() keeps the rule true even if a limit
    // were ever infinite.
    FUZZ_CHECK(std::isfinite(s.speed) && s.speed >= SpeechSettings::kMinSpeed &&
               s.speed <= SpeechSettings::kMaxSpeed);
    FUZZ_CHECK(std::isfinite(s.pitch) && s.pitch >= SpeechSettings::kMinPitch &&
               s.pitch <= SpeechSettings::kMaxPitch);
    FUZZ_CHECK(std::isfinite(s.volume) && s.volume >= SpeechSettings::kMinVolume &&
               s.volume <= SpeechSettings::kMaxVolume);
    // Since s is already within its ranges, reading it again may change nothing: toText() has to
    // write enough digits of each number and the whole voice.
    FUZZ_CHECK(SpeechSettings::fromText(s.toText()) == s);
    return 0;
}
