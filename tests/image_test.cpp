// Drawing primitives: style masks, rounding, clipping, boxes, circles, blits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/image.h"
#include "world/numeric.h"

namespace velmora {
namespace {

constexpr uint32_t kRed = 0xFF0000;

std::string RowBits(const Image& img, int y, int from, int to) {
  std::string s;
  for (int x = from; x <= to; ++x) s += GetPixel(img, x, y) == kRed ? '#' : '.';
  return s;
}

TEST(LineTest, StyleMaskCountsFromTheFirstEndPoint) {
  struct Case {
    double x1, x2;
    uint16_t style;
    const char* row;
  } cases[] = {
      {0, 15, 0x8000, "#..............."},
      {15, 0, 0x8000, "...............#"},  // the first end point takes bit 15
      {0, 15, 0xAAAA, "#.#.#.#.#.#.#.#."},
      {0, 19, 0xC000, "##..............##.."},  // wraps after 16 pixels
      {0, 15, 0xFFFF, "################"},
  };
  for (const Case& c : cases) {
    Image img(20, 1, 0);
    DrawLine(img, c.x1, 0, c.x2, 0, kRed, c.style);
    std::string want = c.row;
    EXPECT_EQ(RowBits(img, 0, 0, static_cast<int>(want.size()) - 1), want)
        << c.x1 << "->" << c.x2 << " style " << c.style;
  }
}

TEST(LineTest, ClippedLinesKeepTheirStylePhaseAndShape) {
  // A line that starts 3 pixels left of the image: pixel x = 0 is step 3 of the mask.
  Image img(8, 1, 0);
  DrawLine(img, -3, 0, 7, 0, kRed, 0x1000);  // only bit 12 set: step 3
  EXPECT_EQ(RowBits(img, 0, 0, 7), "#.......");

  // Diagonal through the image from far outside lands on the same pixels as its
  // in-image part drawn directly.
  Image far(50, 50, 0), near(50, 50, 0);
  DrawLine(far, -1000000, -1000000, 1000000, 1000000, kRed);
  DrawLine(near, 0, 0, 49, 49, kRed);
  EXPECT_EQ(far.Pixels, near.Pixels);
}

TEST(LineTest, ClippedAndUnclippedPathsDrawTheSamePixels) {
  // Lines drawn into a small image (clipped) and into a large one that holds them whole
  // (unclipped) agree on every pixel of the small image's area.
  uint32_t seed = 12345;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (int i = 0; i < 300; ++i) {
    int x1 = next(200) - 80, y1 = next(200) - 80, x2 = next(200) - 80, y2 = next(200) - 80;
    uint16_t style = static_cast<uint16_t>(next(65536));
    Image small(40, 30, 0), big(200, 200, 0);
    DrawLine(small, x1, y1, x2, y2, kRed, style);
    DrawLine(big, x1 + 80, y1 + 80, x2 + 80, y2 + 80, kRed, style);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(GetPixel(small, x, y), GetPixel(big, x + 80, y + 80))
            << x1 << "," << y1 << " -> " << x2 << "," << y2 << " at " << x << "," << y;
  }
}

TEST(LineTest, ExtremeEndPointsAreClippedWithoutOverflow) {
  Image img(10, 10, 0);
  const double big = std::numeric_limits<double>::max();
  DrawLine(img, -big, 5, big, 5, kRed);
  EXPECT_EQ(RowBits(img, 5, 0, 9), "##########");
  DrawLine(img, 2e9, -2e9, -2e9, 2e9, kRed);  // passes near the corner, must not hang
  DrawLine(img, std::nan(""), 0, 5, 5, kRed);
  SUCCEED();
}

// Pixel k = 0..n of a line written out directly: major = start + k * step, minor = start
// + floor((2 k d + n) / 2n) * step, for every major position inside the image.
void ReferenceLine(Image& img, double fx1, double fy1, double fx2, double fy2, uint16_t style) {
  const int64_t x1 = RoundHalfAway(fx1), y1 = RoundHalfAway(fy1);
  const int64_t x2 = RoundHalfAway(fx2), y2 = RoundHalfAway(fy2);
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy), d = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int64_t major0 = xMajor ? x1 : y1, minor0 = xMajor ? y1 : x1;
  const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1, minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  for (int64_t m = 0; m < (xMajor ? img.Width : img.Height); ++m) {
    const int64_t k = (m - major0) * majorStep;
    if (k < 0 || k > n || !((style >> (15 - (k & 15))) & 1)) continue;
    const __int128 off = n == 0 ? 0 : (static_cast<__int128>(2) * k * d + n) / (2 * static_cast<__int128>(n));
    const int64_t minor = minor0 + static_cast<int64_t>(off) * minorStep;
    const int64_t x = xMajor ? m : minor, y = xMajor ? minor : m;
    if (x >= 0 && y >= 0 && x < img.Width && y < img.Height) img.Row(static_cast<int32_t>(y))[x] = kRed;
  }
}

TEST(LineTest, EveryShapeMatchesTheLineWrittenOut) {
  // Random, horizontal, vertical, diagonal, single-point, half-pixel, far-reaching and
  // one- or two-pixel lines, solid and styled: the fast runs and the clipped walk draw what
  // the formula says.
  uint32_t seed = 777;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (int i = 0; i < 3000; ++i) {
    double x1 = next(160) - 50, y1 = next(140) - 50, x2 = next(160) - 50, y2 = next(140) - 50;
    switch (i % 8) {
      case 1: y2 = y1; break;
      case 2: x2 = x1; break;
      case 3: x2 = x1 + (y2 - y1) * (next(2) ? 1 : -1); break;
      case 4: x2 = x1, y2 = y1; break;
      case 5: x1 += 0.5, y1 -= 0.5, x2 -= 0.5, y2 += 0.5; break;
      case 6: x1 = next(2) ? -2e9 - next(1000) : 2e9 + next(1000); break;
      case 7: x2 = x1 + (next(5) - 2) * 0.4, y2 = y1 + (next(5) - 2) * 0.4; break;
      default: break;
    }
    const uint16_t style = next(2) ? 0xFFFF : static_cast<uint16_t>(next(65536));
    Image got(60, 40, 0), want(60, 40, 0);
    DrawLine(got, x1, y1, x2, y2, kRed, style);
    ReferenceLine(want, x1, y1, x2, y2, style);
    ASSERT_EQ(got.Pixels, want.Pixels) << x1 << "," << y1 << " -> " << x2 << "," << y2 << " style " << style;
  }
}

TEST(LineTest, PixelLinesMatchDrawLine) {
  // Inside, across the edges and wholly outside; every direction, points and runs.
  uint32_t seed = 4242;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (int i = 0; i < 3000; ++i) {
    const int spread = i % 2 ? 60 : 120;
    const int32_t x1 = next(spread) - (spread - 60) / 2, y1 = next(spread) - (spread - 60) / 2;
    int32_t x2 = next(spread) - (spread - 60) / 2, y2 = next(spread) - (spread - 60) / 2;
    if (i % 5 == 1) y2 = y1;
    if (i % 5 == 2) x2 = x1, y2 = y1;
    Image got(60, 60, 0), want(60, 60, 0);
    DrawLinePixels(got, x1, y1, x2, y2, kRed);
    DrawLine(want, x1, y1, x2, y2, kRed);
    ASSERT_EQ(got.Pixels, want.Pixels) << x1 << "," << y1 << " -> " << x2 << "," << y2;
  }
}

TEST(PixelTest, FractionalCoordinatesRoundHalfAwayFromZero) {
  Image img(4, 4, 0);
  SetPixel(img, 1.5, 2.5, kRed);   // -> (2, 3)
  SetPixel(img, 0.49, 0.5, kRed);  // -> (0, 1)
  SetPixel(img, -0.5, 0, kRed);    // -> (-1, 0): outside, dropped
  EXPECT_EQ(GetPixel(img, 2, 3), kRed);
  EXPECT_EQ(GetPixel(img, 0, 1), kRed);
  int set = 0;
  for (uint32_t p : img.Pixels) set += p == kRed;
  EXPECT_EQ(set, 2);
  EXPECT_EQ(GetPixel(img, -1, 0), 0u);
  EXPECT_EQ(GetPixel(img, 4, 0), 0u);
}

TEST(BoxTest, CornersAreInclusive) {
  Image img(8, 8, 0);
  FillBox(img, 5, 5, 3, 3, kRed);  // corners in any order
  EXPECT_EQ(RowBits(img, 3, 0, 7), "...###..");
  EXPECT_EQ(RowBits(img, 5, 0, 7), "...###..");
  EXPECT_EQ(RowBits(img, 6, 0, 7), "........");

  Image outline(8, 8, 0);
  DrawBox(outline, 1, 1, 4, 3, kRed);
  EXPECT_EQ(RowBits(outline, 1, 0, 7), ".####...");
  EXPECT_EQ(RowBits(outline, 2, 0, 7), ".#..#...");
  EXPECT_EQ(RowBits(outline, 3, 0, 7), ".####...");
}

TEST(CircleTest, RadiusZeroIsOnePixelAndDiscsAreSymmetric) {
  Image dot(5, 5, 0);
  FillCircle(dot, 2, 2, 0, kRed);
  DrawCircle(dot, 2, 2, 0, kRed);
  int set = 0;
  for (uint32_t p : dot.Pixels) set += p == kRed;
  EXPECT_EQ(set, 1);
  EXPECT_EQ(GetPixel(dot, 2, 2), kRed);

  Image disc(21, 21, 0);
  FillCircle(disc, 10, 10, 6, kRed);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      EXPECT_EQ(GetPixel(disc, x, y), GetPixel(disc, 20 - x, y));
      EXPECT_EQ(GetPixel(disc, x, y), GetPixel(disc, y, x));
    }
  EXPECT_EQ(RowBits(disc, 10, 0, 20), "....#############....");
}

