// The view settings: any text reads as settings within their ranges, which write and
// read back as the same settings.
#include "FuzzSupport.h"
#include "core/formats/ViewSettings.h"

using namespace mirax;

namespace {

QList<QByteArray> builtSeeds() {
    ViewSettings big;
    big.scale = 4;
    big.fullScreen = true;
    return {ViewSettings().toText(), big.toText(),
            QByteArray("# comment\n[view]\n scale = 6 \nfullScreen=1\nalwaysOnTop=yes\nscale=99\n=x\n\r\n"),
            QByteArray("scale=-1\nscale=3\r\nfullScreen=false\r\n[other]\nalwaysOnTop=true")};
}

} // namespace

MIRAX_FUZZ_SEEDS(builtSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ViewSettings s = ViewSettings::fromText(fuzz::bytes(data, size));
    FUZZ_CHECK(s.scale >= ViewSettings::kMinScale && s.scale <= ViewSettings::kMaxScale);
    const QByteArray text = s.toText();
    FUZZ_CHECK(text.size() <= ViewSettings::kMaxFileBytes);
    FUZZ_CHECK(ViewSettings::fromText(text) == s);
    return 0;
}
