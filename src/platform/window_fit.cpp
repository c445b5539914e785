#include "platform/window_fit.h"

#include <algorithm>

namespace velmora {

namespace {

// Floor of a / b for b > 0, also for negative a.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

WindowFit FitPicture(int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH) {
  WindowFit f;
  if (pictureW <= 0 || pictureH <= 0) return f;
  f.Scale = std::max(1, std::min(windowW / pictureW, windowH / pictureH));
  // Halves rounded down; a window smaller than the picture crops it evenly on both sides.
  f.OffX = FloorDiv(windowW - f.Scale * pictureW, 2);
  f.OffY = FloorDiv(windowH - f.Scale * pictureH, 2);
  return f;
}

bool WindowToPicture(const WindowFit& fit, int32_t wx, int32_t wy, int32_t pictureW, int32_t pictureH,
                     int32_t& px, int32_t& py) {
  const int32_t s = std::max(fit.Scale, 1);
  px = FloorDiv(wx - fit.OffX, s);
  py = FloorDiv(wy - fit.OffY, s);
  if (px < 0 || py < 0 || px >= pictureW || py >= pictureH) {
    px = py = -1;
    return false;
  }
  return true;
}

}  // namespace velmora