TEST(CircleTest, OutlineIsTheDiscEdgeOnly) {
  Image ring(21, 21, 0), disc(21, 21, 0);
  DrawCircle(ring, 10, 10, 6, kRed);
  FillCircle(disc, 10, 10, 6, kRed);
  EXPECT_EQ(GetPixel(ring, 10, 10), 0u);
  EXPECT_EQ(GetPixel(ring, 4, 10), kRed);
  EXPECT_EQ(GetPixel(ring, 10, 16), kRed);
  for (size_t i = 0; i < ring.Pixels.size(); ++i) {
    if (ring.Pixels[i] == kRed) {
      EXPECT_EQ(disc.Pixels[i], kRed);
    }
  }
  // Huge circles far away cost nothing and draw nothing.
  DrawCircle(ring, 1e9, 1e9, 1e8, 0x00FF00);
  FillCircle(ring, -1e9, 5, 1e8, 0x00FF00);
  for (uint32_t p : ring.Pixels) EXPECT_NE(p, 0x00FF00u);
}

TEST(BlitTest, OpaqueBlitIsClipped) {
  Image dst(4, 4, 0), src(3, 3, kRed);
  Blit(dst, src, -1, 2);
  EXPECT_EQ(RowBits(dst, 2, 0, 3), "##..");
  EXPECT_EQ(RowBits(dst, 3, 0, 3), "##..");
  EXPECT_EQ(RowBits(dst, 1, 0, 3), "....");
}

