// The plan: the layout box, the picture around it, and one band of the picture.
//
// [SECTION] Layout box
// [SECTION] The picture around the box
// [SECTION] The plan on paper: layers, papers, ratios, the sheet and its pages
// [SECTION] Labels
// [SECTION] The paper plan: labels, pages and what each page shows
// [SECTION] Drawing a band of the picture: RenderView, then the marks through cairo
#include "render/plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "models/model_code.h"
#include <cctype>
#include <cstdio>
#include "render/frame.h"
#include "platform/capabilities.h"
#if VELMORA_CAIRO
#include "render/plan_cairo.h"
#endif
#include "sim/train_motion.h"
#include "world/numeric.h"
#include "world/view.h"

namespace velmora {

namespace {

void PlacePictureLabels(const World& w, PlanLayout& p);  // with the paper plan's labels, below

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

bool FitsInt32(double v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

// The picture for box b with larger side `side`: the smallest whole scale that fits the
// box inside the margins, the box centred.
PlanLayout LayoutFor(const WorldBox& b, int32_t side) {
  PlanLayout p;
  p.Box = b;
  p.Margin = side / 32;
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

bool PlanFor(const World& w, int32_t largerSide, uint32_t layers, PlanLayout& out) {
  const WorldBox box = LayoutBounds(w);
  if (box.Empty) return false;
  out = LayoutFor(box, std::clamp(largerSide, kPlanMinSide, kPlanMaxSide));
  out.Layers = layers;
  PlacePictureLabels(w, out);
  return true;
}

}  // namespace velmora

// [SECTION] The plan on paper: layers, papers, ratios, the sheet and its pages

namespace velmora {

bool ParsePlanLayers(const std::string& list, uint32_t& layers, std::string& error) {
  static constexpr struct {
    const char* name;
    uint32_t bit;
  } kNames[] = {{"tracks", PlanTracks}, {"names", PlanNames}, {"trains", PlanTrains},
                {"items", PlanItems},   {"maps", PlanMaps},   {"grid", PlanGrid}};
  uint32_t bits = 0;
  size_t start = 0;
  for (;;) {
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
  static constexpr PaperSize kPapers[] = {{"A4", 210, 297},   {"A3", 297, 420},        {"A2", 420, 594},
                                          {"A1", 594, 841},   {"A0", 841, 1189},       {"Letter", 215.9, 279.4},
                                          {"Tabloid", 279.4, 431.8}};
  for (const PaperSize& p : kPapers) {
    const std::string n = p.Name;
    // Bytes as unsigned char: std::tolower is undefined for negative ones (non-ASCII).
    const auto same = [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); };
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), same)) return &p;
  }
  return nullptr;
}

double RoundRatioAtLeast(double ratio) {
  for (double power = 1; power < 1e15; power *= 10)
    for (const double step : {1.0, 2.0, 2.5, 5.0})
      if (step * power >= ratio * (1 - 1e-12)) return step * power;
  return 1e15;
}

std::string PageLabel(int col, int row) {
  std::string letters;
  for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

std::string RatioText(double ratio) {
  char s[40];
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
      const double d = std::abs(std::log(static_cast<double>(step * power) / std::max(mm, 1.0)));
      if (d < bestDistance) {
        bestDistance = d;
        best = step * power;
      }
    }
  return best;
}

std::string LengthText(int64_t mm) {
  if (mm >= 1000000 && mm % 1000000 == 0) return std::to_string(mm / 1000000) + " km";
  if (mm >= 1000 && mm % 1000 == 0) return std::to_string(mm / 1000) + " m";
  if (mm >= 10 && mm % 10 == 0) return std::to_string(mm / 10) + " cm";
  return std::to_string(mm) + " mm";
}

namespace {

PaperSize Oriented(const PaperSize& p, bool landscape) {
  const double shortSide = std::min(p.Width, p.Height), longSide = std::max(p.Width, p.Height);
  return landscape ? PaperSize{p.Name, longSide, shortSide} : PaperSize{p.Name, shortSide, longSide};
}

// The sheet on paper already turned, at a given ratio.
PlanSheet SheetOn(const WorldBox& box, const PaperSize& paper, double ratio) {
  PlanSheet s;
  s.Paper = paper;
  s.Ratio = ratio;
  s.WindowW = paper.Width - 2 * kSheetMargin;
  s.WindowH = paper.Height - 2 * kSheetMargin - kSheetStrip;
  const double bw = static_cast<double>(box.MaxX - box.MinX), bh = static_cast<double>(box.MaxY - box.MinY);
  const double dw = bw / ratio + 2 * kSheetInset, dh = bh / ratio + 2 * kSheetInset;
  // Far more pages than a plan may have are counted only up to a million each way (a
  // bound the writers refuse long before).
  auto count = [](double need, double window) {
    if (need <= window) return 1;
    return static_cast<int>(std::min(1e6, std::ceil((need - kSheetOverlap) / (window - kSheetOverlap))));
  };
  s.Cols = count(dw, s.WindowW);
  s.Rows = count(dh, s.WindowH);
  s.OriginX = (static_cast<double>(box.MinX) + static_cast<double>(box.MaxX)) / 2 - s.DrawingW() / 2 * ratio;
  s.OriginY = (static_cast<double>(box.MinY) + static_cast<double>(box.MaxY)) / 2 - s.DrawingH() / 2 * ratio;
  return s;
}

// The largest round ratio at which the box fits one page of the paper as turned.
double FittingRatio(const WorldBox& box, const PaperSize& paper) {
  const double w = paper.Width - 2 * kSheetMargin - 2 * kSheetInset;
  const double h = paper.Height - 2 * kSheetMargin - kSheetStrip - 2 * kSheetInset;
  return RoundRatioAtLeast(std::max({static_cast<double>(box.MaxX - box.MinX) / w,
                                     static_cast<double>(box.MaxY - box.MinY) / h, 1.0}));
}

}  // namespace

PlanSheet SheetFor(const WorldBox& box, const PaperSize& paper, PaperOrientation orientation, double ratio) {
  auto sheet = [&](bool landscape) {
    const PaperSize p = Oriented(paper, landscape);
    return SheetOn(box, p, ratio > 0 ? ratio : FittingRatio(box, p));
  };
  if (orientation != PaperOrientation::Fit) return sheet(orientation == PaperOrientation::Landscape);
  const PlanSheet portrait = sheet(false), landscape = sheet(true);
  const int64_t pp = portrait.Pages(), lp = landscape.Pages();
  if (pp != lp) return pp < lp ? portrait : landscape;
  if (portrait.Ratio != landscape.Ratio) return portrait.Ratio < landscape.Ratio ? portrait : landscape;
  return box.MaxX - box.MinX > box.MaxY - box.MinY ? landscape : portrait;
}

// [SECTION] Labels

namespace {
constexpr double kAscent = 0.76, kDescent = 0.24;  // of the font size, from the baseline
constexpr double kHalo = 0.12;                     // of the font size, around the letters
}  // namespace

double PlanTextWidth(const std::string& text, double size) { return static_cast<double>(text.size()) * 0.6 * size; }

PaperBox PlanLabel::Box() const {
  const double pad = kHalo * Size;
  return {At.X - pad, At.Y - kAscent * Size - pad, At.X + PlanTextWidth(Text, Size) + pad,
          At.Y + kDescent * Size + pad};
}

namespace {

// Boxes filed by the 4 mm cells they cover, to find those near a box quickly.
class BoxGrid {
 public:
  void Add(const PaperBox& b) {
    const auto index = static_cast<uint32_t>(boxes_.size());
    boxes_.push_back(b);
    ForCells(b, [&](uint64_t key) {
      cells_[key].push_back(index);
      return false;
    });
  }
  bool Meets(const PaperBox& b) const {
    return ForCells(b, [&](uint64_t key) {
      const auto it = cells_.find(key);
      if (it == cells_.end()) return false;
      for (const uint32_t i : it->second)
        if (boxes_[i].Overlaps(b)) return true;
      return false;
    });
  }

