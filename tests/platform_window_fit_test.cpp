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
