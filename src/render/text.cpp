// The two bitmap fonts. A glyph is drawn as one styled line per row, so a row costs one
// line call and clear bits leave the background as it was.
#include "render/text.h"

#include <array>

namespace velmora {

extern const uint8_t kFont16[256][16];     // platform/font16_data.cpp
extern const uint8_t kFont6Bytes[256 * 8];  // render/font6_data.cpp

namespace {

// Font6: each glyph byte times 256, so bit 7 of the byte becomes bit 15 of the mask.
struct Font6Table {
  std::array<std::array<uint16_t, 9>, 256> Mask{};
  Font6Table() {
    for (int c = 0; c < 256; ++c)
      for (int r = 0; r < 8; ++r) Mask[c][r] = static_cast<uint16_t>(kFont6Bytes[c * 8 + r] * 256);
  }
};

const Font6Table& Font6() {
  static const Font6Table table;
  return table;
}

}  // namespace

uint16_t Font6Mask(unsigned char c, int r) { return Font6().Mask[c][r]; }

void DrawText16(Image& target, const std::string& text, double x, double y, uint32_t color) {
  for (unsigned char c : text) {
    for (int r = 0; r < 16; ++r) {
      // Drawn right to left: the pixel x + b shows bit b of the row byte.
      DrawLine(target, x + 7, y + r, x, y + r, color, static_cast<uint16_t>(kFont16[c][r] * 256));
    }
    x += 8;
  }
}

void DrawText6(Image& target, const std::string& text, double x, double y, uint32_t color) {
  const Font6Table& font = Font6();
  for (unsigned char c : text) {
    for (int r = 0; r < 8; ++r) DrawLine(target, x, y + r, x + 7, y + r, color, font.Mask[c][r]);
    x += 6;
  }
}

}  // namespace velmora