 private:
  static constexpr double kCell = 4;
  template <class F>
  static bool ForCells(const PaperBox& b, F&& f) {
    const auto cell = [](double v) { return static_cast<int64_t>(std::floor(std::clamp(v, -1e9, 1e9) / kCell)); };
    for (int64_t y = cell(b.Y0); y <= cell(b.Y1); ++y)
      for (int64_t x = cell(b.X0); x <= cell(b.X1); ++x)
        if (f(static_cast<uint64_t>(x) << 32 ^ static_cast<uint32_t>(y))) return true;
    return false;
  }
  std::vector<PaperBox> boxes_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

}  // namespace

int PlaceLabels(std::vector<PlanLabel>& labels, const std::vector<PaperBox>& taken, const PaperBox& within,
                const std::vector<PaperBox>& avoid) {
  BoxGrid hard, soft;
  for (const PaperBox& b : taken) hard.Add(b);
  for (const PaperBox& b : avoid) soft.Add(b);
  int leftOut = 0;
  for (PlanLabel& l : labels) {
    const double w = PlanTextWidth(l.Text, l.Size), s = l.Size, ax = l.Anchor.X, ay = l.Anchor.Y;
    const double mid = (kAscent - kDescent) / 2 * s;  // baseline below the middle of the letters
    // Eight spots close to the anchor, then the same eight twice as far out.
    std::vector<PaperPoint> spots;
    for (const double far : {1.0, 2.0}) {
      const double g = (l.Reach + kHalo * s + 0.2) * far, d = g * 0.7;  // 0.2 mm clear of the anchor's box
      spots.insert(spots.end(), {{ax + g, ay + mid},
                                 {ax - g - w, ay + mid},
                                 {ax - w / 2, ay - g - kDescent * s},
                                 {ax - w / 2, ay + g + kAscent * s},
                                 {ax + d, ay - d - kDescent * s},
                                 {ax + d, ay + d + kAscent * s},
                                 {ax - d - w, ay - d - kDescent * s},
                                 {ax - d - w, ay + d + kAscent * s}});
    }
    l.Shown = false;
    // A spot clear of the lines to avoid if there is one, else any free spot.
    for (const bool clear : {true, false}) {
      for (const PaperPoint& at : spots) {
        l.At = at;
        const PaperBox box = l.Box();
        const bool inside =
            box.X0 >= within.X0 && box.Y0 >= within.Y0 && box.X1 <= within.X1 && box.Y1 <= within.Y1;
        if (inside && !hard.Meets(box) && !(clear && soft.Meets(box))) {
          l.Shown = true;
          hard.Add(box);
          break;
        }
      }
      if (l.Shown) break;
    }
    if (!l.Shown) ++leftOut;
  }
  return leftOut;
}

}  // namespace velmora

// [SECTION] The paper plan: labels, pages and what each page shows

namespace velmora {

namespace {

constexpr double kRootRadius = 0.8;     // track root marker, mm
constexpr double kTurnoutRadius = 1.0;  // turnout ring, mm
constexpr double kDotMm = 0.1;          // a model's level of detail is chosen as for 0.1 mm dots
constexpr uint32_t kInk = 0x000000, kTrackInk = 0x303048, kStationInk = 0x8CC8F0, kRootInk = 0x505060;
constexpr uint32_t kGridInk = 0xC8D0E0, kPageGridInk = 0xD03030;

// The train's points P0..; just its front when it stands on no segment.
std::vector<TrainPoint> PointsOf(const Train& t) {
  std::vector<TrainPoint> p;
  if (t.Seg)
    TrainPoints(t, [&](int, TrainPoint q) {
      p.push_back(q);
      return true;
    });
  if (p.empty()) p.push_back({t.X, t.Y});
  return p;
}

// Small boxes along every track's lines, at most 1 mm apart on paper (and at most 32 to a
// segment), for names to keep clear of.
std::vector<PaperBox> TrackSamples(const World& w, const PlanSheet& s) {
  std::vector<PaperBox> boxes;
  constexpr double kHalf = 0.4;
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t) continue;
    for (const auto& seg : t->Segments) {
      if (!seg->Next) continue;
      const PaperPoint a = s.ToPaper(seg->X, seg->Y), b = s.ToPaper(seg->Next->X, seg->Next->Y);
      const int n = static_cast<int>(std::clamp(std::ceil(std::hypot(b.X - a.X, b.Y - a.Y)), 1.0, 32.0));
      for (int k = 0; k <= n; ++k) {
        const double x = a.X + (b.X - a.X) * k / n, y = a.Y + (b.Y - a.Y) * k / n;
        boxes.push_back({x - kHalf, y - kHalf, x + kHalf, y + kHalf});
      }
    }
  }
  return boxes;
}

// Train numbers first (they stay beside their trains), then the track names; the roots
// themselves are kept free, the track lines when there is room.
std::vector<PlanLabel> LabelsOn(const World& w, const PlanSheet& s, uint32_t layers, const PaperBox& within,
                                int& leftOut) {
  std::vector<PlanLabel> labels;
  std::vector<PaperBox> roots;
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Train* t = w.Trains[i].get();
    if (!t || !(layers & PlanTrains)) continue;
    labels.push_back(PlanLabel{std::to_string(i), kNumberSize, s.ToPaper(t->X, t->Y), 1.5, false, {}});
  }
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t) continue;
    const PaperPoint r = s.ToPaper(t->X, t->Y);
    if (layers & PlanTracks)
      roots.push_back({r.X - kRootRadius, r.Y - kRootRadius, r.X + kRootRadius, r.Y + kRootRadius});
    if ((layers & PlanNames) && !t->Name.empty()) labels.push_back(PlanLabel{t->Name, kNameSize, r, kRootRadius, false, {}});
  }
  leftOut = PlaceLabels(labels, roots, within, (layers & PlanTracks) ? TrackSamples(w, s) : std::vector<PaperBox>{});
  return labels;
}

