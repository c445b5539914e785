// Text in the two bitmap fonts. Each glyph row is one styled line, so clear bits never
// paint (transparent background).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/image.h"

namespace velmora {

// Large font: 8 x 16, cells 8 pixels apart. Row byte bit 0 is the leftmost pixel.
void DrawText16(Image& target, std::string_view text, double x, double y, uint32_t color);
// Small font: 6 x 8 glyph in an 8-pixel row, cells 6 pixels apart.
void DrawText6(Image& target, std::string_view text, double x, double y, uint32_t color);

// Row r (0..7) mask of small-font glyph c: bit 15 is the leftmost pixel.
uint16_t Font6Mask(unsigned char c, int r);

}  // namespace velmora
