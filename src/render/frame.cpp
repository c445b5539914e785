// Composing a view.
//
// [SECTION] Ground patchwork
// [SECTION] Tracks and segment marks
// [SECTION] Trains
// [SECTION] Marks layer: selected item, turnouts, editor cursor
// [SECTION] Grid
// [SECTION] RenderView
// [SECTION] RenderFrame: the four views of one rendered pass
//
// World points go through WorldToScreen; the drawing primitives take the fractional
// pixel coordinates and round them themselves.
#include "render/frame.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

#include "models/model_code.h"
#include "render/hud.h"
#include "render/layer_cache.h"
#include "render/maps.h"
#include "render/text.h"
#include "sim/train_motion.h"
#include "world/numeric.h"
#include "world/view.h"

namespace velmora {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kJointDot = 0x00FF00;
constexpr int kCarModel = 6;
constexpr uint32_t kCarColor = 0x80E080;

void Line(Image& img, const View& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t color) {
  const ScreenPoint a = WorldToScreen(v, x1, y1);
  const ScreenPoint b = WorldToScreen(v, x2, y2);
  DrawLine(img, a.X, a.Y, b.X, b.Y, color);
}

}  // namespace

// [SECTION] Ground patchwork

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
static bool PatchworkCoversView(const Control& g, const View& v) {
  if (!RegularGround(g)) return false;
  const GroundGrid& l = g.GroundLayout;
  const ViewSpans view(v);
  const int64_t size = l.Size;
  return int64_t{l.X0} + size < view.ax && view.bx < int64_t{l.X0} + (int64_t{l.Cols} - 1) * size &&
         int64_t{l.Y0} + size < view.ay && view.by < int64_t{l.Y0} + (int64_t{l.Rows} - 1) * size;
}

static void DrawPatchwork(Image& target, const Control& g, const View& v, ViewBuffers& buffers) {
  if (RegularGround(g))
    DrawPatchworkGrid(target, g, v, buffers.PatchRowSeen);
  else
    DrawPatchworkAll(target, g, v);
}

// [SECTION] Tracks and segment marks

static uint32_t SegmentColor(const TrackSegment& s, bool selected, bool rails) {
  uint32_t c = 0x606080;
  if (s.Symbol == "s") c = 0x60C0FF;
  if (s.Turnout) c = 0x8080FF;
  if (selected) c += 0x2F3F00;
  if (rails && (!s.SigF.empty() || !s.SigR.empty())) c = 0x60C0FF;
  return c;
}

struct Pixel {
  int32_t X = 0, Y = 0;
  bool operator==(const Pixel&) const = default;
};

// The pixel DrawLine would round a screen point to.
static Pixel ToPixel(ScreenPoint p) { return {RoundHalfAway(p.X), RoundHalfAway(p.Y)}; }

// Solid lines between pixels, drawn one after another. A line whose pixels the line just
// before it has already set in the same colour (the same line again, or a single pixel at
// either of its ends) is left out: with nothing drawn in between it would change nothing.
// At small scales whole runs of segments round to one pixel, and close rails to one line.
struct LinePen {
  Image& target;
  Pixel lastFrom, lastTo;
  uint32_t lastColor = 0;
  bool any = false;

  void Draw(Pixel from, Pixel to, uint32_t color) {
    if (any && color == lastColor &&
        ((from == lastFrom && to == lastTo) || (from == to && (from == lastFrom || from == lastTo))))
      return;
    DrawLinePixels(target, from.X, from.Y, to.X, to.Y, color);
    lastFrom = from, lastTo = to, lastColor = color, any = true;
  }
};

// Calls visit(segment, left) along BuildNext from First, never more steps than segments
// owned; left is the number of steps the walk may still take after this one.
template <typename Visit>
static void ForEachSegment(const Track& track, Visit&& visit) {
  const size_t n = track.Segments.size();
  size_t k = 0;
  for (const TrackSegment* s = track.First; s && k < n; s = s->BuildNext, ++k) visit(*s, n - k - 1);
}