// Names and train numbers placed in the picture's millimetres (pixels / PictureUnit).
void PlacePictureLabels(const World& w, PlanLayout& p) {
  const double unit = p.PictureUnit();
  PlanSheet s;
  s.Ratio = p.Scale * unit;
  s.OriginX = -static_cast<double>(p.OffX) * p.Scale;
  s.OriginY = -static_cast<double>(p.OffY) * p.Scale;
  p.Labels = LabelsOn(w, s, p.Layers, {0, 0, p.Width / unit, p.Height / unit}, p.LeftOut);
}

}  // namespace

bool PaperPlanFor(const World& w, const PaperSize& paper, PaperOrientation orientation, double ratio,
                  uint32_t layers, PaperPlan& out) {
  const WorldBox box = LayoutBounds(w);
  if (box.Empty) return false;
  out.Sheet = SheetFor(box, paper, orientation, ratio);
  out.Layers = layers;
  if (out.Sheet.Pages() > kMaxPlanPages) return true;  // refused by the writer: no labels
  out.Labels = LabelsOn(w, out.Sheet, layers, {0, 0, out.Sheet.DrawingW(), out.Sheet.DrawingH()}, out.LeftOut);
  const PlanSheet& s = out.Sheet;
  if (s.Pages() > 1) {
    const WorldBox drawing{static_cast<int64_t>(std::floor(s.OriginX)), static_cast<int64_t>(std::floor(s.OriginY)),
                           static_cast<int64_t>(std::ceil(s.OriginX + s.DrawingW() * s.Ratio)),
                           static_cast<int64_t>(std::ceil(s.OriginY + s.DrawingH() * s.Ratio)), false};
    const bool landscape = s.Paper.Width > s.Paper.Height;
    out.Overview = SheetFor(drawing, paper, landscape ? PaperOrientation::Landscape : PaperOrientation::Portrait, 0);
  }
  return true;
}

