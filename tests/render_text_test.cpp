// Text written row by row into the image draws what one styled line per glyph row draws,
// wherever the text lies: inside, half off any edge, at half-pixel positions.
#include <gtest/gtest.h>

#include <string>

#include "platform/image.h"
#include "render/text.h"

namespace velmora {

// Draws the same strings twice, once through DrawText6 and DrawText16 and once through the slow
// helpers below, and compares the images pixel by pixel. The helpers lay down one styled DrawLine
// per glyph row, so DrawLine's rounding and clipping set the expected result.
extern const uint8_t kFont16[256][16];

namespace {

void LinesText6(Image& img, const std::string& text, double x, double y, uint32_t color) {
  for (unsigned char c : text) {
    for (int r = 0; r < 8; ++r) DrawLine(img, x, y + r, x + 7, y + r, color, Font6Mask(c, r));
    x += 6;
  }
}

void LinesText16(Image& img, const std::string& text, double x, double y, uint32_t color) {
  for (unsigned char c : text) {
    // Runs from right to left, unlike the small font, with the row's byte moved into the high half
    // of the 16-bit mask; the largest, 255 * 256 = 65280, still fits.
    for (int r = 0; r < 16; ++r)
      DrawLine(img, x + 7, y + r, x, y + r, color, static_cast<uint16_t>(kFont16[c][r] * 256));
    x += 8;
  }
}

TEST(TextRowsTest, MatchOneStyledLinePerGlyphRow) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const double positions[] = {-1000, -40, -7.5, -3.5, -0.5, 0, 0.5, 2.49, 3.5, 9, 17, 29.5, 33, 1e12};
  for (const double x : positions) {
    for (const double y : positions) {
      Image got6(40, 30, 0), want6(40, 30, 0), got16(40, 30, 0), want16(40, 30, 0);
      for (size_t at = 0; at < all.size(); at += 8) {
        const std::string part = all.substr(at, 8);
        // Chunks start 0, 8 or 16 rows down and then overlap, so a colour of its own for each
        // chunk makes a wrong drawing order show.
        const double row = y + static_cast<double>(at % 24);
        DrawText6(got6, part, x, row, 0xFFFFFF - static_cast<uint32_t>(at));
        LinesText6(want6, part, x, row, 0xFFFFFF - static_cast<uint32_t>(at));
        DrawText16(got16, part, x, row, 0xFFFFFF - static_cast<uint32_t>(at));
        LinesText16(want16, part, x, row, 0xFFFFFF - static_cast<uint32_t>(at));
      }
      ASSERT_EQ(got6.Pixels, want6.Pixels) << "small font at " << x << "," << y;
      ASSERT_EQ(got16.Pixels, want16.Pixels) << "large font at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace velmora
