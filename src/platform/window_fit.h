// Showing the 640 x 480 picture in a window of any size: the largest whole factor that
// fits (at least 1), centred, black around it. The pointer goes back the same way.
#pragma once

#include <cstdint>

namespace velmora {

struct WindowFit {
  int32_t Scale = 1;           // window pixels per picture pixel
  int32_t OffX = 0, OffY = 0;  // window pixel of the picture's top-left corner
};

WindowFit FitPicture(int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH);

// The picture pixel under window pixel (wx, wy); false (and -1, -1) off the picture.
bool WindowToPicture(const WindowFit& fit, int32_t wx, int32_t wy, int32_t pictureW, int32_t pictureH,
                     int32_t& px, int32_t& py);

}  // namespace velmora
