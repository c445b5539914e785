// The plan: the layout box, the picture around it, and one band of the picture.
//
// [SECTION] Layout box
// [SECTION] The picture around the box
// [SECTION] Drawing a band: the world through RenderView, then names, scale bar, arrow
#include "render/plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "models/model_code.h"
#include "render/frame.h"
#include "render/text.h"
#include "sim/train_motion.h"
#include "world/numeric.h"
#include "world/view.h"

namespace velmora {

namespace {

void Grow(WorldBox& b, int64_t x, int64_t y) {
  if (b.Empty) {
    b = WorldBox{x, y, x, y, false};
    return;
  }
  b.MinX = std::min(b.MinX, x);
  b.MinY = std::min(b.MinY, y);
  b.MaxX = std::max(b.MaxX, x);
  b.MaxY = std::max(b.MaxY, y);
}

void GrowTrain(WorldBox& b, const Train& t) {
  Grow(b, t.X, t.Y);
  if (!t.Seg) return;
  TrainPoints(t, [&](int, TrainPoint p) {
    Grow(b, p.X, p.Y);
    return true;
  });
}

// The square on A->B: |AB| wide, from A to B, as the model drawing fills it.
void GrowItem(WorldBox& b, const Item& item) {
  const int64_t dx = int64_t{item.BX} - item.AX, dy = int64_t{item.BY} - item.AY;
  const int64_t hx = dy / 2, hy = -dx / 2;  // half of AB turned a quarter
  for (const int64_t s : {-1, 1}) {
    Grow(b, item.AX + s * hx, item.AY + s * hy);
    Grow(b, item.BX + s * hx, item.BY + s * hy);
  }
}

// The world box a map placement covers, when it would be drawn at `scale`.
bool MapBox(const World& w, const MapPlacement& m, int32_t scale, WorldBox& out) {
  if (scale < m.MinScale || scale > m.MaxScale || m.Res <= 0 || m.Bitmap < 0 || m.Bitmap > kMaxMapSlot)
    return false;
  const Bitmap* bmp = w.Bitmaps[m.Bitmap].get();
  if (!bmp || bmp->Width <= 0 || bmp->Height <= 0) return false;
  // Pixel (i, j) is sampled around (X0 + i * Res, Y0 + j * Res), half a pixel either way.
  const double half = m.Res / 2.0;
  out = WorldBox{static_cast<int64_t>(std::floor(m.X0 - half)), static_cast<int64_t>(std::floor(m.Y0 - half)),
                 static_cast<int64_t>(std::ceil(m.X0 + (bmp->Width - 0.5) * m.Res)),
                 static_cast<int64_t>(std::ceil(m.Y0 + (bmp->Height - 0.5) * m.Res)), false};
  return true;
}

bool FitsInt32(double v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

// The picture for box b with larger side `side`: the smallest whole scale that fits the
// box inside the margins, the box centred.
PlanLayout LayoutFor(const WorldBox& b, int32_t side) {
  PlanLayout p;
  p.Box = b;
  p.Margin = std::max(32, side / 32);
  const int64_t avail = side - 2 * int64_t{p.Margin} - 2;
  const int64_t bw = b.MaxX - b.MinX, bh = b.MaxY - b.MinY;
  int64_t scale = std::max<int64_t>(1, (std::max(bw, bh) + avail - 1) / avail);
  for (;; ++scale) {
    const double w = static_cast<double>(bw) / static_cast<double>(scale);
    const double h = static_cast<double>(bh) / static_cast<double>(scale);
    p.Width = bw >= bh ? side : static_cast<int32_t>(std::min<double>(side, std::ceil(w) + 2 * p.Margin + 2));
    p.Height = bw >= bh ? static_cast<int32_t>(std::min<double>(side, std::ceil(h) + 2 * p.Margin + 2)) : side;
    const double offX = p.Width / 2.0 - (static_cast<double>(b.MinX) + static_cast<double>(b.MaxX)) / 2.0 / scale;
    const double offY = p.Height / 2.0 - (static_cast<double>(b.MinY) + static_cast<double>(b.MaxY)) / 2.0 / scale;
    // Far from the origin at a fine scale the offsets leave int32: coarser scales bring them back.
    if (!FitsInt32(offX) || !FitsInt32(offY) || scale > std::numeric_limits<int32_t>::max()) continue;
    p.Scale = static_cast<int32_t>(scale);
    p.OffX = RoundHalfEven(offX);
    p.OffY = RoundHalfEven(offY);
    return p;
  }
}

}  // namespace

// [SECTION] Layout box

WorldBox LayoutBounds(const World& w) {
  WorldBox b;
  for (int i = 1; i <= kMaxSlot; ++i) {
    if (const Track* t = w.Tracks[i].get()) {
      Grow(b, t->X, t->Y);
      for (const auto& s : t->Segments) Grow(b, s->X, s->Y);
    }
    if (const Turnout* t = w.Turnouts[i].get()) Grow(b, t->X, t->Y);
    if (const Train* t = w.Trains[i].get()) GrowTrain(b, *t);
    if (const Item* it = w.Items[i].get()) GrowItem(b, *it);
  }
  return b;
}

// [SECTION] The picture around the box

bool PlanFor(const World& w, int32_t largerSide, bool withMaps, PlanLayout& out) {
  WorldBox box = LayoutBounds(w);
  if (box.Empty) return false;
  largerSide = std::clamp(largerSide, kPlanMinSide, kPlanMaxSide);
  out = LayoutFor(box, largerSide);
  // Maps that show at the plan's scale widen the box; a wider box may coarsen the scale
  // and bring in more maps. Each round adds at least one map, so this ends.
  std::array<bool, kMaxMapSlot + 1> in{};
  for (bool grown = withMaps; grown;) {
    grown = false;
    for (int i = 0; i <= kMaxMapSlot; ++i) {
      WorldBox m;
      if (in[i] || !w.Maps[i] || !MapBox(w, *w.Maps[i], out.Scale, m)) continue;
      in[i] = grown = true;
      Grow(box, m.MinX, m.MinY);
      Grow(box, m.MaxX, m.MaxY);
    }
    if (grown) out = LayoutFor(box, largerSide);
  }
  return true;
}

// [SECTION] Drawing a band

int64_t ScaleBarMetres(double metres) {
  int64_t best = 1;
  for (int64_t power = 1; power <= 1000000000; power *= 10)
    for (const int64_t step : {1, 2, 5})
      if (static_cast<double>(step * power) <= metres) best = step * power;
  return best;
}

std::string ScaleBarLabel(int64_t metres) {
  if (metres >= 1000 && metres % 1000 == 0) return std::to_string(metres / 1000) + " km";
  return std::to_string(metres) + " m";
}

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
// Reference points up to this many pixels outside a band still draw into it (turnout
// rings reach 1000 / Scale + 2 pixels).
constexpr int32_t kBandReach = 1100;

void ShadowText(Image& img, const std::string& text, double x, double y) {
  DrawText16(img, text, x + 1, y + 1, kBlack);
  DrawText16(img, text, x, y, kWhite);
}

void DrawTrackNames(Image& band, const World& w, const View& v) {
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t || t->Name.empty()) continue;
    const ScreenPoint root = WorldToScreen(v, t->X, t->Y);
    ShadowText(band, t->Name, std::round(root.X + 3000.0 / v.Scale + 6), std::round(root.Y - 8));
  }
}