std::vector<PlanPage> PlanPages(const PaperPlan& plan, bool whole) {
  const PlanSheet& s = plan.Sheet;
  std::vector<PlanPage> pages;
  if (whole) {
    const double w = s.DrawingW(), h = s.DrawingH();
    pages.push_back({w + 2 * kSheetMargin, h + 2 * kSheetMargin + kSheetStrip,
                     {kSheetMargin, kSheetMargin, kSheetMargin + w, kSheetMargin + h}, {0, 0}, ""});
    return pages;
  }
  const PaperBox window{kSheetMargin, kSheetMargin, kSheetMargin + s.WindowW, kSheetMargin + s.WindowH};
  if (s.Pages() == 1) return {{s.Paper.Width, s.Paper.Height, window, {0, 0}, ""}};
  pages.push_back({s.Paper.Width, s.Paper.Height, window, {0, 0}, ""});  // the overview
  for (int r = 0; r < s.Rows; ++r)
    for (int c = 0; c < s.Cols; ++c)
      pages.push_back({s.Paper.Width, s.Paper.Height, window, {c * s.StepX(), r * s.StepY()}, PageLabel(c, r)});
  return pages;
}

namespace {

// Drawing mm of one sheet -> mm of the page showing it.
struct PageMap {
  const PlanSheet& s;
  double dx, dy;  // page point of drawing point (0, 0)
  PaperPoint operator()(double x, double y) const {
    const PaperPoint p = s.ToPaper(x, y);
    return {p.X + dx, p.Y + dy};
  }
  double Mm(double world) const { return world / s.Ratio; }
};

// The world box a page's window shows, grown by `reachMm` of paper: what lies outside is
// not written onto the page.
struct WorldWindow {
  double X0, Y0, X1, Y1;
  bool Meets(double minX, double minY, double maxX, double maxY) const {
    return minX <= X1 && maxX >= X0 && minY <= Y1 && maxY >= Y0;
  }
};

class ModelOnPaper : public ModelShapeSink {
 public:
  ModelOnPaper(PlanCanvas& c, const PageMap& m) : c_(c), m_(m) {}
  // Model `model` from A to B, at the level of detail a screen of 0.1 mm dots would show.
  void Trace(const World& w, int32_t ax, int32_t ay, int32_t bx, int32_t by, int model, uint32_t colour) {
    TraceModel(w, ax, ay, bx, by, model, colour, m_.s.Ratio * kDotMm, *this);
  }
  void Line(double x1, double y1, double x2, double y2, uint32_t colour) override {
    c_.Polyline({m_(x1, y1), m_(x2, y2)}, 0.15, colour);
  }
  void Triangle(const std::array<ModelPoint, 3>& p, uint32_t colour) override {
    c_.Polygon({m_(p[0].X, p[0].Y), m_(p[1].X, p[1].Y), m_(p[2].X, p[2].Y)}, colour);
  }
  void Circle(double cx, double cy, double r, bool filled, uint32_t colour) override {
    c_.Circle(m_(cx, cy), m_.Mm(r), filled ? 0 : 0.15, colour, filled ? colour : kNoFill);
  }

