// Rendering cost, reported as a ratio to filling the same images in the same run.
//
// Every benchmark measures how long plain fills of the images it draws into take (the main
// image for one view, all four images for a frame), and reports x_fill = wall time per
// iteration / time of those fills, and cpu_x_fill = the processor time of all threads per
// iteration / time of those fills (a frame draws its small views on a second thread, so
// the two differ by what runs side by side). The iterations are timed in rounds of about
// 50 ms with the fills taken between the rounds, each round against the faster of the
// fills on either side of it, and the median round is reported: on a shared machine the
// speed of memory drifts from minute to minute, and a ratio of two figures taken at
// different moments drifts with it. BM_Baseline_Fill* are the fills themselves, for
// reference. allocs is the number of heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../tests/alloc_counter.h"
#include "models/builders.h"
#include "render/frame.h"
#include "render/maps.h"
#include "sim/train_motion.h"
#include "world/builtin_world.h"
#include "world/editing.h"
#include "world/numeric.h"
#include "world/track_language.h"
#include "world/view.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

const std::function<double()> kFrozenClock = [] { return 0.0; };

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Processor time of every thread of the process, in seconds.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Seconds for one fill of each image: the fastest of three rounds of at least 1 ms, so
// that a moment in which the machine is busy elsewhere does not count.
double FillSeconds(const std::vector<Image*>& images) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    int64_t n = 0;
    const auto start = Clock::now();
    Clock::duration elapsed{};
    do {
      for (Image* img : images) Fill(*img, static_cast<uint32_t>(n));
      benchmark::ClobberMemory();
      ++n;
      elapsed = Clock::now() - start;
    } while (elapsed < std::chrono::milliseconds(1));
    best = std::min(best, Seconds(elapsed) / static_cast<double>(n));
  }
  return best;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t mid = v.size() / 2;
  return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// Runs body once per iteration and reports its cost as multiples of a fill of images (see