void DrawTrack(Image& target, const View& v, const Track& track, bool selected) {
  if (v.Scale <= 0) return;
  const ScreenPoint root = WorldToScreen(v, track.X, track.Y);
  const double rootRadius = 3000.0 / v.Scale + 3;
  FillCircle(target, root.X, root.Y, rootRadius, selected ? 0x5050FF : 0x505060);
  DrawCircle(target, root.X, root.Y, rootRadius, 0x707090);

  const bool rails = 1000.0 / v.Scale > 0.5;
  // The pixel ends of a segment's two rails (or its centre line twice); the far ends of one
  // segment are the near ends of the next, so the last ones are kept.
  struct Ends {
    const TrackSegment* seg = nullptr;
    Pixel a, b;
  };
  auto ends = [&](const TrackSegment& seg, Ends& e) {
    if (e.seg == &seg) return;
    e.seg = &seg;
    if (rails) {
      e.a = ToPixel(WorldToScreen(v, int64_t{seg.X} + seg.RailSin, int64_t{seg.Y} - seg.RailCos));
      e.b = ToPixel(WorldToScreen(v, int64_t{seg.X} - seg.RailSin, int64_t{seg.Y} + seg.RailCos));
    } else {
      e.a = e.b = ToPixel(WorldToScreen(v, seg.X, seg.Y));
    }
  };
  Ends from, to;
  LinePen pen{target, {}, {}};
  ForEachSegment(track, [&](const TrackSegment& s, size_t) {
    if (!s.Next) return;
    const uint32_t c = SegmentColor(s, selected, rails);
    if (to.seg == &s) std::swap(from, to);
    ends(s, from);
    ends(*s.Next, to);
    pen.Draw(from.a, to.a, c);
    if (rails) pen.Draw(from.b, to.b, c);
  });

  if (1000.0 / v.Scale > 1) {
    const double r = 500.0 / v.Scale;
    ForEachSegment(track, [&](const TrackSegment& s, size_t) {
      const ScreenPoint p = WorldToScreen(v, s.X, s.Y);
      DrawCircle(target, p.X, p.Y, r, kJointDot);
    });
  }
}

// What a layer reads from the view: scale, place, size and margins, debug markers.
static void AddView(Fingerprint& f, const View& v) {
  f.Add(v.Scale, v.Debug);
  f.Add(v.OffX, v.OffY);
  f.Add(v.SizeX, v.SizeY);
  f.Add(v.MarginX, v.MarginY);
}

// Every visible track, slot by slot; replayed from the cache while neither the tracks nor
// the view nor the selection changed.
static void DrawTracks(Image& target, const World& w, const Control& g, const View& v, ViewBuffers& buffers) {
  Fingerprint key;
  key.Add(w.Changes.Tracks);
  key.Add(g.SelTrack, 0);
  AddView(key, v);
  buffers.TrackLayers.Draw(target, key.Value(), [&](Image& image) {
    for (int i = 1; i <= kMaxSlot; ++i) {
      const Track* t = w.Tracks[i].get();
      if (t && BoxVisible(v, t->MinX, t->MinY, t->MaxX, t->MaxY)) DrawTrack(image, v, *t, i == g.SelTrack);
    }
  });
}

void DrawSegmentMark(Image& target, const View& v, const TrackSegment* seg, uint32_t color) {
  if (!seg) return;
  if (seg->Next) Line(target, v, seg->X, seg->Y, seg->Next->X, seg->Next->Y, color);
  const ScreenPoint p = WorldToScreen(v, seg->X, seg->Y);
  FillCircle(target, p.X, p.Y, 3, kJointDot);
}

// [SECTION] Trains

// P0 .. P(2 * Size + 1) of the train, appended to out (only P0 for a train without a segment).
static void AppendTrainPoints(const Train& t, std::vector<TrainPoint>& out) {
  if (!t.Seg) {
    out.push_back(TrainPoint{t.X, t.Y});
    return;
  }
  TrainPoints(t, [&](int, TrainPoint p) {
    out.push_back(p);
    return true;
  });
}

