// The picture in a window of any size: whole factors, centred, and the pointer mapped back.
#include <gtest/gtest.h>

#include "platform/window_fit.h"

namespace velmora {
namespace {

TEST(WindowFitTest, LargestWholeFactorCentred) {
  const struct {
    int32_t w, h, scale, offX, offY;
  } cases[] = {
      {640, 480, 1, 0, 0},    {1279, 959, 1, 319, 239}, {1400, 1000, 2, 60, 20},
      {1920, 1440, 3, 0, 0},  {2000, 1500, 3, 40, 30},  {3000, 1440, 3, 540, 0},
      {600, 400, 1, -20, -40},  // smaller than the picture: factor 1, cropped evenly
  };
  for (const auto& c : cases) {
    const WindowFit f = FitPicture(c.w, c.h, 640, 480);
    EXPECT_EQ(f.Scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(f.OffX, c.offX) << c.w << "x" << c.h;
    EXPECT_EQ(f.OffY, c.offY) << c.w << "x" << c.h;
  }
}

TEST(WindowFitTest, WindowPixelsMapToTheSamePicturePixelsAtFactorsOneTwoThree) {
  for (const auto& [w, h] : {std::pair{640, 480}, {1400, 1000}, {2000, 1500}}) {
    const WindowFit f = FitPicture(w, h, 640, 480);
    for (const auto& [px, py] : {std::pair{0, 0}, {1, 1}, {239, 239}, {480, 0}, {639, 479}}) {
      // Every window pixel of a picture pixel's block maps back to it.
      for (const int32_t dx : {0, f.Scale - 1}) {
        int32_t x = -5, y = -5;
        ASSERT_TRUE(WindowToPicture(f, f.OffX + px * f.Scale + dx, f.OffY + py * f.Scale + dx, 640, 480, x, y));
        EXPECT_EQ(x, px) << w << " " << dx;
        EXPECT_EQ(y, py) << w << " " << dx;
      }
    }
    // The border around the picture is outside it.
    for (const auto& [bx, by] : {std::pair{f.OffX - 1, f.OffY}, {f.OffX, f.OffY - 1},
                                {f.OffX + 640 * f.Scale, f.OffY}, {f.OffX, f.OffY + 480 * f.Scale}}) {
      int32_t x = 0, y = 0;
      EXPECT_FALSE(WindowToPicture(f, bx, by, 640, 480, x, y)) << w << ": " << bx << "," << by;
      EXPECT_EQ(x, -1);
    }
  }
  // A cropped window: its corner shows picture pixel (20, 40).
  int32_t x = 0, y = 0;
  EXPECT_TRUE(WindowToPicture(FitPicture(600, 400, 640, 480), 0, 0, 640, 480, x, y));
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 40);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Fill: the largest size of the picture's shape, centred; the prescale is the smallest
// whole factor that reaches it, so the smoothing only shrinks.
TEST(WindowFitTest, FillTakesTheLargestSizeOfThePicturesShape) {
  const struct {
    int32_t w, h, fitW, fitH, offX, offY, prescale;
  } cases[] = {
      {640, 480, 640, 480, 0, 0, 1},       {1920, 1080, 1440, 1080, 240, 0, 3},
      {1366, 768, 1024, 768, 171, 0, 2},   {800, 1000, 800, 600, 0, 200, 2},
      {1280, 960, 1280, 960, 0, 0, 2},     {1281, 961, 1281, 960, 0, 0, 3},
  };
  for (const auto& c : cases) {
    const WindowFit f = FitPicture(c.w, c.h, 640, 480, Scaling::Fill);
    EXPECT_EQ(f.W, c.fitW) << c.w << "x" << c.h;
    EXPECT_EQ(f.H, c.fitH) << c.w << "x" << c.h;
    EXPECT_EQ(f.OffX, c.offX) << c.w << "x" << c.h;
    EXPECT_EQ(f.OffY, c.offY) << c.w << "x" << c.h;
    EXPECT_EQ(f.Scale, c.prescale) << c.w << "x" << c.h;
  }
}

TEST(WindowFitTest, FillMapsThePointerToThePixelShownUnderIt) {
  // 1366 x 768: 1.6 window pixels per picture pixel from x = 171.
  const WindowFit f = FitPicture(1366, 768, 640, 480, Scaling::Fill);
  const struct {
    int32_t wx, wy, px, py;
  } cases[] = {{171, 0, 0, 0}, {172, 1, 0, 0}, {173, 2, 1, 1}, {171 + 1023, 767, 639, 479},
               {171 + 800, 384, 500, 240}, {171 + 801, 385, 500, 240}, {171 + 802, 386, 501, 241}};
  for (const auto& c : cases) {
    int32_t x = -5, y = -5;
    EXPECT_TRUE(WindowToPicture(f, c.wx, c.wy, 640, 480, x, y)) << c.wx;
    EXPECT_EQ(x, c.px) << c.wx;
    EXPECT_EQ(y, c.py) << c.wy;
  }
  for (const auto& [x, y] : {std::pair{170, 0}, {171 + 1024, 0}}) {
    int32_t px = 0, py = 0;
    EXPECT_FALSE(WindowToPicture(f, x, y, 640, 480, px, py)) << x;
  }
}

}  // namespace
}  // namespace velmora
