// The two bitmap fonts.
#include <gtest/gtest.h>

#include "platform/image.h"
#include "render/text.h"

namespace velmora {

extern const uint8_t kFont16[256][16];

namespace {

constexpr uint32_t kInk = 0xFFFFFF;

TEST(Font6Test, UnderscoreFillsRowSevenColumnsOneToSix) {
  Image img(20, 12, 0);
  DrawText6(img, "_", 5, 2, kInk);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(GetPixel(img, x, y), (y == 9 && x >= 6 && x <= 11) ? kInk : 0u) << x << "," << y;
}

TEST(Font6Test, GlyphsKeepToColumnsOneToSixAndAdvanceSix) {
  for (int c = 0; c < 256; ++c)
    for (int r = 0; r < 8; ++r) EXPECT_EQ(Font6Mask(static_cast<unsigned char>(c), r) & 0x81FF, 0) << c;
  EXPECT_EQ(Font6Mask(' ', 3), 0);
  Image one(20, 8, 0), two(20, 8, 0);
  DrawText6(one, "H", 6, 0, kInk);
  DrawText6(two, "HH", 0, 0, kInk);  // the second H starts 6 pixels on
  for (int y = 0; y < 8; ++y)
    for (int x = 6; x < 14; ++x) EXPECT_EQ(GetPixel(two, x, y), GetPixel(one, x, y));
}

TEST(FontTest, ClearBitsNeverPaint) {
  Image img(20, 20, 0x123456);
  DrawText6(img, "A", 0, 0, 0xFF0000);
  DrawText6(img, "A", 0, 0, 0x00FF00);
  DrawText16(img, "", 0, 0, 0x0000FF);  // empty text draws nothing
  int green = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      uint32_t p = GetPixel(img, x, y);
      EXPECT_TRUE(p == 0x123456 || p == 0x00FF00) << x << "," << y;
      green += p == 0x00FF00;
    }
  EXPECT_GT(green, 5);
}

TEST(Font16Test, PixelXPlusBShowsBitB) {
  Image img(40, 20, 0);
  for (int c : {int('A'), int('g'), 0xDB, 0x03}) {
    Fill(img, 0);
    DrawText16(img, std::string(1, static_cast<char>(c)), 3, 2, kInk);
    for (int r = 0; r < 16; ++r)
      for (int b = 0; b < 8; ++b)
        EXPECT_EQ(GetPixel(img, 3 + b, 2 + r) == kInk, ((kFont16[c][r] >> b) & 1) == 1)
            << int(c) << " row " << r << " bit " << b;
  }
}

TEST(Font16Test, CodesAbove127HaveGlyphsAndTextIsClipped) {
  int drawnHigh = 0;
  for (int c = 128; c < 256; ++c)
    for (int r = 0; r < 16; ++r) drawnHigh += kFont16[c][r] != 0;
  EXPECT_GT(drawnHigh, 500);
  Image img(10, 10, 0);
  DrawText16(img, "WWWWWW", -20, -8, kInk);  // partly outside: clipped, no crash
  SUCCEED();
}

}  // namespace
}  // namespace velmora
