// The layout box, plan layers, papers, ratios and the sheet of pages.
#include "plan/sheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "sim/train_motion.h"

namespace velmora {

namespace {

// The first point replaces the box outright. Merging it into the default zeros would stretch every
// layout to the world's origin.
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
  // Widened to 64 bits before subtracting, so that two far-apart ends cannot overflow the
  // difference.
  const int64_t dx = int64_t{item.BX} - item.AX, dy = int64_t{item.BY} - item.AY;
  // For A (0,0) and B (100,0) this gives hx = 0 and hy = -50. The four corners are then (0,50),
  // (100,50), (0,-50) and (100,-50), so a slanted item is also covered to its corners.
  const int64_t hx = dy / 2, hy = -dx / 2;  // half of AB turned a quarter
  for (const int64_t s : {-1, 1}) {
    Grow(b, item.AX + s * hx, item.AY + s * hy);
    Grow(b, item.BX + s * hx, item.BY + s * hy);
  }
}

}  // namespace

WorldBox LayoutBounds(const World& w) {
  WorldBox b;
  // Slots count from 1, and one index walks all four tables. If each slot is null the box stays
  // Empty, which callers must check before using its zeros.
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

// Names must match exactly, in lower case. `layers` is written only after the whole list has
// parsed, so a failure leaves the caller's value alone. "tracks,grid" gives 1 | 32 = 33, and a
// repeated name changes nothing.
bool ParsePlanLayers(const std::string& list, uint32_t& layers, std::string& error) {
  static constexpr struct {
    const char* name;
    uint32_t bit;
  } kNames[] = {{"tracks", PlanTracks}, {"names", PlanNames}, {"trains", PlanTrains},
                {"items", PlanItems},   {"maps", PlanMaps},   {"grid", PlanGrid}};
  uint32_t bits = 0;
  size_t start = 0;
  for (;;) {
    // With no comma left, find returns npos, and the clamp to the list's size makes the last name
    // end the loop. After a trailing comma the next name is empty and is refused like an unknown
    // one.
    const size_t end = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, end - start);
    uint32_t bit = 0;
    for (const auto& n : kNames)
      if (name == n.name) bit = n.bit;
    if (!bit) {
      error = "unknown plan layer '" + name + "' (tracks, names, trains, items, maps, grid)";
      return false;
    }
    bits |= bit;
    if (end == list.size()) break;
    start = end + 1;
  }
  layers = bits;
  return true;
}

const PaperSize* FindPaper(const std::string& name) {
  // Static, because the function returns a pointer into this table.
  static constexpr PaperSize kPapers[] = {{"A4", 210, 297},   {"A3", 297, 420},        {"A2", 420, 594},
                                          {"A1", 594, 841},   {"A0", 841, 1189},       {"Letter", 215.9, 279.4},
                                          {"Tabloid", 279.4, 431.8}};
  for (const PaperSize& p : kPapers) {
    const std::string n = p.Name;
    // Bytes as unsigned char: std::tolower is undefined for negative ones (non-ASCII).
    const auto same = [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); };
    // The lengths are compared first, since std::equal reads as many bytes of `name` as `n` has.
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), same)) return &p;
  }
  return nullptr;
}

// Steps are tried in rising order, so the first hit is the smallest: 3100 gives 5000. The tiny
// tolerance keeps a ratio that rounding has pushed just above a step on that step, as
// 5000.000000001 still gives 5000. Anything below 1 gives 1, and 1e15 is the ceiling.
double RoundRatioAtLeast(double ratio) {
  for (double power = 1; power < 1e15; power *= 10)
    for (const double step : {1.0, 2.0, 2.5, 5.0})
      if (step * power >= ratio * (1 - 1e-12)) return step * power;
  return 1e15;
}

std::string PageLabel(int col, int row) {
  std::string letters;
  // Letters have no zero digit, hence the 1 taken off at each turn. Column 25 gives c = 26, which
  // is "Z" and ends the loop; column 26 gives c = 27, "A" with 1 left over, so "AA".
  for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

std::string RatioText(double ratio) {
  char s[40];
  // Whole ratios are printed as integers because %g switches to an exponent from a million on:
  // 2000000 would read "1:2e+06". The bound keeps the cast within long long.
  if (ratio == std::floor(ratio) && ratio < 1e15)
    std::snprintf(s, sizeof s, "1:%lld", static_cast<long long>(ratio));
  else
    std::snprintf(s, sizeof s, "1:%g", ratio);
  return s;
}

int64_t ScaleBarLengthNear(double mm) {
  int64_t best = 1;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int64_t power = 1; power <= int64_t{1000000000000}; power *= 10)
    for (const int64_t step : {1, 2, 5}) {
      // Distance is measured as a proportion, through the logarithm. For 3.3 the answer is 5 (a
      // factor of 1.52) and not 2 (a factor of 1.65), although 2 is closer by subtraction. Raising
      // mm to at least 1 keeps zero and negative lengths out of the division.
      const double d = std::abs(std::log(static_cast<double>(step * power) / std::max(mm, 1.0)));
      if (d < bestDistance) {
        bestDistance = d;
        best = step * power;
      }
    }
  return best;
}

