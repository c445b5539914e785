// Software drawing primitives. Every routine clips to the image before it loops, so the
// cost follows what is visible, not how far away the end points lie.
//
// [SECTION] Image and pixels
// [SECTION] Lines (styled, clipped Bresenham)
// [SECTION] Boxes
// [SECTION] Circles and discs
// [SECTION] Blits
#include "platform/image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/numeric.h"

namespace velmora {

// [SECTION] Image and pixels

Image::Image(int32_t w, int32_t h, uint32_t fill)
    : Width(std::max(w, 0)),
      Height(std::max(h, 0)),
      Pitch(std::max(w, 0) * 4),
      Pixels(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), fill) {}

Image SubImage(Image& whole, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{x} + std::max(w, 0), whole.Width);
  const int64_t y1 = std::min<int64_t>(int64_t{y} + std::max(h, 0), whole.Height);
  Image view;
  if (x0 >= x1 || y0 >= y1) return view;
  view.Width = static_cast<int32_t>(x1 - x0);
  view.Height = static_cast<int32_t>(y1 - y0);
  view.Pitch = whole.Pitch;
  view.view_ = whole.Row(static_cast<int32_t>(y0)) + x0;
  return view;
}

void Fill(Image& img, uint32_t color) {
  if (!img.IsView()) {
    std::fill(img.Pixels.begin(), img.Pixels.end(), color);
    return;
  }
  for (int32_t y = 0; y < img.Height; ++y) std::fill_n(img.Row(y), img.Width, color);
}

void SetPixel(Image& img, double x, double y, uint32_t color) {
  int32_t px = RoundHalfAway(x), py = RoundHalfAway(y);
  if (img.Contains(px, py)) img.Row(py)[px] = color;
}

uint32_t GetPixel(const Image& img, int32_t x, int32_t y) {
  return img.Contains(x, y) ? img.Row(y)[x] : 0;
}

// Fills row y from x1 to x2 (inclusive, any order), clipped.
static void Span(Image& img, int64_t x1, int64_t x2, int64_t y, uint32_t color) {
  if (y < 0 || y >= img.Height) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max<int64_t>(x1, 0);
  x2 = std::min<int64_t>(x2, img.Width - 1);
  if (x1 > x2) return;
  uint32_t* row = img.Row(static_cast<int32_t>(y));
  std::fill(row + x1, row + x2 + 1, color);
}

// [SECTION] Lines
//
// Pixel k (k = 0 .. n, n = the longer axis difference) of the line from (x1, y1) lies at
// major = start + k * step and minor = start + floor((2 k d + n) / (2 n)) * step, where d is
// the shorter difference: Bresenham's line, written in closed form so that the steps
// inside the image can be found without walking the ones outside.