// the top of the file) and its heap allocations per iteration. Three untimed runs first, so
// that buffers kept between frames have their steady size (a view's unchanged layers are
// recorded on the third).
template <typename Body>
void Measure(benchmark::State& state, const std::vector<Image*>& images, Body&& body) {
  for (int i = 0; i < 3; ++i) body();
  std::vector<double> wallRatios, cpuRatios;
  double fillBefore = FillSeconds(images);
  double wall = 0, cpu = 0;
  int64_t count = 0, allocations = 0;
  auto endRound = [&] {
    const double fillAfter = FillSeconds(images);
    const double fill = std::min(fillBefore, fillAfter);
    wallRatios.push_back(wall / static_cast<double>(count) / fill);
    cpuRatios.push_back(cpu / static_cast<double>(count) / fill);
    fillBefore = fillAfter;
    wall = cpu = 0;
    count = 0;
  };
  for (auto _ : state) {
    const int64_t allocationsBefore = test::HeapAllocations();
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    body();
    benchmark::ClobberMemory();
    wall += Seconds(Clock::now() - start);
    cpu += ProcessCpuSeconds() - cpuStart;
    allocations += test::HeapAllocations() - allocationsBefore;
    ++count;
    if (wall >= 0.05) {
      state.PauseTiming();
      endRound();
      state.ResumeTiming();
    }
  }
  if (count > 0) endRound();
  state.counters["x_fill"] = Median(wallRatios);
  state.counters["cpu_x_fill"] = Median(cpuRatios);
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

struct Scene {
  World w;
  Control g;
  Views views{MainViewInit(), OverviewInit(), TrainViewInit()};
  Image window{640, 480, 0};
  Image mainImage{478, 478};   // a view drawn on its own; with smallImage, what is filled
  Image smallImage{158, 158};
  // A frame's main view, drawn straight into its place in the window as the program draws
  // it (the small views go there too): nothing is copied after the frame.
  Image mainInWindow = SubImage(window, 1, 1, 478, 478);
  FrameCache cache;  // kept from frame to frame, as the program keeps it

  // The four pictures of a frame, for the fills its cost is compared with (images of their
  // own, as they were before the views were drawn into the window).
  std::vector<Image*> FrameImages() { return {&mainImage, &smallImage, &smallImage, &smallImage}; }
};

// The start-up world as the first pass shows it: ground, ten tracks, turnouts, eight
// trains, models and items.
void BuiltinScene(Scene& s) {
  Random rng(1);
  BuildGround(s.g, rng);
  BuildBuiltinTracks(s.w, Log());
  PlaceBuiltinTurnouts(s.w, Log());
  const Track& t = *s.w.Tracks[5];
  CentreOn(s.views.main, RoundHalfEven((static_cast<double>(t.MinX) + t.MaxX) / 2),
           RoundHalfEven((static_cast<double>(t.MinY) + t.MaxY) / 2));
  PlaceBuiltinTrains(s.w, Log(), rng);
  CreateBuiltinModels(s.w, rng);
  PlaceBuiltinItems(s.w, Log());
  // Every pass of the program steps the trains before it renders; until the first step a
  // train's front point is (0, 0) and its engine would span the whole world.
  StepAllTrains(s.w);
}

// 1000 ovals, 999 trains of 10 cars and 999 items, all within the main view.
void HeavyScene(Scene& s) {
  Random rng(2);
  CreateBuiltinModels(s.w, rng);
  for (int i = 1; i <= kMaxSlot; ++i)
    s.w.Tracks[i] = BuildTrack(Log(), std::to_string(i), "f L*16 f*8 L*16 f*7c", kBaseX + (i % 40) * 20000,
                               kBaseY + (i / 40) * 20000, 0, 256);
  for (int i = 1; i < kMaxSlot; ++i) {
    NewTrain(s.w, Log(), i, 150, 4 + i % 2, 10);
    CreateItem(s.w, Log(), i, kBaseX + (i % 40) * 20000, kBaseY + (i / 40) * 20000, kBaseX + (i % 40) * 20000 + 20000,
               kBaseY + (i / 40) * 20000, 1 + i % 3, 0xC00000, 4);
  }
  for (int k = 0; k < 50; ++k) StepAllTrains(s.w);
  CentreOn(s.views.main, kBaseX + 400000, kBaseY + 250000);
  s.views.main.Scale = 1800;
  CentreOn(s.views.main, kBaseX + 400000, kBaseY + 250000);
}

// Straight tracks of `length` segments in rows 20 m apart, eastwards from the base point, and
// `trains` trains of 10 cars on the first tracks. The main view shows the west end of the
// first few tracks, whatever the number of tracks: what it sees is the same for every size.
void StraightScene(Scene& s, int tracks, int length, int trains) {
  Random rng(3);
  CreateBuiltinModels(s.w, rng);
  const std::string desc(static_cast<size_t>(length), 'f');
  for (int i = 1; i <= tracks; ++i)
    s.w.Tracks[i] = BuildTrack(Log(), std::to_string(i), desc, kBaseX, kBaseY + (i - 1) * 20000, 0, 0);
  for (int i = 1; i <= trains; ++i) NewTrain(s.w, Log(), 1 + (i - 1) % tracks, 300, 4 + i % 2, 10);
  StepAllTrains(s.w);
  CentreOn(s.views.main, kBaseX + 100000, kBaseY + 60000);
}

// Near the segment budget: 990 tracks of 1000 straight segments, 300 trains of 10 cars.
void NearBudgetScene(Scene& s) { StraightScene(s, 990, 1000, 300); }

// A 256 x 256 gradient placed so that it covers the whole main view.
void MapScene(Scene& s) {
  ColorBmp(s.w, 1, "gradient", 256, 256, 0x204080, 0x4080C0, 0x208040, 0x80C040);
  const View& v = s.views.main;
  const WorldPoint corner = ScreenToWorld(v, 0, 0);
  NewMap(s.w, 1, 1, corner.X, corner.Y, v.Scale * 2, 0, 1000000);
  s.g.BitmapTime = 1000000;
}

void BM_Baseline_FillMain(benchmark::State& state) {
  Scene s;
  Measure(state, {&s.mainImage}, [&] { Fill(s.mainImage, 0x106010); });
}
BENCHMARK(BM_Baseline_FillMain);

void BM_RenderMain_Builtin(benchmark::State& state) {
  Scene s;
  BuiltinScene(s);
  s.views.main.MapActive = state.range(0) ? -1 : 0;
  s.views.main.GridOn = -1;
  Measure(state, {&s.mainImage}, [&] {
    View v = s.views.main;
    PrepareFrame(s.w, s.cache);
    RenderView(s.mainImage, s.w, s.g, v, LayerFull | LayerMarks | LayerLabels | LayerEditor, kFrozenClock, s.cache);
  });
}
BENCHMARK(BM_RenderMain_Builtin)->Arg(0)->Arg(1)->ArgName("patchwork");

void BM_RenderFrame_Builtin(benchmark::State& state) {
  Scene s;
  BuiltinScene(s);
  s.views.main.MapActive = state.range(0) ? -1 : 0;
  s.views.main.GridOn = state.range(1) ? -1 : 0;
  Measure(state, s.FrameImages(), [&] {
    Views views = s.views;
    RenderFrame(s.window, s.mainInWindow, s.w, s.g, views, kFrozenClock, s.cache);
  });
}
BENCHMARK(BM_RenderFrame_Builtin)->Args({0, 0})->Args({0, 1})->Args({1, 1})->ArgNames({"patchwork", "grid"});

// The same frame with the debug overlay and the FPS lines on, a controlled train and a
// selected item: every panel and overlay string is drawn.
void BM_RenderFrame_BuiltinOverlays(benchmark::State& state) {
  Scene s;
  BuiltinScene(s);
  s.views.main.MapActive = -1;
  s.views.main.GridOn = -1;
  s.views.main.Debug = -1;
  s.g.OhdFps = 1;
  s.g.Ctrl = 1;
  s.g.SelItem = 1;
  Measure(state, s.FrameImages(), [&] {
    Views views = s.views;
    RenderFrame(s.window, s.mainInWindow, s.w, s.g, views, kFrozenClock, s.cache);
  });
}
BENCHMARK(BM_RenderFrame_BuiltinOverlays);

void BM_DrawGrid(benchmark::State& state) {
  Scene s;
  BuiltinScene(s);
  s.views.main.Scale = static_cast<int32_t>(state.range(0));
  Measure(state, {&s.mainImage}, [&] { DrawGrid(s.mainImage, s.views.main); });
}
BENCHMARK(BM_DrawGrid)->Arg(100)->Arg(1500)->ArgName("scale");

void BM_DrawMaps_Covering(benchmark::State& state) {
  Scene s;
  BuiltinScene(s);
  MapScene(s);
  Measure(state, {&s.mainImage}, [&] { DrawMaps(s.mainImage, s.w, s.g, s.views.main, kFrozenClock); });
}
BENCHMARK(BM_DrawMaps_Covering);

void BM_RenderFrame_Heavy(benchmark::State& state) {
  Scene s;
  HeavyScene(s);
  Measure(state, s.FrameImages(), [&] {
    Views views = s.views;
    RenderFrame(s.window, s.mainInWindow, s.w, s.g, views, kFrozenClock, s.cache);
  });
}
BENCHMARK(BM_RenderFrame_Heavy)->Unit(benchmark::kMillisecond);

// Whole rendered passes of the scene: every train steps, then the frame.
void MeasurePasses(benchmark::State& state, Scene& s) {
  Measure(state, s.FrameImages(), [&] {
    StepAllTrains(s.w);
    RenderFrame(s.window, s.mainInWindow, s.w, s.g, s.views, kFrozenClock, s.cache);
  });
}

// A whole pass of the built-in (0), heavy (1) and near-budget (2) worlds.
void BM_Pass(benchmark::State& state) {
  Scene s;
  const int world = static_cast<int>(state.range(0));
  if (world == 0) BuiltinScene(s);
  if (world == 1) HeavyScene(s);
  if (world == 2) NearBudgetScene(s);
  MeasurePasses(state, s);
}
BENCHMARK(BM_Pass)->Arg(0)->Arg(1)->Arg(2)->ArgName("world")->Unit(benchmark::kMillisecond);

// Passes of worlds of 10 k, 100 k and 1 M straight segments (10, 100 and 1000 tracks of
// 1000) with 10 trains and the same part of the world in view: the cost follows what is
// seen, not the size of the world.
void BM_Pass_Segments(benchmark::State& state) {
  Scene s;
  StraightScene(s, static_cast<int>(state.range(0) / 1000), 1000, 10);
  state.counters["segments"] = static_cast<double>(SegmentCount(s.w));
  MeasurePasses(state, s);
}
BENCHMARK(BM_Pass_Segments)->Arg(10000)->Arg(100000)->Arg(1000000)->ArgName("segments")->Unit(benchmark::kMillisecond);

// The heavy frame's parts one by one: the step of all trains, the walk of their points
// with the check of the items' colours, and each view drawn alone (0 main, 1 overview,
// 2 train view, 3 close-up), each against the fills of the image it draws.
void BM_Heavy_Step(benchmark::State& state) {
  Scene s;
  HeavyScene(s);
  Measure(state, s.FrameImages(), [&] { StepAllTrains(s.w); });
}
BENCHMARK(BM_Heavy_Step)->Unit(benchmark::kMillisecond);

void BM_Heavy_Prepare(benchmark::State& state) {
  Scene s;
  HeavyScene(s);
  Measure(state, s.FrameImages(), [&] { PrepareFrame(s.w, s.cache); });
}
BENCHMARK(BM_Heavy_Prepare)->Unit(benchmark::kMillisecond);

void BM_Heavy_View(benchmark::State& state) {
  Scene s;
  HeavyScene(s);
  const int which = static_cast<int>(state.range(0));
  View v = which == 0   ? s.views.main
           : which == 1 ? s.views.overview
           : which == 2 ? s.views.train
                        : CloseUpView(s.views.main, s.views.overview);
  Image& target = which == 0 ? s.mainImage : s.smallImage;
  const int layers = which == 0 ? LayerFull | LayerMarks | LayerLabels | LayerEditor : LayerLabels;
  PrepareFrame(s.w, s.cache);
  Measure(state, {&target}, [&] {
    View copy = v;
    RenderView(target, s.w, s.g, copy, layers, kFrozenClock, s.cache);
  });
}
BENCHMARK(BM_Heavy_View)->DenseRange(0, 3)->ArgName("view")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