 private:
  PlanCanvas& c_;
  const PageMap& m_;
};

void DrawGridLines(PlanCanvas& c, const PageMap& m, const WorldWindow& win) {
  // Lines of a round number of metres about 2 cm apart on paper.
  const double step = static_cast<double>(ScaleBarLengthNear(20 * m.s.Ratio));
  c.Group("grid");
  for (double x = std::ceil(win.X0 / step) * step; x <= win.X1; x += step)
    c.Polyline({m(x, win.Y0), m(x, win.Y1)}, 0.1, kGridInk);
  for (double y = std::ceil(win.Y0 / step) * step; y <= win.Y1; y += step)
    c.Polyline({m(win.X0, y), m(win.X1, y)}, 0.1, kGridInk);
  c.EndGroup();
}

void DrawItemsOnPage(PlanCanvas& c, const World& w, const PageMap& m, const WorldWindow& win) {
  ModelOnPaper sink(c, m);
  c.Group("items");
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Item* it = w.Items[i].get();
    if (!it) continue;
    // A model reaches at most 5 |AB| around A.
    const double reach = 5 * std::hypot(static_cast<double>(it->BX) - it->AX, static_cast<double>(it->BY) - it->AY);
    if (!win.Meets(it->AX - reach, it->AY - reach, it->AX + reach, it->AY + reach)) continue;
    sink.Trace(w, it->AX, it->AY, it->BX, it->BY, it->Model, static_cast<uint32_t>(it->Color));
  }
  c.EndGroup();
}

// The points of one rail (side +1 or -1) or of the centre line (side 0), in build order;
// a track whose last segment leads on (a loop, a crossed turnout) ends at that point.
std::vector<PaperPoint> TrackLine(const Track& t, const PageMap& m, int side) {
  std::vector<PaperPoint> points;
  auto add = [&](const TrackSegment& s) {
    points.push_back(m(s.X + static_cast<double>(side) * s.RailSin, s.Y - static_cast<double>(side) * s.RailCos));
  };
  size_t budget = t.Segments.size();
  for (const TrackSegment* s = t.First; s && budget > 0; s = s->BuildNext, --budget) add(*s);
  if (t.Last && t.Last->Next) add(*t.Last->Next);
  return points;
}

void DrawTracksOnPage(PlanCanvas& c, const World& w, const PageMap& m, const WorldWindow& win) {
  // Rails 2 m apart are drawn apart when they lie at least 0.8 mm apart on paper.
  const bool rails = m.Mm(2000) >= 0.8;
  auto visible = [&](const Track& t) { return win.Meets(t.MinX, t.MinY, t.MaxX, t.MaxY); };
  c.Group("stations");
  for (int i = 1; i <= kMaxSlot; ++i)
    if (const Track* t = w.Tracks[i].get(); t && visible(*t))
      for (const auto& s : t->Segments)
        if (s->Symbol == "s" && s->Next)
          c.Polyline({m(s->X, s->Y), m(s->Next->X, s->Next->Y)}, std::max(1.2, m.Mm(6000)), kStationInk);
  c.EndGroup();
  c.Group("tracks");
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t || !t->First || !visible(*t)) continue;
    c.Group("track-" + std::to_string(i));
    if (rails) {
      c.Polyline(TrackLine(*t, m, -1), kRailWidth, kTrackInk);
      c.Polyline(TrackLine(*t, m, 1), kRailWidth, kTrackInk);
    } else {
      c.Polyline(TrackLine(*t, m, 0), 0.5, kTrackInk);
    }
    c.EndGroup();
  }
  c.EndGroup();
  c.Group("turnouts");
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Turnout* t = w.Turnouts[i].get();
    if (!t || !win.Meets(t->X, t->Y, t->X, t->Y)) continue;
    if (t->SegA && t->SegB) c.Polyline({m(t->SegA->X, t->SegA->Y), m(t->SegB->X, t->SegB->Y)}, 0.2, 0xB0A000);
    c.Circle(m(t->X, t->Y), kTurnoutRadius, 0.25, t->State == 2 ? 0x2040E0 : 0x20A020, kNoFill);
  }
  c.EndGroup();
  c.Group("roots");
  for (int i = 1; i <= kMaxSlot; ++i)
    if (const Track* t = w.Tracks[i].get(); t && win.Meets(t->X, t->Y, t->X, t->Y))
      c.Circle(m(t->X, t->Y), kRootRadius, 0.15, 0x707090, kRootInk);
  c.EndGroup();
}

void DrawTrainsOnPage(PlanCanvas& c, const World& w, const PageMap& m, const WorldWindow& win) {
  ModelOnPaper sink(c, m);
  c.Group("trains");
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Train* t = w.Trains[i].get();
    if (!t || !win.Meets(t->X - 100000.0, t->Y - 100000.0, t->X + 100000.0, t->Y + 100000.0)) continue;
    const std::vector<TrainPoint> p = PointsOf(*t);
    const uint32_t colour = (t->Control & CtlStop) ? 0xFF8080 : 0x8080E0;
    for (size_t k = 0; k + 1 < p.size(); k += 2)
      sink.Trace(w, p[k].X, p[k].Y, p[k + 1].X, p[k + 1].Y, k == 0 ? t->Model : 6, k == 0 ? colour : 0x80E080);
  }
  c.EndGroup();
}