namespace {

struct LineSetup {
  int64_t n = 0;        // steps along the major axis
  int64_t d = 0;        // extent along the minor axis (>= 0)
  int64_t major0 = 0, minor0 = 0;
  int64_t majorStep = 1, minorStep = 1;
  int64_t majorLimit = 0, minorLimit = 0;  // image size along each axis
  bool xMajor = true;
};

// Below this many steps 2 k d + n fits in 64 bits (d <= n, k <= n).
constexpr int64_t kNarrowSteps = int64_t{1} << 30;

int64_t MinorOffset(const LineSetup& s, int64_t k) {
  if (s.n == 0) return 0;
  if (s.n < kNarrowSteps) return (2 * k * s.d + s.n) / (2 * s.n);
  // 128-bit: end points may lie anywhere in the int32 range.
  __int128 num = static_cast<__int128>(2) * k * s.d + s.n;
  return static_cast<int64_t>(num / (2 * static_cast<__int128>(s.n)));
}

// (2 k d + n) mod 2n: the Bresenham remainder at step k.
int64_t MinorRemainder(const LineSetup& s, int64_t k) {
  if (s.n == 0) return 0;
  if (s.n < kNarrowSteps) return (2 * k * s.d + s.n) % (2 * s.n);
  return static_cast<int64_t>((static_cast<__int128>(2) * k * s.d + s.n) % (2 * static_cast<__int128>(s.n)));
}

// Pixels k = lo..hi of the line: offset `at` is pixel lo; each step moves `majorDelta`
// and, when the remainder passes 2n, `minorDelta` as well. kSolid skips the mask test.
template <bool kSolid>
void WalkLine(uint32_t* base, int64_t at, int64_t lo, int64_t hi, int64_t rem, int64_t twoD, int64_t twoN,
              int64_t majorDelta, int64_t minorDelta, uint32_t color, uint16_t style) {
  for (int64_t k = lo; k <= hi; ++k) {
    if (kSolid || ((style >> (15 - (k & 15))) & 1)) base[at] = color;
    at += majorDelta;
    rem += twoD;
    if (rem >= twoN) {
      rem -= twoN;
      at += minorDelta;
    }
  }
}

// Smallest k in [lo, hi] with pred(k) true, for a predicate false-then-true; hi + 1 if none.
template <typename Pred>
int64_t FirstTrue(int64_t lo, int64_t hi, Pred pred) {
  int64_t result = hi + 1;
  while (lo <= hi) {
    int64_t mid = lo + (hi - lo) / 2;
    if (pred(mid)) {
      result = mid;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return result;
}

// The k range whose pixels lie inside the image along one axis, for a coordinate that
// moves monotonically with k (pos(k) = start + off(k) * step).
template <typename Pos>
void ClipRange(int64_t& lo, int64_t& hi, int64_t limit, int64_t step, Pos pos) {
  if (lo > hi) return;
  if (step > 0) {
    lo = FirstTrue(lo, hi, [&](int64_t k) { return pos(k) >= 0; });
    hi = FirstTrue(lo, hi, [&](int64_t k) { return pos(k) >= limit; }) - 1;
  } else {
    lo = FirstTrue(lo, hi, [&](int64_t k) { return pos(k) < limit; });
    hi = FirstTrue(lo, hi, [&](int64_t k) { return pos(k) < 0; }) - 1;
  }
}

}  // namespace

void DrawLine(Image& img, double fx1, double fy1, double fx2, double fy2, uint32_t color,
              uint16_t style) {
  if (style == 0) return;
  const int64_t x1 = RoundHalfAway(fx1), y1 = RoundHalfAway(fy1);
  const int64_t x2 = RoundHalfAway(fx2), y2 = RoundHalfAway(fy2);
  if (img.Width <= 0 || img.Height <= 0) return;
  // Whole line on one side of the image: nothing to do.
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= img.Width && x2 >= img.Width) ||
      (y1 >= img.Height && y2 >= img.Height))
    return;
  const bool inside = x1 >= 0 && y1 >= 0 && x2 >= 0 && y2 >= 0 && x1 < img.Width &&
                      x2 < img.Width && y1 < img.Height && y2 < img.Height;
  // A solid line of one or two pixels inside the image (a model seen from afar): its ends
  // are its pixels.
  if (inside && style == 0xFFFF && std::llabs(x2 - x1) <= 1 && std::llabs(y2 - y1) <= 1) {
    img.Row(static_cast<int32_t>(y1))[x1] = color;
    img.Row(static_cast<int32_t>(y2))[x2] = color;
    return;
  }

  LineSetup s;
  const int64_t dx = x2 - x1, dy = y2 - y1;
  s.xMajor = std::llabs(dx) >= std::llabs(dy);
  if (s.xMajor) {
    s.n = std::llabs(dx), s.d = std::llabs(dy);
    s.major0 = x1, s.minor0 = y1;
    s.majorStep = dx < 0 ? -1 : 1, s.minorStep = dy < 0 ? -1 : 1;
    s.majorLimit = img.Width, s.minorLimit = img.Height;
  } else {
    s.n = std::llabs(dy), s.d = std::llabs(dx);
    s.major0 = y1, s.minor0 = x1;
    s.majorStep = dy < 0 ? -1 : 1, s.minorStep = dx < 0 ? -1 : 1;
    s.majorLimit = img.Height, s.minorLimit = img.Width;
  }

