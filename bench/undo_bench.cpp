// The cost of undo on a heavy world: 1000 tracks of 48 segments, 999 trains of 10 cars
// (moving), 999 items. Read as ratios and differences within the same run:
//   BM_Edit_Plain        one edit (rotating a track) as the key does it without undo
//   BM_Edit_WithUndo     the same edit by its key ("<"), an undo step; the difference is
//                        the extra cost
//   BM_HundredSteps      100 edits with the trains moving between them; the counters give
//                        the bytes the history holds (snapshot_MiB, from the shared blocks)
//                        and the heap it grew by (heap_MiB, from malloc's own figures)
//   BM_UndoRedo          one undo and one redo (each reads again what the step changed)
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/undo.h"
#include "models/builders.h"
#include "sim/train_motion.h"
#include "world/editing.h"
#include "world/track_language.h"

namespace velmora {
namespace {

// Hands out one queued key, then none.
class IdlePlatform : public Platform {
 public:
  void Present(const Image&) override {}
  std::string ReadKey(bool) override { return std::exchange(key, std::string()); }
  MouseState ReadMouse() override { return {}; }
  void ShowPointer(bool) override {}
  double Timer() override { return 0; }
  void Sleep(int) override {}

  std::string key;
};

// One pass's key step with `key` pressed: the edit as the user makes it.
void PressKey(IdlePlatform& platform, App& app, const char* key) {
  platform.key = key;
  KeyStep(app);
}

struct HeavyApp {
  IdlePlatform platform;
  std::unique_ptr<App> app = std::make_unique<App>(platform, 1);

  HeavyApp() {
    World& w = app->world;
    app->ui = std::make_unique<NullUi>("y");
    Random rng(1);
    CreateBuiltinModels(w, rng);
    for (int i = 1; i <= kMaxSlot; ++i)
      w.Tracks[i] = BuildTrack(Log(), "Track " + std::to_string(i), "f L*16 f*8 L*16 f*7c",
                               1000000000 + (i % 40) * 600000, 1000000000 + (i / 40) * 600000,
                               0, 0);
    for (int i = 1; i < kMaxSlot; ++i) {
      NewTrain(w, Log(), i, 100 + i % 50, 4 + i % 2, 10);
      CreateItem(w, Log(), i, 1000000000 + i * 1000, 1000000000, 1000050000 + i * 1000,
                 1000000000, 1 + i % 6, 0xC00000, 4);
    }
    app->g.SelTrack = 500;
  }
};

void BM_Edit_Plain(benchmark::State& state) {
  HeavyApp h;
  for (auto _ : state) RotateTrack(h.app->world, h.app->g, 8);
}
BENCHMARK(BM_Edit_Plain)->Unit(benchmark::kMillisecond);

void BM_Edit_WithUndo(benchmark::State& state) {
  HeavyApp h;
  App& app = *h.app;
  for (auto _ : state) {
    PressKey(h.platform, app, "<");
    state.PauseTiming();
    StepAllTrains(app.world);  // the next edit finds the trains moved, as in a real run
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Edit_WithUndo)->Unit(benchmark::kMillisecond);

void BM_HundredSteps(benchmark::State& state) {
  for (auto _ : state) {
    HeavyApp h;
    App& app = *h.app;
    const size_t heapBefore = mallinfo2().uordblks;
    for (int i = 0; i < 100; ++i) {
      app.g.SelTrack = 1 + i * 7;
      PressKey(h.platform, app, "<");
      StepAllTrains(app.world);
    }
    const size_t heapAfter = mallinfo2().uordblks;
    std::vector<const Snapshot*> snapshots;
    for (const UndoStep& step : app.undo.Undo) snapshots.push_back(&step.Layout);
    if (snapshots.size() != 100) state.SkipWithError("expected 100 steps");
    state.counters["snapshot_MiB"] = static_cast<double>(SnapshotBytes(snapshots)) / (1 << 20);
    state.counters["heap_MiB"] = static_cast<double>(heapAfter - heapBefore) / (1 << 20);
  }
}
BENCHMARK(BM_HundredSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UndoRedo(benchmark::State& state) {
  HeavyApp h;
  App& app = *h.app;
  PressKey(h.platform, app, "<");
  for (auto _ : state) {
    UndoLast(app);
    RedoLast(app);
  }
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
