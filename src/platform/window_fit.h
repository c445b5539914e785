// Showing the 640 x 480 picture in a window of any size, centred, black around it, in one
// of two ways: the largest whole factor that fits (at least 1), or "fill", the largest
// size of the picture's shape. The pointer goes back the same way.
#pragma once

#include <cstdint>

namespace velmora {

enum class Scaling { Whole, Fill };

struct WindowFit {
  int32_t Scale = 1;           // whole window pixels per picture pixel (Whole); the
                               // prescale factor before smoothing (Fill)
  int32_t OffX = 0, OffY = 0;  // window pixel of the picture's top-left corner
  int32_t W = 0, H = 0;        // window pixels the picture covers
};

WindowFit FitPicture(int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH,
                     Scaling scaling = Scaling::Whole);

// The picture pixel under window pixel (wx, wy); false (and -1, -1) off the picture.
bool WindowToPicture(const WindowFit& fit, int32_t wx, int32_t wy, int32_t pictureW, int32_t pictureH,
                     int32_t& px, int32_t& py);

}  // namespace velmora