static void CollectAllTrainPoints(const World& w, FrameCache& cache) {
  cache.Points.clear();
  cache.FirstPoint.resize(kMaxSlot + 2);
  cache.PointBoxes.assign(kMaxSlot + 1, FrameCache::Box{});
  for (int i = 0; i <= kMaxSlot; ++i) {
    cache.FirstPoint[i] = static_cast<uint32_t>(cache.Points.size());
    if (i < 1 || !w.Trains[i]) continue;
    AppendTrainPoints(*w.Trains[i], cache.Points);
    FrameCache::Box& box = cache.PointBoxes[i];
    box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t k = cache.FirstPoint[i]; k < cache.Points.size(); ++k) {
      const TrainPoint& p = cache.Points[k];
      box.MinX = std::min(box.MinX, p.X), box.MaxX = std::max(box.MaxX, p.X);
      box.MinY = std::min(box.MinY, p.Y), box.MaxY = std::max(box.MaxY, p.Y);
    }
  }
  cache.FirstPoint[kMaxSlot + 1] = static_cast<uint32_t>(cache.Points.size());
}

// [SECTION] Items

// Whether every item's colour lies within 24 bits (the cache could not tell other
// colours' pixels from unset ones). Checked again only when the items changed.
static void CheckItemColours(const World& w, FrameCache& cache) {
  if (cache.ItemStamp == w.Changes.Items) return;
  cache.ItemStamp = w.Changes.Items;
  cache.ItemsCacheable = std::all_of(w.Items.begin() + 1, w.Items.end(), [](const auto& item) {
    return !item || (item->Color >= 0 && item->Color <= 0xFFFFFF);
  });
}

// Every item, slot by slot; replayed from the cache while neither the items, the models
// nor the view changed.
static void DrawItems(Image& target, const World& w, const View& v, const FrameCache& cache,
                      ViewBuffers& buffers) {
  auto draw = [&](Image& image) {
    for (int i = 1; i <= kMaxSlot; ++i)
      if (w.Items[i]) DrawItem(image, w, v, *w.Items[i]);
  };
  if (!cache.ItemsCacheable) {
    draw(target);
    return;
  }
  Fingerprint key;
  key.Add(w.Changes.Items);
  AddView(key, v);
  buffers.ItemLayers.Draw(target, key.Value(), draw);
}

void PrepareFrame(const World& w, FrameCache& cache) {
  CollectAllTrainPoints(w, cache);
  CheckItemColours(w, cache);
}

int CountVisiblePoints(const World& w, const View& v, int index) {
  if (index < 1 || index > kMaxSlot || !w.Trains[index]) return 0;
  const Train& t = *w.Trains[index];
  if (!t.Seg) return PointVisible(v, t.X, t.Y) ? 1 : 0;
  int n = 0;
  TrainPoints(t, [&](int, TrainPoint p) {
    n += PointVisible(v, p.X, p.Y) ? 1 : 0;
    return true;
  });
  return n;
}

static uint32_t TrainColor(const Train& t, int index, const Control& g) {
  uint32_t c = 0x8080E0;
  if (index == g.Ctrl) c = 0xC0C0FF;
  if (index == g.Ctrl && (t.Control & CtlAssist)) c = 0x80FF80;
  if (t.Control & CtlStop) c = 0xFF8080;
  return c;
}

static void DrawTrain(Image& target, const World& w, const Control& g, const View& v, int index,
                      const TrainPoint* p, size_t count, int layers) {
  const Train& t = *w.Trains[index];
  const TrainPoint front = p[0];
  const TrainPoint back = count > 1 ? p[1] : p[0];
  DrawModel(target, w, v, front.X, front.Y, back.X, back.Y, t.Model, TrainColor(t, index, g));
  for (size_t k = 1; 2 * k + 1 < count; ++k)
    DrawModel(target, w, v, p[2 * k].X, p[2 * k].Y, p[2 * k + 1].X, p[2 * k + 1].Y, kCarModel, kCarColor);
  if (layers & LayerLabels) {
    const ScreenPoint s = WorldToScreen(v, t.X, t.Y);
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    DrawText16(target, std::string_view(digits, static_cast<size_t>(end - digits)), RoundHalfEven(s.X + 8),
               RoundHalfEven(s.Y - 16), kWhite);
  }
}