std::string LengthText(int64_t mm) {
  // The largest unit that divides the length evenly wins, so no fraction is ever printed: 2000000
  // is "2 km", but 1500 is "150 cm".
  if (mm >= 1000000 && mm % 1000000 == 0) return std::to_string(mm / 1000000) + " km";
  if (mm >= 1000 && mm % 1000 == 0) return std::to_string(mm / 1000) + " m";
  if (mm >= 10 && mm % 10 == 0) return std::to_string(mm / 10) + " cm";
  return std::to_string(mm) + " mm";
}

namespace {

PaperSize Oriented(const PaperSize& p, bool landscape) {
  // The sides are sorted first, so the result does not depend on which way round the paper was
  // given.
  const double shortSide = std::min(p.Width, p.Height), longSide = std::max(p.Width, p.Height);
  return landscape ? PaperSize{p.Name, longSide, shortSide} : PaperSize{p.Name, shortSide, longSide};
}

// The sheet on paper already turned, at a given ratio.
PlanSheet SheetOn(const WorldBox& box, const PaperSize& paper, double ratio) {
  PlanSheet s;
  s.Paper = paper;
  s.Ratio = ratio;
  // A4 upright leaves a window of 190 x 261 mm: 210 - 20 across, and 297 - 20 - 16 down.
  s.WindowW = paper.Width - 2 * kSheetMargin;
  s.WindowH = paper.Height - 2 * kSheetMargin - kSheetStrip;
  const double bw = static_cast<double>(box.MaxX - box.MinX), bh = static_cast<double>(box.MaxY - box.MinY);
  const double dw = bw / ratio + 2 * kSheetInset, dh = bh / ratio + 2 * kSheetInset;
  // Far more pages than a plan may have are counted only up to a million each way (a
  // bound the writers refuse long before).
  auto count = [](double need, double window) {
    // The first page covers a whole window and each further one adds a window less the overlap. A
    // need of 400 mm with a 190 mm window gives 390 / 180 = 2.17, so 3 pages. The cap comes before
    // the cast, which would be undefined for a value beyond int.
    if (need <= window) return 1;
    return static_cast<int>(std::min(1e6, std::ceil((need - kSheetOverlap) / (window - kSheetOverlap))));
  };
  s.Cols = count(dw, s.WindowW);
  s.Rows = count(dh, s.WindowH);
  // DrawingW and DrawingH are computed from the window and the page counts, so those must be set
  // by now. Going back half a drawing from the box's centre spreads the spare room evenly on both
  // sides.
  s.OriginX = (static_cast<double>(box.MinX) + static_cast<double>(box.MaxX)) / 2 - s.DrawingW() / 2 * ratio;
  s.OriginY = (static_cast<double>(box.MinY) + static_cast<double>(box.MaxY)) / 2 - s.DrawingH() / 2 * ratio;
  return s;
}

// The largest round ratio at which the box fits one page of the paper as turned.
double FittingRatio(const WorldBox& box, const PaperSize& paper) {
  const double w = paper.Width - 2 * kSheetMargin - 2 * kSheetInset;
  const double h = paper.Height - 2 * kSheetMargin - kSheetStrip - 2 * kSheetInset;
  // The tighter direction decides. The 1.0 stops a small layout from being enlarged beyond 1:1 and
  // also covers a box of zero size.
  return RoundRatioAtLeast(std::max({static_cast<double>(box.MaxX - box.MinX) / w,
                                     static_cast<double>(box.MaxY - box.MinY) / h, 1.0}));
}

}  // namespace

// Without a given ratio each orientation gets its own fitting one. A box of 30000 x 20000 on A4
// needs 166.7 upright and 122 lying, which both round to 200 on one page, so the wider shape picks
// landscape. A square box ends up portrait.
PlanSheet SheetFor(const WorldBox& box, const PaperSize& paper, PaperOrientation orientation, double ratio) {
  auto sheet = [&](bool landscape) {
    const PaperSize p = Oriented(paper, landscape);
    return SheetOn(box, p, ratio > 0 ? ratio : FittingRatio(box, p));
  };
  if (orientation != PaperOrientation::Fit) return sheet(orientation == PaperOrientation::Landscape);
  const PlanSheet portrait = sheet(false), landscape = sheet(true);
  const int64_t pp = portrait.Pages(), lp = landscape.Pages();
  if (pp != lp) return pp < lp ? portrait : landscape;
  // This can differ only when the ratio was left to be fitted; a given ratio is the same both
  // ways.
  if (portrait.Ratio != landscape.Ratio) return portrait.Ratio < landscape.Ratio ? portrait : landscape;
  return box.MaxX - box.MinX > box.MaxY - box.MinY ? landscape : portrait;
}

}  // namespace velmora