TEST(BlitTest, AlphaFormulaAndTransparentColour) {
  struct Case {
    uint32_t dst, src;
    int alpha;
    uint32_t want;
  } cases[] = {
      {0x000000, 0xFFFFFF, 200, 0xC8C8C8},  // 0 + 201 * 255 / 256 = 200
      {0xFFFFFF, 0x000000, 0, 0xFFFFFF},    // 255 + (1 * -255) / 256 truncates to 255
      {0x102030, 0x405060, 255, 0x405060},  // a = 255 copies
      {0x808080, kTransparent, 200, 0x808080},  // skipped
      {0x000000, 0x800000, 127, 0x400000},  // 128 * 128 / 256 = 64
  };
  for (const Case& c : cases) {
    Image dst(1, 1, c.dst), src(1, 1, c.src);
    BlitAlpha(dst, src, 0, 0, c.alpha);
    EXPECT_EQ(GetPixel(dst, 0, 0), c.want) << std::hex << c.dst << " " << c.src;
  }
}

// A view of part of a picture draws what a picture of its own size would, in its place,
// and leaves every pixel outside its rectangle alone.
TEST(SubImageTest, DrawingIntoAViewEqualsDrawingApartAndCopying) {
  Image pattern(12, 9);
  for (int y = 0; y < pattern.Height; ++y)
    for (int x = 0; x < pattern.Width; ++x) pattern.Row(y)[x] = static_cast<uint32_t>(y * 40 + x);
  const struct {
    const char* name;
    std::function<void(Image&)> draw;
  } cases[] = {
      {"fill", [](Image& i) { Fill(i, kRed); }},
      {"pixel", [](Image& i) { SetPixel(i, 2.5, 3.4, kRed); }},
      {"line through", [](Image& i) { DrawLine(i, -50, -7, 60, 40, kRed, 0xF0F0); }},
      {"pixel line", [](Image& i) { DrawLinePixels(i, 0, 5, 10, 0, kRed); }},
      {"steep line", [](Image& i) { DrawLine(i, 3, -100, 4, 100, kRed); }},
      {"box", [](Image& i) { DrawBox(i, -1, 1, 30, 5, kRed); }},
      {"filled box", [](Image& i) { FillBox(i, -100, 2, 100, 3, kRed); }},
      {"circle", [](Image& i) { DrawCircle(i, 4, 4, 6, kRed); }},
      {"disc", [](Image& i) { FillCircle(i, 0, 0, 20, kRed); }},
      {"blit into", [&](Image& i) { Blit(i, pattern, -3, 2); }},
      {"blend into", [&](Image& i) { BlitAlpha(i, pattern, 1, -2, 100); }},
  };
  for (const auto& c : cases) {
    Image whole(20, 15, 0x0000FF), apart(10, 8, 0x0000FF);
    Image view = SubImage(whole, 4, 3, 10, 8);
    ASSERT_EQ(view.Width, 10);
    ASSERT_EQ(view.Height, 8);
    c.draw(view);
    c.draw(apart);
    Image want(20, 15, 0x0000FF);
    Blit(want, apart, 4, 3);
    EXPECT_EQ(whole.Pixels, want.Pixels) << c.name;
  }
  // Read back through a view: copying and blending from one.
  Image whole(20, 15, 0);
  Blit(whole, pattern, 0, 0);
  Image part(5, 4, 0), want(5, 4, 0), apart(5, 4);
  Blit(apart, pattern, -2, -1);
  Blit(part, SubImage(whole, 2, 1, 5, 4), 0, 0);
  Blit(want, apart, 0, 0);
  EXPECT_EQ(part.Pixels, want.Pixels);
}

TEST(SubImageTest, AViewIsClippedToThePictureItShows) {
  Image whole(20, 15, 0);
  const struct {
    int x, y, w, h, wantW, wantH;
  } cases[] = {
      {-3, -2, 10, 10, 7, 8}, {15, 10, 10, 10, 5, 5}, {0, 0, 20, 15, 20, 15},
      {20, 0, 5, 5, 0, 0},    {5, 5, -1, 4, 0, 0},    {-10, 0, 5, 5, 0, 0},
  };
  for (const auto& c : cases) {
    Image view = SubImage(whole, c.x, c.y, c.w, c.h);
    EXPECT_EQ(view.Width, c.wantW) << c.x << "," << c.y;
    EXPECT_EQ(view.Height, c.wantH) << c.x << "," << c.y;
    Fill(view, kRed);  // an empty view draws nothing
  }
  Image view = SubImage(whole, -3, -2, 10, 10);
  EXPECT_EQ(view.Row(0), whole.Row(0));  // the clipped corner is the picture's (0, 0)
  EXPECT_EQ(view.Span(), size_t{7 * 20 + 7});
}

}  // namespace
}  // namespace velmora