// The trains in slots first .. last, each when any of its points is visible; the number
// of trains in those slots.
static int DrawTrains(Image& target, const World& w, const Control& g, const View& v, int layers,
                      const FrameCache& cache, int first = 1, int last = kMaxSlot) {
  int trains = 0;
  for (int i = first; i <= last; ++i) {
    if (!w.Trains[i]) continue;
    ++trains;
    const FrameCache::Box& box = cache.PointBoxes[i];
    if (!BoxMayHoldVisiblePoints(v, box.MinX, box.MinY, box.MaxX, box.MaxY)) continue;
    const TrainPoint* p = cache.Points.data() + cache.FirstPoint[i];
    const size_t count = cache.FirstPoint[i + 1] - cache.FirstPoint[i];
    const bool seen = std::any_of(p, p + count, [&](const TrainPoint& q) { return PointVisible(v, q.X, q.Y); });
    if (seen) DrawTrain(target, w, g, v, i, p, count, layers);
  }
  return trains;
}

// [SECTION] Marks layer: selected item, turnouts, editor cursor

static void DrawSelectedItem(Image& target, const World& w, const Control& g, const View& v, std::string& label) {
  if (g.SelItem < 1 || g.SelItem > kMaxSlot || !w.Items[g.SelItem]) return;
  const Item& item = *w.Items[g.SelItem];
  DrawItem(target, w, v, item);
  const ScreenPoint a = WorldToScreen(v, item.AX, item.AY);
  const ScreenPoint b = WorldToScreen(v, item.BX, item.BY);
  DrawCircle(target, a.X, a.Y, 20, 0xFFFF00);
  DrawCircle(target, b.X, b.Y, 20, 0x0080FF);
  const bool modelOk = item.Model >= 1 && item.Model <= kMaxModelSlot && w.Models[item.Model];
  label.clear();
  if (modelOk) label += w.Models[item.Model]->Name;
  char digits[12];
  label.append(" (").append(digits, std::to_chars(digits, digits + sizeof digits, g.SelItem).ptr).append(")");
  DrawText6(target, label, RoundHalfEven(a.X - 3.0 * static_cast<double>(label.size())),
            RoundHalfEven(a.Y - 30), kWhite);
}

static void DrawTurnoutMarks(Image& target, const World& w, const View& v) {
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Turnout* t = w.Turnouts[i].get();
    if (!t || !PointVisible(v, t->X, t->Y)) continue;
    if (t->SegA && t->SegB) Line(target, v, t->SegA->X, t->SegA->Y, t->SegB->X, t->SegB->Y, 0xC0C000);
    const ScreenPoint p = WorldToScreen(v, t->X, t->Y);
    DrawCircle(target, p.X, p.Y, 1000.0 / v.Scale + 2, t->State == 2 ? 0x0000FF : 0x00FF00);
  }
}

// [SECTION] Grid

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

