// The two bitmap fonts. A glyph is drawn as one styled line per row, so a row costs one
// line call and clear bits leave the background as it was.
#include "render/text.h"

#include <algorithm>
#include <array>

#include "world/numeric.h"

namespace velmora {

extern const uint8_t kFont16[256][16];     // platform/font16_data.cpp
extern const uint8_t kFont6Bytes[256 * 8];  // render/font6_data.cpp

namespace {

// Font6: each glyph byte times 256, so bit 7 of the byte becomes bit 15 of the mask; and
// the byte with its bits reversed, so that bit k stands for pixel k from the left.
struct Font6Table {
  std::array<std::array<uint16_t, 8>, 256> Mask{};
  std::array<std::array<uint8_t, 8>, 256> Reversed{};
  Font6Table() {
    for (int c = 0; c < 256; ++c) {
      for (int r = 0; r < 8; ++r) {
        const unsigned byte = kFont6Bytes[c * 8 + r];
        Mask[c][r] = static_cast<uint16_t>(byte * 256);
        for (int k = 0; k < 8; ++k) Reversed[c][r] |= static_cast<uint8_t>(((byte >> (7 - k)) & 1) << k);
      }
    }
  }
};

const Font6Table& Font6() {
  static const Font6Table table;
  return table;
}

// One glyph row: the styled line from (x1, y) to (x2, y). Inside the target its pixels are
// written here directly (pixel k from x1 shows mask bit 15 - k); anywhere else DrawLine
// clips it.
void GlyphRow(Image& target, double x1, double x2, double y, uint32_t color, uint16_t mask) {
  if (mask == 0) return;
  const int32_t a = RoundHalfAway(x1), b = RoundHalfAway(x2), py = RoundHalfAway(y);
  const int32_t left = std::min(a, b), right = std::max(a, b);
  if (py < 0 || py >= target.Height || left < 0 || right >= target.Width || right - left > 15) {
    DrawLine(target, x1, y, x2, y, color, mask);
    return;
  }
  uint32_t* row = target.Row(py);
  const int32_t step = b < a ? -1 : 1;
  // The bits of steps 0 .. right - left; bit 15 - k is step k.
  unsigned bits = mask & (0xFFFFu << (15 - (right - left))) & 0xFFFFu;
  while (bits != 0) {
    const int bit = __builtin_ctz(bits);
    row[a + (15 - bit) * step] = color;
    bits &= bits - 1;
  }
}

// The top-left pixel of a glyph w x h at (x, y) when it lies at whole pixels wholly inside
// the target: its rows are then written bit by bit, as GlyphRow would write them.
bool WholeGlyphAt(const Image& target, double x, double y, int w, int h, int32_t& px, int32_t& py) {
  if (!(x >= 0 && y >= 0 && x + (w - 1) < target.Width && y + (h - 1) < target.Height)) return false;
  px = static_cast<int32_t>(x);
  py = static_cast<int32_t>(y);
  return px == x && py == y;
}

// Pixel x + b of the row shows bit b of `bits`.
void GlyphBits(uint32_t* row, unsigned bits, uint32_t color) {
  while (bits != 0) {
    row[__builtin_ctz(bits)] = color;
    bits &= bits - 1;
  }
}

}  // namespace

uint16_t Font6Mask(unsigned char c, int r) { return Font6().Mask[c][r]; }

void DrawText16(Image& target, std::string_view text, double x, double y, uint32_t color) {
  int32_t px = 0, py = 0;
  for (unsigned char c : text) {
    if (WholeGlyphAt(target, x, y, 8, 16, px, py)) {
      for (int r = 0; r < 16; ++r) GlyphBits(target.Row(py + r) + px, kFont16[c][r], color);
      x += 8;
      continue;
    }
    for (int r = 0; r < 16; ++r) {
      // Drawn right to left: the pixel x + b shows bit b of the row byte.
      GlyphRow(target, x + 7, x, y + r, color, static_cast<uint16_t>(kFont16[c][r] * 256));
    }
    x += 8;
  }
}

void DrawText6(Image& target, std::string_view text, double x, double y, uint32_t color) {
  const Font6Table& font = Font6();
  int32_t px = 0, py = 0;
  for (unsigned char c : text) {
    if (WholeGlyphAt(target, x, y, 8, 8, px, py)) {
      // Pixel k from x shows mask bit 15 - k: the glyph byte read from its top bit.
      for (int r = 0; r < 8; ++r)
        GlyphBits(target.Row(py + r) + px, font.Reversed[c][r], color);
      x += 6;
      continue;
    }
    for (int r = 0; r < 8; ++r) GlyphRow(target, x, x + 7, y + r, color, font.Mask[c][r]);
    x += 6;
  }
}

}  // namespace velmora
