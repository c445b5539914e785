#include "render/patchwork.h"

#include <algorithm>
#include <cmath>

#include "world/view.h"

namespace velmora {

void BuildGround(Control& g, Random& rng) {
  constexpr int32_t kCols = 200, kRows = 150, kSize = 100000;
  g.Ground.clear();
  g.Ground.reserve(kCols * kRows);
  g.GroundLayout = GroundGrid{990000000, 992500000, kSize, kCols, kRows};
  for (int32_t i = 0; i < kCols; ++i) {
    for (int32_t j = 0; j < kRows; ++j) {
      GroundPatch p;
      p.X1 = g.GroundLayout.X0 + kSize * i;
      p.Y1 = g.GroundLayout.Y0 + kSize * j;
      p.X2 = p.X1 + kSize;
      p.Y2 = p.Y1 + kSize;
      const auto red = static_cast<uint32_t>(30 + std::floor(10 * rng.Uniform()));
      const auto green = static_cast<uint32_t>(60 + std::floor(50 * rng.Uniform()));
      const auto blue = static_cast<uint32_t>(30 + std::floor(20 * rng.Uniform()));
      p.Color = red << 16 | green << 8 | blue;
      g.Ground.push_back(p);
    }
  }
}

namespace {

// The view's world spans, as BoxVisible tests them.
struct ViewSpans {
  int64_t ax, bx, ay, by;
  explicit ViewSpans(const View& v) {
    const int64_t s = v.Scale;
    ax = -static_cast<int64_t>(v.OffX) * s, bx = (v.SizeX - static_cast<int64_t>(v.OffX)) * s;
    ay = -static_cast<int64_t>(v.OffY) * s, by = (v.SizeY - static_cast<int64_t>(v.OffY)) * s;
  }
  bool SeesX(int64_t x1, int64_t x2) const { return SpansOverlap(ax, bx, x1, x2); }
  bool SeesY(int64_t y1, int64_t y2) const { return SpansOverlap(ay, by, y1, y2); }
};

void DrawPatch(Image& target, const View& v, const GroundPatch& p) {
  const ScreenPoint a = WorldToScreen(v, p.X1, p.Y1);
  const ScreenPoint b = WorldToScreen(v, p.X2, p.Y2);
  FillBox(target, a.X, a.Y, b.X, b.Y, p.Color);
}

// Every patch in list order, each tested.
void DrawPatchworkAll(Image& target, const Control& g, const View& v) {
  const ViewSpans view(v);
  for (const GroundPatch& p : g.Ground)
    if (view.SeesX(p.X1, p.X2) && view.SeesY(p.Y1, p.Y2)) DrawPatch(target, v, p);
}

bool RegularGround(const Control& g) {
  const GroundGrid& l = g.GroundLayout;
  return l.Cols > 0 && l.Rows > 0 && g.Ground.size() == static_cast<size_t>(l.Cols) * static_cast<size_t>(l.Rows);
}

// A regular patchwork: the x test depends only on the column and the y test only on the
// row, so each is made once per column and once per row, and only the columns that pass
// are walked. Same patches in the same order as DrawPatchworkAll.
void DrawPatchworkGrid(Image& target, const Control& g, const View& v, std::vector<uint8_t>& rowSeen) {
  const ViewSpans view(v);
  const size_t cols = static_cast<size_t>(g.GroundLayout.Cols), rows = static_cast<size_t>(g.GroundLayout.Rows);
  rowSeen.assign(rows, 0);
  size_t firstRow = rows, lastRow = 0;
  for (size_t j = 0; j < rows; ++j) {
    const GroundPatch& p = g.Ground[j];
    rowSeen[j] = view.SeesY(p.Y1, p.Y2) ? 1 : 0;
    if (rowSeen[j]) firstRow = std::min(firstRow, j), lastRow = j;
  }
  if (firstRow == rows) return;
  for (size_t i = 0; i < cols; ++i) {
    const GroundPatch* column = &g.Ground[i * rows];
    if (!view.SeesX(column->X1, column->X2)) continue;
    for (size_t j = firstRow; j <= lastRow; ++j)
      if (rowSeen[j]) DrawPatch(target, v, column[j]);
  }
}

}  // namespace

// True when the patches drawn for v cover every one of its pixels, so the ground under
// them need not be filled: a regular patchwork reaching more than a whole patch beyond
// every side of the view. Neighbouring patches share their edges, so the pixels they
// fill join without a gap.
bool PatchworkCoversView(const Control& g, const View& v) {
  if (!RegularGround(g)) return false;
  const GroundGrid& l = g.GroundLayout;
  const ViewSpans view(v);
  const int64_t size = l.Size;
  return int64_t{l.X0} + size < view.ax && view.bx < int64_t{l.X0} + (int64_t{l.Cols} - 1) * size &&
         int64_t{l.Y0} + size < view.ay && view.by < int64_t{l.Y0} + (int64_t{l.Rows} - 1) * size;
}

void DrawPatchwork(Image& target, const Control& g, const View& v, std::vector<uint8_t>& rowSeen) {
  if (RegularGround(g))
    DrawPatchworkGrid(target, g, v, rowSeen);
  else
    DrawPatchworkAll(target, g, v);
}

}  // namespace velmora