static void DrawGrid(Image& target, const View& v, std::vector<int32_t>& cols, std::vector<int32_t>& rows) {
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

// [SECTION] RenderView

void RenderView(Image& target, World& w, Control& g, View& v, int layers,
                const std::function<double()>& timer) {
  // A cache used once never replays a layer.
  FrameCache cache;
  PrepareFrame(w, cache);
  RenderView(target, w, g, v, layers, timer, cache);
}

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The main view's own trains; then, when the side thread draws the rest, its layer once
// it is done with it (it goes on with the small views meanwhile).
void DrawMainTrains(Image& target, const World& w, const Control& g, const View& v, int layers,
                    const FrameCache& cache, TrainShare& share) {
  const auto trainsStart = Clock::now();
  share.MainCount = DrawTrains(target, w, g, v, layers, cache, 1, share.From - 1);
  const auto trainsEnd = Clock::now();
  share.MainTrains = Seconds(trainsEnd - trainsStart);
  share.MainWait = 0;
  if (share.From > kMaxSlot) return;
  share.LayerDone.wait(false, std::memory_order_acquire);
  share.MainWait = Seconds(Clock::now() - trainsEnd);
  // A layer the side thread could not finish is not written: its error ends the frame.
  if (share.LayerDrawn) CopySetPixels(share.Layer, target);
}

// Everything RenderView draws once the view follows its train, with the shared data of
// cache and the buffers of the thread that draws it. With a share, the view is the main
// view of a frame whose side thread may draw some of its trains.
void DrawView(Image& target, const World& w, Control& g, const View& v, int layers,
              const std::function<double()>& timer, const FrameCache& cache, ViewBuffers& buffers,
              TrainShare* share = nullptr) {
  assert(v.Scale > 0);
  if (v.Scale <= 0) {  // nothing can be placed without a scale
    FillBox(target, 0, 0, v.SizeX - 1, v.SizeY - 1, g.GroundColor);
    return;
  }
  const bool patchwork = (layers & LayerFull) && v.MapActive;
  if (!patchwork || !PatchworkCoversView(g, v)) FillBox(target, 0, 0, v.SizeX - 1, v.SizeY - 1, g.GroundColor);
  if (patchwork) DrawPatchwork(target, g, v, buffers);
  if (v.LandMapActive) DrawMaps(target, w, g, v, timer, buffers.MapColumns);
  if (v.GridOn) DrawGrid(target, v, buffers.GridCols, buffers.GridRows);

  DrawTracks(target, w, g, v, buffers);
  if (share)
    DrawMainTrains(target, w, g, v, layers, cache, *share);
  else
    DrawTrains(target, w, g, v, layers, cache);
  DrawItems(target, w, v, cache, buffers);

  if (layers & LayerMarks) {
    DrawSelectedItem(target, w, g, v, buffers.Label);
    DrawTurnoutMarks(target, w, v);
    DrawSegmentMark(target, v, g.CurSeg, 0xFFFF00);
    DrawSegmentMark(target, v, g.MarkSeg, 0xFF0000);
  }
  if (layers & LayerFull) DrawHelpPanels(target, w, g, v, buffers.Hud);
  if ((layers & LayerEditor) && g.Cmd.starts_with("(e)")) DrawEditorPanel(target, w, g, v, buffers.Hud);
  if ((layers & LayerMarks) && g.OhdFps != 0) DrawOverlayLines(target, w, g, v, buffers.Hud);
  if (layers & LayerFull) DrawStatus(target, g, v);
  // Hiding the pointer during a drag is the application's (it owns the platform).
  if (v.Debug) DrawDebugOverlay(target, w, g, v, buffers.Hud);
}

}  // namespace

void RenderView(Image& target, World& w, Control& g, View& v, int layers, const std::function<double()>& timer,
                FrameCache& cache) {
  if (v.Scale > 0) FollowCam(v, w);
  DrawView(target, w, g, v, layers, timer, cache, cache.Main);
}

// [SECTION] RenderFrame: the four views of one rendered pass

void RenderFrame(Image& window, Image& mainImage, Image& smallImage, World& w, Control& g,
                 Views& views, const std::function<double()>& timer) {
  FrameCache cache;
  RenderFrame(window, mainImage, smallImage, w, g, views, timer, cache);
}

namespace {

constexpr int kAllLayers = LayerFull | LayerMarks | LayerLabels | LayerEditor;

// What the side thread draws from. It writes smallImage, the window's small frames,
// cache.Side and the share's layer and side figures only; it reads the world, g (nothing
// the main view writes: that is the status time alone), the views, which the main view no
// longer changes, and the size of mainImage, not its pixels.
struct SideViews {
  Image& window;
  Image& smallImage;
  const Image& mainImage;
  const World& w;
  Control& g;
  const Views& views;
  const std::function<double()>& timer;
  FrameCache& cache;
};

// Tells the main thread the layer is done with when the scope ends, however it ends.
class LayerDoneOnExit {
 public:
  explicit LayerDoneOnExit(std::atomic<bool>& done) : done_(done) {}
  ~LayerDoneOnExit() {
    done_.store(true, std::memory_order_release);
    done_.notify_one();
  }
  LayerDoneOnExit(const LayerDoneOnExit&) = delete;
  LayerDoneOnExit& operator=(const LayerDoneOnExit&) = delete;

