#include "render/grid.h"

#include <cassert>

namespace velmora {

namespace {

// Remainder in 0 .. d - 1, also for negative a.
int64_t FloorMod(int64_t a, int64_t d) {
  const int64_t r = a % d;
  return r < 0 ? r + d : r;
}

enum class GridMark { Pixel, PixelRing, Block };

struct GridLevel {
  int64_t Spacing;
  GridMark Mark;
  uint32_t Color;
};

// Smallest integer >= a / d, for d > 0.
int64_t CeilDiv(int64_t a, int64_t d) { return a / d + (a % d > 0 ? 1 : 0); }

// Pixels 0..size (inclusive) whose span of Scale world units holds a grid line: pixel p
// holds one when (p - off) * scale mod spacing < scale, i.e. a multiple M of spacing with
// p - off = ceil(M / scale). The multiples are walked directly when they are sparse.
void GridLines(int32_t size, int32_t off, int64_t scale, int64_t spacing, std::vector<int32_t>& out) {
  out.clear();
  if (spacing <= scale) {
    for (int32_t p = 0; p <= size; ++p)
      if (FloorMod((static_cast<int64_t>(p) - off) * scale, spacing) < scale) out.push_back(p);
    return;
  }
  // p = 0 needs M > (-off - 1) * scale; the first such multiple, then one line per multiple.
  const int64_t low = (-static_cast<int64_t>(off) - 1) * scale;
  for (int64_t m = (low - FloorMod(low, spacing)) + spacing;; m += spacing) {
    const int64_t p = off + CeilDiv(m, scale);
    if (p > size) break;
    out.push_back(static_cast<int32_t>(p));
  }
}

void DrawGridLevel(Image& target, const View& v, const GridLevel& level, std::vector<int32_t>& cols,
                   std::vector<int32_t>& rows) {
  GridLines(v.SizeX, v.OffX, v.Scale, level.Spacing, cols);
  if (cols.empty()) return;
  GridLines(v.SizeY, v.OffY, v.Scale, level.Spacing, rows);
  for (const int32_t px : cols) {
    for (const int32_t py : rows) {
      if (level.Mark != GridMark::Block && target.Contains(px, py)) target.Row(py)[px] = level.Color;
      if (level.Mark == GridMark::PixelRing) DrawBox(target, px - 1, py - 1, px + 1, py + 1, 0x80C0FF);
      if (level.Mark == GridMark::Block) FillBox(target, px - 1, py - 1, px + 1, py + 1, level.Color);
    }
  }
}

}  // namespace

void DrawGrid(Image& target, const View& v, std::vector<int32_t>& cols, std::vector<int32_t>& rows) {
  assert(v.Scale > 0);
  if (v.Scale <= 0) return;
  if (v.Scale <= 100) DrawGridLevel(target, v, {1000, GridMark::Pixel, 0x00FFFF}, cols, rows);
  if (v.Scale < 1000) {
    const GridMark m = v.Scale < 250 ? GridMark::PixelRing : GridMark::Pixel;
    DrawGridLevel(target, v, {10000, m, 0x8080FF}, cols, rows);
  }
  if (v.Scale < 10000) DrawGridLevel(target, v, {100000, GridMark::Pixel, 0xFFFF80}, cols, rows);
  if (v.Scale < 100000) DrawGridLevel(target, v, {1000000, GridMark::Block, 0x808080}, cols, rows);
  if (v.Scale < 1000000) DrawGridLevel(target, v, {10000000, GridMark::Block, 0xFFFF80}, cols, rows);
}

void DrawGrid(Image& target, const View& v) {
  std::vector<int32_t> cols, rows;
  DrawGrid(target, v, cols, rows);
}

}  // namespace velmora
