#include "platform/window_fit.h"

#include <algorithm>

namespace velmora {

namespace {

// Floor of a / b for b > 0, also for negative a.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

WindowFit FitPicture(int32_t windowW, int32_t windowH, int32_t pictureW, int32_t pictureH, Scaling scaling) {
  WindowFit f;
  if (pictureW <= 0 || pictureH <= 0) return f;
  if (scaling == Scaling::Fill && windowW > 0 && windowH > 0) {
    // The side that limits decides; the other follows the picture's shape, rounded down.
    if (int64_t{windowW} * pictureH <= int64_t{windowH} * pictureW) {
      f.W = windowW;
      f.H = static_cast<int32_t>(int64_t{windowW} * pictureH / pictureW);
    } else {
      f.H = windowH;
      f.W = static_cast<int32_t>(int64_t{windowH} * pictureW / pictureH);
    }
    // Whole prescale to at least the final size, so the smoothing only ever shrinks and
    // blends nothing but the edges of the picture's pixels.
    f.Scale = std::max<int32_t>(1, static_cast<int32_t>(std::max(FloorDiv(f.W + pictureW - 1, pictureW),
                                                                 FloorDiv(f.H + pictureH - 1, pictureH))));
  } else {
    f.Scale = std::max(1, std::min(windowW / pictureW, windowH / pictureH));
    f.W = f.Scale * pictureW;
    f.H = f.Scale * pictureH;
  }
  // Halves rounded down; a window smaller than the picture crops it evenly on both sides.
  f.OffX = static_cast<int32_t>(FloorDiv(int64_t{windowW} - f.W, 2));
  f.OffY = static_cast<int32_t>(FloorDiv(int64_t{windowH} - f.H, 2));
  return f;
}

bool WindowToPicture(const WindowFit& fit, int32_t wx, int32_t wy, int32_t pictureW, int32_t pictureH,
                     int32_t& px, int32_t& py) {
  const int64_t w = std::max(fit.W, 1), h = std::max(fit.H, 1);
  px = static_cast<int32_t>(FloorDiv((int64_t{wx} - fit.OffX) * pictureW, w));
  py = static_cast<int32_t>(FloorDiv((int64_t{wy} - fit.OffY) * pictureH, h));
  if (px < 0 || py < 0 || px >= pictureW || py >= pictureH) {
    px = py = -1;
    return false;
  }
  return true;
}

}  // namespace velmora