  int64_t lo = 0, hi = s.n;
  if (!inside) {
    // Major axis: major0 + k * step inside 0 .. limit - 1, solved directly.
    if (s.majorStep > 0) {
      lo = std::max(lo, -s.major0);
      hi = std::min(hi, s.majorLimit - 1 - s.major0);
    } else {
      lo = std::max(lo, s.major0 - (s.majorLimit - 1));
      hi = std::min(hi, s.major0);
    }
    ClipRange(lo, hi, s.minorLimit, s.minorStep,
              [&](int64_t k) { return s.minor0 + MinorOffset(s, k) * s.minorStep; });
    if (lo > hi) return;
  }

  // Walk k = lo..hi incrementally: the minor offset is floor(r / 2n) with r = 2kd + n,
  // kept as a quotient and a remainder (2d <= 2n, so it rises by at most one a step).
  const int64_t twoN = 2 * std::max<int64_t>(s.n, 1);
  // At k = 0 the quotient is 0 and the remainder n.
  const int64_t minor = s.minor0 + (lo == 0 ? 0 : MinorOffset(s, lo)) * s.minorStep;
  const int64_t major = s.major0 + lo * s.majorStep;
  const int64_t pitch = img.Pitch / 4;
  const int64_t x = s.xMajor ? major : minor, y = s.xMajor ? minor : major;
  const int64_t majorDelta = s.xMajor ? s.majorStep : s.majorStep * pitch;
  const int64_t minorDelta = s.xMajor ? s.minorStep * pitch : s.minorStep;
  uint32_t* base = img.Data();
  const bool solid = style == 0xFFFF;
  if (solid && s.d == 0 && s.xMajor) {  // solid horizontal run
    const int64_t left = std::min(x, x + (hi - lo) * s.majorStep);
    uint32_t* row = base + y * pitch;
    std::fill(row + left, row + left + (hi - lo) + 1, color);
    return;
  }
  const int64_t rem = lo == 0 ? s.n : MinorRemainder(s, lo);
  if (solid)
    WalkLine<true>(base, y * pitch + x, lo, hi, rem, 2 * s.d, twoN, majorDelta, minorDelta, color, style);
  else
    WalkLine<false>(base, y * pitch + x, lo, hi, rem, 2 * s.d, twoN, majorDelta, minorDelta, color, style);
}

void DrawLinePixels(Image& img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  if (!img.Contains(x1, y1) || !img.Contains(x2, y2)) {
    DrawLine(img, x1, y1, x2, y2, color);
    return;
  }
  // DrawLine's walk from k = 0, where the remainder is n.
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
  const int64_t d = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int64_t pitch = img.Pitch / 4;
  const int64_t stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -pitch : pitch;
  WalkLine<true>(img.Data(), y1 * pitch + x1, 0, n, n, 2 * d, 2 * std::max<int64_t>(n, 1),
                 xMajor ? stepX : stepY, xMajor ? stepY : stepX, color, 0xFFFF);
}

// [SECTION] Boxes

void DrawBox(Image& img, double x1, double y1, double x2, double y2, uint32_t color) {
  DrawLine(img, x1, y1, x2, y1, color);
  DrawLine(img, x2, y1, x2, y2, color);
  DrawLine(img, x2, y2, x1, y2, color);
  DrawLine(img, x1, y2, x1, y1, color);
}

void FillBox(Image& img, double fx1, double fy1, double fx2, double fy2, uint32_t color) {
  int64_t x1 = RoundHalfAway(fx1), y1 = RoundHalfAway(fy1);
  int64_t x2 = RoundHalfAway(fx2), y2 = RoundHalfAway(fy2);
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max<int64_t>(y1, 0);
  y2 = std::min<int64_t>(y2, img.Height - 1);
  for (int64_t y = y1; y <= y2; ++y) Span(img, x1, x2, y, color);
}

// [SECTION] Circles and discs
//
// A disc of integer radius R holds the pixels (dx, dy) with |dy| <= R and
// |dx| <= HalfWidth(dy) = floor(sqrt((R + 0.5)^2 - dy^2)). The outline is the set of disc
// pixels that have a 4-neighbour outside the disc. Both are drawn row by row, only for
// the rows inside the image.