// Bottom left, in the margin: four blocks, white and black in turn, and the length above.
void DrawScaleBar(Image& band, const PlanLayout& p, int32_t top) {
  const int64_t metres = ScaleBarMetres(p.Width / 4.0 * p.Scale / 1000.0);
  const double len = static_cast<double>(metres) * 1000.0 / p.Scale;
  const double x0 = p.Margin, y = p.Height - p.Margin / 2.0 - top;
  for (int k = 0; k < 4; ++k)
    FillBox(band, x0 + len * k / 4, y - 3, x0 + len * (k + 1) / 4, y + 3, k % 2 ? kBlack : kWhite);
  DrawBox(band, x0, y - 3, x0 + len, y + 3, kWhite);
  ShadowText(band, ScaleBarLabel(metres), x0, y - 24);
}

// Top right, in the margin: an arrow pointing up (north: world y grows south) and "N".
void DrawNorthArrow(Image& band, const PlanLayout& p, int32_t top) {
  const int32_t s = std::max(8, p.Margin / 3);
  const int32_t cx = p.Width - p.Margin, cy = p.Margin / 2 - top;
  FillTriangle(band, cx, cy - s, cx - s / 2, cy + s / 2, cx + s / 2, cy + s / 2, kWhite);
  DrawLine(band, cx, cy, cx, cy + s, kWhite);
  ShadowText(band, "N", cx - s / 2 - 14, cy - 8);
}

}  // namespace

void RenderPlanBand(Image& band, World& w, const Control& g, const PlanLayout& p, int32_t top) {
  View v;
  v.SizeX = std::min(band.Width, p.Width);
  v.SizeY = band.Height;
  v.MarginX = v.MarginY = kBandReach;
  v.Scale = p.Scale;
  v.OffX = p.OffX;
  v.OffY = RoundHalfEven(static_cast<double>(p.OffY) - top);
  v.LandMapActive = -1;
  // A plain record: nothing selected, no cursor, no overlay lines.
  Control plan;
  plan.GroundColor = g.GroundColor;
  plan.BitmapTime = std::numeric_limits<int32_t>::max();
  RenderView(band, w, plan, v, LayerMarks | LayerLabels, [] { return 0.0; });
  DrawTrackNames(band, w, v);
  DrawScaleBar(band, p, top);
  DrawNorthArrow(band, p, top);
}

}  // namespace velmora
