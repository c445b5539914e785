// Train stepping and car points. Read the results as ratios to the baselines of the same
// run: BM_Baseline_TouchTrains walks the same table touching every train once, and
// BM_Baseline_PointLoop runs a plain loop of as many iterations as a 100-car walk.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/random.h"
#include "sim/train_motion.h"
#include "world/builtin_world.h"
#include "world/editing.h"
#include "world/track_language.h"

namespace velmora {
namespace {

void BuiltinWorld(World& w) {
  Random rng(1);
  BuildBuiltinTracks(w, Log());
  PlaceBuiltinTurnouts(w, Log());
  PlaceBuiltinTrains(w, Log(), rng);
}

// 1000 ovals of 48 segments and 999 trains, one per track.
void FullWorld(World& w) {
  for (int i = 1; i <= kMaxSlot; ++i)
    w.Tracks[i] = BuildTrack(Log(), std::to_string(i), "f L*16 f*8 L*16 f*7c",
                             (i % 40) * 600000, (i / 40) * 600000, 0, 256);
  for (int i = 1; i < kMaxSlot; ++i) NewTrain(w, Log(), i, 150 + i % 350, 4, 3);
}

void TouchTrains(benchmark::State& state, World& w) {
  for (auto _ : state) {
    for (int i = 1; i <= kMaxSlot; ++i)
      if (w.Trains[i]) w.Trains[i]->Position ^= 1;
    benchmark::ClobberMemory();
  }
}

void StepTrains(benchmark::State& state, World& w) {
  for (auto _ : state) {
    StepAllTrains(w);
    benchmark::ClobberMemory();
  }
}

void BM_Baseline_TouchTrains_Builtin(benchmark::State& state) {
  World w;
  BuiltinWorld(w);
  TouchTrains(state, w);
}
BENCHMARK(BM_Baseline_TouchTrains_Builtin);

void BM_StepAllTrains_Builtin(benchmark::State& state) {
  World w;
  BuiltinWorld(w);
  StepTrains(state, w);
}
BENCHMARK(BM_StepAllTrains_Builtin);

void BM_Baseline_TouchTrains_Full(benchmark::State& state) {
  World w;
  FullWorld(w);
  TouchTrains(state, w);
}
BENCHMARK(BM_Baseline_TouchTrains_Full);

void BM_StepAllTrains_Full(benchmark::State& state) {
  World w;
  FullWorld(w);
  StepTrains(state, w);
}
BENCHMARK(BM_StepAllTrains_Full);

void BM_Baseline_PointLoop(benchmark::State& state) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < 2 * 100 + 2; ++i) {
      sum += i;
      benchmark::DoNotOptimize(sum);
    }
  }
}
BENCHMARK(BM_Baseline_PointLoop);

void BM_TrainPoints_100Cars(benchmark::State& state) {
  World w;
  BuiltinWorld(w);
  Train& t = *w.Trains[8];  // "Coastline", 230 segments: room for 1.6 km of train
  t.Size = 100;
  for (int i = 0; i < 200; ++i) StepTrain(t);
  for (auto _ : state) {
    int64_t sum = 0;
    TrainPoints(t, [&](int, TrainPoint p) {
      sum += p.X;
      benchmark::DoNotOptimize(sum);
      return true;
    });
  }
}
BENCHMARK(BM_TrainPoints_100Cars);

// One simulation pass plus the car walk a rendered frame does for every train.
void SimulationPass(benchmark::State& state, World& w) {
  for (auto _ : state) {
    StepAllTrains(w);
    int64_t sum = 0;
    for (int i = 1; i <= kMaxSlot; ++i) {
      if (!w.Trains[i]) continue;
      TrainPoints(*w.Trains[i], [&](int, TrainPoint p) {
        sum += p.X;
        return true;
      });
    }
    benchmark::DoNotOptimize(sum);
  }
}

// A pass of the built-in world with one more train on a loop of its own: a degenerate
// loop (zero-length or tiny segments) should cost about what an ordinary loop costs.
void BM_Pass_Builtin(benchmark::State& state) {
  World w;
  BuiltinWorld(w);
  SimulationPass(state, w);
}
BENCHMARK(BM_Pass_Builtin);

// The built-in world plus a closed loop built from `desc` carrying a moving train.
void PassWithLoop(benchmark::State& state, const char* desc, int32_t cars) {
  World w;
  BuiltinWorld(w);
  w.Tracks[11] = BuildTrack(Log(), "Loop", desc, 1000000000, 1000000000, 0, 0);
  NewTrain(w, Log(), 11, 300, 4, cars);
  SimulationPass(state, w);
}

// The baselines: the same trains on an ordinary loop of eight straights.
void BM_Pass_BuiltinWithOrdinaryLoop100(benchmark::State& state) {
  PassWithLoop(state, "f*8c", 100);
}
BENCHMARK(BM_Pass_BuiltinWithOrdinaryLoop100);

void BM_Pass_BuiltinWithOrdinaryLoop1000(benchmark::State& state) {
  PassWithLoop(state, "f*8c", 1000);
}
BENCHMARK(BM_Pass_BuiltinWithOrdinaryLoop1000);

// Three segments of length 0 and a 100-car train.
void BM_Pass_BuiltinWithZeroLengthLoop(benchmark::State& state) {
  PassWithLoop(state, "e0e0e0c", 100);
}
BENCHMARK(BM_Pass_BuiltinWithZeroLengthLoop);

// A loop 2 units round and a 1000-car train.
void BM_Pass_BuiltinWithTinyLoop(benchmark::State& state) { PassWithLoop(state, "eec", 1000); }
BENCHMARK(BM_Pass_BuiltinWithTinyLoop);

}  // namespace
}  // namespace velmora
