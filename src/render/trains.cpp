/*
 * Flattens the points of all trains into one array with a box per slot, then draws trains from
 * that array without walking the tracks again. CollectAllTrainPoints must run before DrawTrains,
 * and again once trains have moved or slots have changed, because DrawTrains trusts the cached
 * range of each occupied slot. CountVisiblePoints stands apart: it walks the train itself and
 * needs no cache.
 */
#include "render/trains.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>

#include "models/model_code.h"
#include "render/layers.h"
#include "render/text.h"
#include "world/numeric.h"
#include "world/view.h"

namespace velmora {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kCarModel = 6;
constexpr uint32_t kCarColor = 0x80E080;

}  // namespace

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

void CollectAllTrainPoints(const World& w, TrainPointCache& cache) {
  cache.Points.clear();
  // One entry more than the slots 0 .. kMaxSlot, so that FirstPoint[i + 1] also ends the range of
  // the last slot. An empty slot starts where the next one does, which gives it a range of no
  // points.
  cache.FirstPoint.resize(kMaxSlot + 2);
  cache.PointBoxes.assign(kMaxSlot + 1, TrainPointCache::Box{});
  for (int i = 0; i <= kMaxSlot; ++i) {
    cache.FirstPoint[i] = static_cast<uint32_t>(cache.Points.size());
    if (i < 1 || !w.Trains[i]) continue;
    AppendTrainPoints(*w.Trains[i], cache.Points);
    TrainPointCache::Box& box = cache.PointBoxes[i];
    // Starts inside out, so the first point sets all four sides whatever its sign.
    box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t k = cache.FirstPoint[i]; k < cache.Points.size(); ++k) {
      const TrainPoint& p = cache.Points[k];
      box.MinX = std::min(box.MinX, p.X), box.MaxX = std::max(box.MaxX, p.X);
      box.MinY = std::min(box.MinY, p.Y), box.MaxY = std::max(box.MaxY, p.Y);
    }
  }
  cache.FirstPoint[kMaxSlot + 1] = static_cast<uint32_t>(cache.Points.size());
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
  // Tested last, so a stop in progress hides both the controlled and the assistant colour.
  if (t.Control & CtlStop) c = 0xFF8080;
  return c;
}

static void DrawTrain(Image& target, const World& w, const Control& g, const View& v, int index,
                      const TrainPoint* p, size_t count, int layers) {
  const Train& t = *w.Trains[index];
  const TrainPoint front = p[0];
  const TrainPoint back = count > 1 ? p[1] : p[0];
  DrawModel(target, w, v, front.X, front.Y, back.X, back.Y, t.Model, TrainColor(t, index, g));
  // Points come in pairs, front and back: 0 and 1 for the locomotive, 2k and 2k + 1 for car k.
  // With 6 points, cars 1 (points 2, 3) and 2 (4, 5) are drawn, and k = 3 ends the loop since 7 <
  // 6 fails.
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

int DrawTrains(Image& target, const World& w, const Control& g, const View& v, int layers,
               const TrainPointCache& cache, int first, int last) {
  int trains = 0;
  for (int i = first; i <= last; ++i) {
    if (!w.Trains[i]) continue;
    // Counted before the visibility tests, so trains out of view are in the result too.
    ++trains;
    const TrainPointCache::Box& box = cache.PointBoxes[i];
    if (!BoxMayHoldVisiblePoints(v, box.MinX, box.MinY, box.MaxX, box.MaxY)) continue;
    const TrainPoint* p = cache.Points.data() + cache.FirstPoint[i];
    const size_t count = cache.FirstPoint[i + 1] - cache.FirstPoint[i];
    // An empty range leaves seen false, so DrawTrain can read p[0] without a check.
    const bool seen = std::any_of(p, p + count, [&](const TrainPoint& q) { return PointVisible(v, q.X, q.Y); });
    if (seen) DrawTrain(target, w, g, v, i, p, count, layers);
  }
  return trains;
}

}  // namespace velmora
