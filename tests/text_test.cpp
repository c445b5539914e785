// The two bitmap fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

// Set pixels of a small-font glyph: columns 0..7 (bit 15 of the mask = column 0), rows 0..7.
struct GlyphBox {
  int Left = 8, Right = -1, Top = 8, Bottom = -1;
};

GlyphBox BoxOf(unsigned char c) {
  GlyphBox b;
  for (int r = 0; r < 8; ++r)
    for (int x = 0; x < 8; ++x)
      if (Font6Mask(c, r) & (0x8000 >> x)) {
        b.Left = std::min(b.Left, x);
        b.Right = std::max(b.Right, x);
        b.Top = std::min(b.Top, r);
        b.Bottom = std::max(b.Bottom, r);
      }
  return b;
}

TEST(Font6Test, CapitalsAndDigitsAreFiveBySevenInRowsZeroToSix) {
  // Every capital and digit fills columns 1..5 and rows 0..6, except these.
  struct Case {
    char C;
    int Left, Right, Bottom;
  } narrow[] = {{'I', 2, 4, 6}};
  for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    Case want{c, 1, 5, 6};
    for (const Case& n : narrow)
      if (n.C == c) want = n;
    GlyphBox b = BoxOf(static_cast<unsigned char>(c));
    EXPECT_EQ(b.Top, 0) << c;
    EXPECT_EQ(b.Bottom, want.Bottom) << c;
    EXPECT_EQ(b.Left, want.Left) << c;
    EXPECT_EQ(b.Right, want.Right) << c;
  }
  for (char c : std::string("gjpqy")) EXPECT_EQ(BoxOf(static_cast<unsigned char>(c)).Bottom, 7) << c;
  for (char c : std::string("acemnorsuvwxz")) EXPECT_EQ(BoxOf(static_cast<unsigned char>(c)).Bottom, 6) << c;
}

TEST(Font6Test, BlockAndLineGlyphsJoinTheirNeighbours) {
  // Three glyphs side by side and two lines of three stacked: the strokes run on
  // without a gap across the cell borders.
  auto tiled = [](unsigned char c) {
    Image img(20, 16, 0);
    const std::string row(3, static_cast<char>(c));
    DrawText6(img, row, 0, 0, kInk);
    DrawText6(img, row, 0, 8, kInk);
    return img;
  };
  struct Case {
    unsigned char C;
    bool Across;  // a row runs through all three cells
    int Row;      // which row (Across) or column of the middle cell (down)
  } cases[] = {{196, true, 3}, {205, true, 2}, {205, true, 4}, {219, true, 0},
               {219, true, 7}, {220, true, 7}, {223, true, 0}, {197, true, 3},
               {179, false, 9}, {186, false, 8}, {186, false, 10}, {219, false, 7},
               {219, false, 12}, {221, false, 7}, {222, false, 12}, {197, false, 9}};
  for (const Case& c : cases) {
    Image img = tiled(c.C);
    if (c.Across)
      for (int x = 1; x <= 18; ++x) EXPECT_EQ(GetPixel(img, x, c.Row), kInk) << int(c.C) << " x " << x;
    else
      for (int y = 0; y < 16; ++y) EXPECT_EQ(GetPixel(img, c.Row, y), kInk) << int(c.C) << " y " << y;
  }
  // Corners close: the outer double line of a corner meets both of its edges.
  EXPECT_EQ(Font6Mask(201, 2) & 0x7E00, 0x3E00);  // top of "╔" from column 2 to 6
  EXPECT_EQ(Font6Mask(187, 2) & 0x7E00, 0x7800);  // top of "╗" from column 1 to 4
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
