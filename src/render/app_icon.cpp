#include "render/app_icon.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int32_t kGrid = 48;     // the drawing's units across the icon
constexpr int32_t kSamples = 4;   // drawn pixels per icon pixel, each way

constexpr uint32_t kPlate = 0x58B4E8, kPlateEdge = 0x1D5E8C;
constexpr uint32_t kBody = 0xD0302A, kCab = 0xA01C18, kBlack = 0x1E1E1E;
constexpr uint32_t kWindow = 0xFFE28A, kRail = 0x5A5A5A, kSleeper = 0x8A5A2E, kHub = 0xC8C8C8;

// Drawing in grid units on a picture of `scale` pixels per unit.
struct Pen {
  Image& img;
  double scale;
  void Box(double x1, double y1, double x2, double y2, uint32_t c) const {
    FillBox(img, x1 * scale, y1 * scale, x2 * scale - 1, y2 * scale - 1, c);
  }
  void Disc(double cx, double cy, double r, uint32_t c) const { FillCircle(img, cx * scale, cy * scale, r * scale, c); }
  // A box with round corners of radius r.
  void RoundBox(double x1, double y1, double x2, double y2, double r, uint32_t c) const {
    Box(x1 + r, y1, x2 - r, y2, c);
    Box(x1, y1 + r, x2, y2 - r, c);
    for (double cx : {x1 + r, x2 - r})
      for (double cy : {y1 + r, y2 - r}) Disc(cx, cy, r, c);
  }
};

void DrawLocomotive(const Pen& p) {
  p.RoundBox(1, 1, 47, 47, 10, kPlateEdge);
  p.RoundBox(3, 3, 45, 45, 8, kPlate);
  // Track: sleepers under one bold rail.
  for (int x = 6; x < 42; x += 7) p.Box(x, 39, x + 4, 43, kSleeper);
  p.Box(4, 37, 44, 40, kRail);
  // Boiler, smokebox front, chimney, cab with its window and roof.
  p.Box(8, 19, 30, 32, kBody);
  p.Box(6, 21, 9, 32, kBlack);
  p.Box(11, 11, 16, 19, kBlack);
  p.Box(29, 13, 41, 32, kCab);
  p.Box(32, 16, 38, 22, kWindow);
  p.Box(27, 10, 43, 14, kBlack);
  p.Box(5, 30, 42, 33, kBlack);  // running board
  // Wheels standing on the rail.
  for (double x : {14.0, 24.0, 35.0}) {
    p.Disc(x, 33, 4.5, kBlack);
    p.Disc(x, 33, 1.5, kHub);
  }
}

}  // namespace

Image DrawAppIcon(int32_t size) {
  size = std::max(size, 1);
  const int32_t big = size * kSamples;
  Image art(big, big, kTransparent);
  DrawLocomotive(Pen{art, static_cast<double>(big) / kGrid});
  // Each icon pixel: the average colour of its drawn samples, alpha their coverage.
  Image icon(size, size, 0);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int32_t sy = 0; sy < kSamples; ++sy) {
        const uint32_t* row = art.Row(y * kSamples + sy) + x * kSamples;
        for (int32_t sx = 0; sx < kSamples; ++sx) {
          if (row[sx] == kTransparent) continue;
          r += row[sx] >> 16 & 0xFF;
          g += row[sx] >> 8 & 0xFF;
          b += row[sx] & 0xFF;
          ++n;
        }
      }
      if (n == 0) continue;
      const uint32_t alpha = n * 255 / (kSamples * kSamples);
      icon.Row(y)[x] = alpha << 24 | (r / n) << 16 | (g / n) << 8 | (b / n);
    }
  }
  return icon;
}

}  // namespace velmora