void DrawLabels(PlanCanvas& c, const std::vector<PlanLabel>& labels, const PageMap& m) {
  c.Group("labels");
  for (const PlanLabel& l : labels)
    if (l.Shown) c.Text({l.At.X + m.dx, l.At.Y + m.dy}, l.Text, l.Size, kInk, kHalo * l.Size);
  c.EndGroup();
}

// The map bitmaps a screen would show at 0.1 mm per pixel (their scale range), each
// pixel a square of Res world units around its centre.
void DrawMapsOnPage(PlanCanvas& c, const World& w, const PageMap& m, const WorldWindow& win) {
  const double scale = m.s.Ratio * kDotMm;
  c.Group("maps");
  for (int i = 0; i <= kMaxMapSlot; ++i) {
    const MapPlacement* mp = w.Maps[i].get();
    if (!mp || mp->Res <= 0 || scale < mp->MinScale || scale > mp->MaxScale) continue;
    if (mp->Bitmap < 0 || mp->Bitmap > kMaxMapSlot || !w.Bitmaps[mp->Bitmap]) continue;
    const Bitmap& b = *w.Bitmaps[mp->Bitmap];
    if (b.Width <= 0 || b.Height <= 0) continue;
    const double x0 = mp->X0 - mp->Res / 2.0, y0 = mp->Y0 - mp->Res / 2.0;
    const double x1 = x0 + static_cast<double>(b.Width) * mp->Res, y1 = y0 + static_cast<double>(b.Height) * mp->Res;
    if (!win.Meets(x0, y0, x1, y1)) continue;
    std::vector<uint32_t> rows(static_cast<size_t>(b.Width) * b.Height);
    for (int32_t y = 0; y < b.Height; ++y)
      for (int32_t x = 0; x < b.Width; ++x) rows[static_cast<size_t>(y) * b.Width + x] = b.At(x, y) & 0xFFFFFF;
    const PaperPoint a = m(x0, y0), z = m(x1, y1);
    c.Picture(rows, b.Width, b.Height, {a.X, a.Y, z.X, z.Y});
  }
  c.EndGroup();
}

// The map window's content: the layers, clipped to the window.
void DrawContent(PlanCanvas& c, const World& w, const PaperPlan& plan, const PlanSheet& s,
                 const std::vector<PlanLabel>& labels, const PlanPage& page) {
  const PageMap m{s, page.Window.X0 - page.View.X, page.Window.Y0 - page.View.Y};
  // Shapes up to 10 mm of paper outside the window may still reach into it.
  const double reach = 10 * s.Ratio;
  const WorldWindow win{s.OriginX + page.View.X * s.Ratio - reach, s.OriginY + page.View.Y * s.Ratio - reach,
                        s.OriginX + (page.View.X + page.Window.X1 - page.Window.X0) * s.Ratio + reach,
                        s.OriginY + (page.View.Y + page.Window.Y1 - page.Window.Y0) * s.Ratio + reach};
  c.Clip(page.Window);
  if (plan.Layers & PlanMaps) DrawMapsOnPage(c, w, m, win);
  if (plan.Layers & PlanGrid) DrawGridLines(c, m, win);
  if (plan.Layers & PlanItems) DrawItemsOnPage(c, w, m, win);
  if (plan.Layers & PlanTracks) DrawTracksOnPage(c, w, m, win);
  if (plan.Layers & PlanTrains) DrawTrainsOnPage(c, w, m, win);
  DrawLabels(c, labels, m);
  c.Unclip();
}

// The overview's grid of pages, each labelled in its middle.
void DrawPageGrid(PlanCanvas& c, const PaperPlan& plan, const PlanPage& page) {
  const PlanSheet& s = plan.Sheet;
  const PageMap m{plan.Overview, page.Window.X0, page.Window.Y0};
  c.Group("pages");
  for (int r = 0; r < s.Rows; ++r)
    for (int col = 0; col < s.Cols; ++col) {
      const double x0 = s.OriginX + col * s.StepX() * s.Ratio, y0 = s.OriginY + r * s.StepY() * s.Ratio;
      const double x1 = x0 + s.WindowW * s.Ratio, y1 = y0 + s.WindowH * s.Ratio;
      c.Polyline({m(x0, y0), m(x1, y0), m(x1, y1), m(x0, y1), m(x0, y0)}, 0.3, kPageGridInk);
      // The label in the middle of the page's own part, the size of the part allowing.
      const PaperPoint a = m(x0, y0), b = m(x1, y1);
      const std::string label = PageLabel(col, r);
      const double size = std::clamp((b.Y - a.Y) / 3, 2.0, 8.0);
      c.Text({(a.X + b.X) / 2 - PlanTextWidth(label, size) / 2, (a.Y + b.Y) / 2 + size * (kAscent - kDescent) / 2}, label,
             size, kPageGridInk, kHalo * size);
    }
  c.EndGroup();
}