 private:
  std::atomic<bool>& done_;
};

// The share of the main view's trains first, so that the main view has it as early as
// can be, then the small views.
void DrawSideViews(void* arg) {
  const SideViews& s = *static_cast<const SideViews*>(arg);
  TrainShare& share = s.cache.Share;
  share.SideCount = 0;
  share.SideTrainsTime = 0;
  share.SideOther = 0;
  if (share.From <= kMaxSlot) {
    LayerDoneOnExit done(share.LayerDone);
    const auto blankStart = Clock::now();
    BlankLayerLike(s.mainImage, share.Layer);
    const auto trainsStart = Clock::now();
    share.SideCount = DrawTrains(share.Layer, s.w, s.g, s.views.main, kAllLayers, s.cache, share.From, kMaxSlot);
    share.SideTrainsTime = Seconds(Clock::now() - trainsStart);
    share.SideOther = Seconds(trainsStart - blankStart);
    share.LayerDrawn = true;
  }

  const auto start = Clock::now();
  // Each from a copy: what FollowCam changes there is discarded.
  auto draw = [&](View v) {
    if (v.Scale > 0) FollowCam(v, s.w);
    DrawView(s.smallImage, s.w, s.g, v, LayerLabels, s.timer, s.cache, s.cache.Side);
    Blit(s.window, s.smallImage, v.PosX, v.PosY);
  };
  draw(s.views.overview);
  draw(s.views.train);
  draw(CloseUpView(s.views.main, s.views.overview));
  share.SideOther += Seconds(Clock::now() - start);
}

// The slot from which the side thread draws the main view's trains: the last `count`
// trains of the table, rounded; kMaxSlot + 1 for none.
int ShareFrom(const World& w, double count) {
  int want = static_cast<int>(count + 0.5);
  int from = kMaxSlot + 1;
  for (int i = kMaxSlot; i >= 1 && want > 0; --i) {
    if (w.Trains[i]) {
      from = i;
      --want;
    }
  }
  return from;
}

// After a frame: the number of trains for the side thread that evens out the two threads,
// when the trains cost enough to make a layer and its copy worth it.
void Rebalance(TrainShare& s) {
  const int n = s.MainCount + s.SideCount;
  const double trains = s.MainTrains + s.SideTrainsTime;
  constexpr double kWorthSharing = 300e-6;  // seconds of train drawing in one frame
  if (n == 0 || trains < kWorthSharing) {
    s.SideTrains = 0;
    return;
  }
  // Main: MainOther + (n - m) * each; side: SideOther + m * each.
  const double each = trains / n;
  const double m = std::clamp((s.MainOther - s.SideOther + trains) / (2 * each), 0.0, static_cast<double>(n));
  s.SideTrains = s.SideTrains > 0 ? (s.SideTrains + m) / 2 : m;
}

}  // namespace

void RenderFrame(Image& window, Image& mainImage, Image& smallImage, World& w, Control& g,
                 Views& views, const std::function<double()>& timer, FrameCache& cache) {
  struct Frame {
    int x1, y1, x2, y2;
  };
  static constexpr Frame kFrames[4] = {
      {0, 0, 479, 479}, {480, 0, 639, 159}, {480, 160, 639, 319}, {480, 320, 639, 479}};
  for (int i = 0; i < 4; ++i) {
    const Frame& f = kFrames[i];
    DrawBox(window, f.x1, f.y1, f.x2, f.y2, g.MouseView == i + 1 ? 0xFFFFFF : 0xA0A0A0);
  }

  PrepareFrame(w, cache);
  // The main view follows its train first: the close-up is taken from where it ends up.
  if (views.main.Scale > 0) FollowCam(views.main, w);
  TrainShare& share = cache.Share;
  share.From = cache.Worker.Threaded() && views.main.Scale > 0 ? ShareFrom(w, share.SideTrains) : kMaxSlot + 1;
  // The layer's room is made with the first frame, so that a frame that starts sharing
  // later (the trains took longer) does not allocate.
  if (cache.Worker.Threaded()) share.Layer.Pixels.reserve(mainImage.Pixels.size());
  share.LayerDone.store(false, std::memory_order_relaxed);
  share.LayerDrawn = false;
  SideViews side{window, smallImage, mainImage, w, g, views, timer, cache};
  {
    FinishOnExit finish(cache.Worker);
    cache.Worker.Start(&DrawSideViews, &side);
    const auto start = Clock::now();
    DrawView(mainImage, w, g, views.main, kAllLayers, timer, cache, cache.Main, &share);
    share.MainOther = Seconds(Clock::now() - start) - share.MainTrains - share.MainWait;
  }
  cache.Worker.Wait();
  Rebalance(share);
}

}  // namespace velmora
