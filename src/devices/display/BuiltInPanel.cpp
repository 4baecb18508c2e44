#include "devices/display/PanelPicture.h"

#include MIRAX_BUILTIN_PANEL_HEADER

// The pixels that draw_builtin_panel wrote at build time (digest MIRAX_BUILTIN_PANEL_DIGEST),
// linked in as they are.
asm(".section .rodata\n"
    ".balign 16\n"
    ".type mirax_builtin_panel_pixels, @object\n"
    "mirax_builtin_panel_pixels:\n"
    ".incbin \"" MIRAX_BUILTIN_PANEL_PIXELS "\"\n"
    "mirax_builtin_panel_pixels_end:\n"
    ".previous\n");

extern "C" const uchar mirax_builtin_panel_pixels[];
extern "C" const uchar mirax_builtin_panel_pixels_end[];

namespace mirax {

QImage prebuiltPanelPicture() {
    constexpr int kWidth = 621;
    constexpr int kHeight = 269;
    if (mirax_builtin_panel_pixels_end - mirax_builtin_panel_pixels != qsizetype(kWidth) * kHeight * 4)
        return builtInPanelPicture();
    // Shares the linked pixels: nothing is copied until someone paints on it.
    return QImage(mirax_builtin_panel_pixels, kWidth, kHeight, kWidth * 4, QImage::Format_RGB32);
}

} // namespace mirax