// Short lines in the margin continuing the window's edges, to cut the pages along.
void DrawCropMarks(PlanCanvas& c, const PaperBox& b) {
  c.Group("crop-marks");
  for (const auto& [x, sx] : {std::pair{b.X0, -1.0}, {b.X1, 1.0}})
    for (const auto& [y, sy] : {std::pair{b.Y0, -1.0}, {b.Y1, 1.0}}) {
      c.Polyline({{x + sx * 1, y}, {x + sx * 7, y}}, 0.15, kInk);
      c.Polyline({{x, y + sy * 1}, {x, y + sy * 7}}, 0.15, kInk);
    }
  c.EndGroup();
}

void DrawNorthArrow(PlanCanvas& c, const PaperBox& window) {
  const double cx = window.X1 - 8, top = window.Y0 + 4;
  c.Group("north");
  c.Polygon({{cx, top}, {cx - 2.5, top + 8}, {cx, top + 6.5}, {cx + 2.5, top + 8}}, kInk);
  c.Text({cx - PlanTextWidth("N", 3.5) / 2, top + 12.5}, "N", 3.5, kInk, kHalo * 3.5);
  c.EndGroup();
}

// Below the window: the scale bar and the ratio on the left, the title block on the right.
void DrawStrip(PlanCanvas& c, const PaperPlan& plan, const PlanSheet& s, const PlanPage& page, bool overview) {
  const PaperBox& win = page.Window;
  const double y = win.Y1 + 4;
  const int64_t length = ScaleBarLengthNear((win.X1 - win.X0) / 5 * s.Ratio);
  const double barMm = static_cast<double>(length) / s.Ratio;
  c.Group("scale-bar");
  for (int k = 0; k < 4; ++k) {
    const double x0 = win.X0 + barMm * k / 4, x1 = win.X0 + barMm * (k + 1) / 4;
    c.Polygon({{x0, y}, {x1, y}, {x1, y + 1.5}, {x0, y + 1.5}}, k % 2 ? 0xFFFFFF : kInk);
  }
  c.Polyline({{win.X0, y}, {win.X0 + barMm, y}, {win.X0 + barMm, y + 1.5}, {win.X0, y + 1.5}, {win.X0, y}}, 0.15, kInk);
  c.Text({win.X0, y + 5}, "0", 2.5, kInk, 0);
  const std::string len = LengthText(length);
  c.Text({win.X0 + barMm - PlanTextWidth(len, 2.5) / 2, y + 5}, len, 2.5, kInk, 0);
  c.Text({win.X0 + barMm + PlanTextWidth(len, 2.5) / 2 + 4, y + 2.5}, RatioText(s.Ratio), 4, kInk, 0);
  c.EndGroup();
  std::string second = RatioText(s.Ratio) + "  " + plan.Date;
  if (overview)
    second = "Overview " + RatioText(s.Ratio) + ", " + std::to_string(plan.Sheet.Pages()) +
             " pages at " + RatioText(plan.Sheet.Ratio) + "  " + plan.Date;
  else if (!page.Label.empty())
    second = "Page " + page.Label + " of " + PageLabel(plan.Sheet.Cols - 1, plan.Sheet.Rows - 1) + "  " + second;
  c.Group("title");
  c.Text({win.X1 - PlanTextWidth(plan.Title, 4.5), y + 2.5}, plan.Title, 4.5, kInk, 0);
  c.Text({win.X1 - PlanTextWidth(second, 2.8), y + 8}, second, 2.8, kInk, 0);
  c.EndGroup();
}

}  // namespace

void DrawPlanPage(PlanCanvas& c, const World& w, const PaperPlan& plan, const std::vector<PlanPage>& pages,
                  size_t index) {
  if (index >= pages.size()) return;
  const PlanPage& page = pages[index];
  const bool overview = pages.size() > 1 && index == 0;
  const PlanSheet& s = overview ? plan.Overview : plan.Sheet;
  // The overview is for finding the pages: at its small ratio names would only crowd it.
  DrawContent(c, w, plan, s, overview ? std::vector<PlanLabel>{} : plan.Labels, page);
  if (overview) DrawPageGrid(c, plan, page);
  c.Polyline({{page.Window.X0, page.Window.Y0}, {page.Window.X1, page.Window.Y0}, {page.Window.X1, page.Window.Y1},
              {page.Window.X0, page.Window.Y1}, {page.Window.X0, page.Window.Y0}},
             0.3, kInk);
  if (!page.Label.empty()) {
    DrawCropMarks(c, page.Window);
    c.Text({page.Window.X0, page.Window.Y0 - 2.5}, page.Label, 5, kInk, 0);
  }
  DrawNorthArrow(c, page.Window);
  DrawStrip(c, plan, s, page, overview);
}

}  // namespace velmora