namespace {

int64_t HalfWidth(int64_t r, int64_t dy) {
  if (dy < -r || dy > r) return -1;
  double rr = (static_cast<double>(r) + 0.5) * (static_cast<double>(r) + 0.5);
  // The root is >= 0 (|dy| <= r < r + 0.5), so truncation is the floor.
  return static_cast<int64_t>(std::sqrt(rr - static_cast<double>(dy) * dy));
}

template <typename RowFn>
void ForCircleRows(const Image& img, double cx, double cy, double radius, RowFn row) {
  const int64_t x = RoundHalfAway(cx), y = RoundHalfAway(cy);
  const int64_t r = std::max<int64_t>(RoundHalfAway(radius), 0);
  if (x + r < 0 || x - r >= img.Width || y + r < 0 || y - r >= img.Height) return;
  const int64_t top = std::max<int64_t>(-r, -y);
  const int64_t bottom = std::min<int64_t>(r, img.Height - 1 - y);
  for (int64_t dy = top; dy <= bottom; ++dy) row(x, y + dy, r, dy);
}

}  // namespace

void FillCircle(Image& img, double cx, double cy, double radius, uint32_t color) {
  ForCircleRows(img, cx, cy, radius, [&](int64_t x, int64_t y, int64_t r, int64_t dy) {
    int64_t w = HalfWidth(r, dy);
    Span(img, x - w, x + w, y, color);
  });
}

void DrawCircle(Image& img, double cx, double cy, double radius, uint32_t color) {
  ForCircleRows(img, cx, cy, radius, [&](int64_t x, int64_t y, int64_t r, int64_t dy) {
    int64_t w = HalfWidth(r, dy);
    int64_t inner = std::min({w - 1, HalfWidth(r, dy - 1), HalfWidth(r, dy + 1)});
    // Pixels with inner < |dx| <= w lie on the outline.
    if (inner < 0) {
      Span(img, x - w, x + w, y, color);
    } else {
      Span(img, x - w, x - inner - 1, y, color);
      Span(img, x + inner + 1, x + w, y, color);
    }
  });
}

// [SECTION] Blits

namespace {

// Calls fn(dstRow, srcRow, count) for each row of the overlap of src placed at (x, y).
template <typename RowFn>
void ForOverlapRows(Image& dst, const Image& src, int32_t x, int32_t y, RowFn fn) {
  const int64_t sx0 = std::max<int64_t>(0, -static_cast<int64_t>(x));
  const int64_t sy0 = std::max<int64_t>(0, -static_cast<int64_t>(y));
  const int64_t sx1 = std::min<int64_t>(src.Width, static_cast<int64_t>(dst.Width) - x);
  const int64_t sy1 = std::min<int64_t>(src.Height, static_cast<int64_t>(dst.Height) - y);
  if (sx0 >= sx1) return;
  for (int64_t sy = sy0; sy < sy1; ++sy) {
    fn(dst.Row(static_cast<int32_t>(sy + y)) + sx0 + x, src.Row(static_cast<int32_t>(sy)) + sx0,
       sx1 - sx0);
  }
}

uint32_t BlendChannel(uint32_t dst, uint32_t src, int32_t a, int shift) {
  int32_t d = static_cast<int32_t>((dst >> shift) & 255);
  int32_t s = static_cast<int32_t>((src >> shift) & 255);
  return static_cast<uint32_t>(d + ((a + 1) * (s - d)) / 256) << shift;
}

}  // namespace

void Blit(Image& dst, const Image& src, int32_t x, int32_t y) {
  ForOverlapRows(dst, src, x, y, [](uint32_t* d, const uint32_t* s, int64_t n) {
    std::copy(s, s + n, d);
  });
}

void BlitAlpha(Image& dst, const Image& src, int32_t x, int32_t y, int32_t alpha) {
  const int32_t a = std::clamp(alpha, 0, 255);
  ForOverlapRows(dst, src, x, y, [a](uint32_t* d, const uint32_t* s, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
      if (s[i] == kTransparent) continue;
      d[i] = BlendChannel(d[i], s[i], a, 16) | BlendChannel(d[i], s[i], a, 8) |
             BlendChannel(d[i], s[i], a, 0);
    }
  });
}

}  // namespace velmora