// [SECTION] Drawing a band of the picture

namespace velmora {

namespace {

// Reference points up to this many pixels outside a band still draw into it (turnout
// rings reach 1000 / Scale + 2 pixels).
constexpr int32_t kBandReach = 1100;

// Tables of the layers a picture leaves out stand aside while RenderView draws.
class LayersAside {
 public:
  LayersAside(World& w, uint32_t layers) : w_(w), layers_(layers) { Swap(); }
  ~LayersAside() { Swap(); }
  LayersAside(const LayersAside&) = delete;
  LayersAside& operator=(const LayersAside&) = delete;

 private:
  void Swap() {
    if (!(layers_ & PlanTracks)) {
      std::swap(w_.Tracks, tracks_);
      std::swap(w_.Turnouts, turnouts_);
    }
    if (!(layers_ & PlanTrains)) std::swap(w_.Trains, trains_);
    if (!(layers_ & PlanItems)) std::swap(w_.Items, items_);
  }
  World& w_;
  uint32_t layers_;
  decltype(World::Tracks) tracks_;
  decltype(World::Turnouts) turnouts_;
  decltype(World::Trains) trains_;
  decltype(World::Items) items_;
};

// Bottom left, in the margin: four blocks, white and black in turn, the length above.
void DrawPictureScaleBar(PlanCanvas& c, const PlanLayout& p, double unit) {
  const int64_t length = ScaleBarLengthNear(p.Width / 5.0 * p.Scale);
  const double len = static_cast<double>(length) / p.Scale / unit;
  const double x0 = p.Margin / unit, y = (p.Height - p.Margin / 2.0) / unit;
  for (int k = 0; k < 4; ++k) {
    const double a = x0 + len * k / 4, b = x0 + len * (k + 1) / 4;
    c.Polygon({{a, y - 0.75}, {b, y - 0.75}, {b, y + 0.75}, {a, y + 0.75}}, k % 2 ? 0x000000 : 0xFFFFFF);
  }
  c.Polyline({{x0, y - 0.75}, {x0 + len, y - 0.75}, {x0 + len, y + 0.75}, {x0, y + 0.75}, {x0, y - 0.75}}, 0.2,
             0xFFFFFF);
  c.Text({x0, y - 1.8}, LengthText(length), kNameSize, 0xFFFFFF, kHalo * kNameSize);
}

// Top right, in the margin: an arrow pointing up (north: world y grows south) and "N".
void DrawPictureNorthArrow(PlanCanvas& c, const PlanLayout& p, double unit) {
  // 6 mm tall, or less to stay within the margin of a small picture.
  const double h = std::min(6.0, 0.8 * p.Margin / unit), text = std::min(kNameSize, 0.6 * h);
  const double cx = (p.Width - p.Margin) / unit, top = (p.Margin / unit - h) / 2;
  c.Polygon({{cx, top}, {cx - h / 3, top + h}, {cx, top + h * 5 / 6}, {cx + h / 3, top + h}}, 0xFFFFFF);
  c.Text({cx - h / 2 - PlanTextWidth("N", text), top + h}, "N", text, 0xFFFFFF, kHalo * text);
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
  v.LandMapActive = (p.Layers & PlanMaps) ? -1 : 0;
  v.GridOn = (p.Layers & PlanGrid) ? -1 : 0;
  // A plain record: nothing selected, no cursor, no overlay lines.
  Control plan;
  plan.GroundColor = g.GroundColor;
  plan.BitmapTime = std::numeric_limits<int32_t>::max();
  {
    LayersAside aside(w, p.Layers);
    RenderView(band, w, plan, v, LayerMarks, [] { return 0.0; });
  }
#if VELMORA_CAIRO  // without cairo no PNG plan is written (ExportPlan refuses it)
  // Names, numbers, scale bar and arrow through cairo on the band's own pixels.
  const double unit = p.PictureUnit();
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(band.Pixels.data()),
                                                                 CAIRO_FORMAT_RGB24, band.Width, band.Height, band.Pitch);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, 0, -top);
  cairo_scale(cr, unit, unit);
  {
    CairoCanvas c(cr);
    c.HaloColour = 0x000000;
    for (const PlanLabel& l : p.Labels)
      if (l.Shown) c.Text(l.At, l.Text, l.Size, 0xFFFFFF, kHalo * l.Size);
    DrawPictureScaleBar(c, p, unit);
    DrawPictureNorthArrow(c, p, unit);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  // Cairo leaves its own bits in the unused top byte of its RGB24 words.
  for (uint32_t& px : band.Pixels) px &= 0xFFFFFF;
#endif
}

}  // namespace velmora
