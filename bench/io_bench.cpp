// Saving and loading a large world (1000 tracks, 999 trains, 999 items), against
// baselines that move the same number of bytes without formatting or parsing:
//   BM_SaveDataFile  vs  BM_ReplaceFileRaw   (same bytes through the same safe write)
//   BM_LoadDataFile  vs  BM_ReadFileRaw      (fread of the same file)
//                    and BM_ReadLinesOnly    (every line through the line reader)
// and the near-budget world (990 tracks of 1000 straight segments, 300 trains of 10
// cars, a 137 KB data file):
//   BM_NearBudgetLoad  vs  BM_NearBudgetBuild   (the same tracks and trains made directly)
//   BM_NearBudgetSave  vs  BM_NearBudgetWriteRaw (the same bytes through the safe write)
// The load reports the heap the world holds: world_MB and bytes_per_segment.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_dir.h"
#include "io/data_file.h"
#include "io/line_reader.h"
#include "io/safe_file.h"
#include "models/builders.h"
#include "world/editing.h"
#include "world/track_language.h"

namespace velmora {
namespace {

constexpr const char* kOval = "f L*16 f*8 L*16 f*7c";

std::unique_ptr<World> ModelsOnly() {
  auto w = std::make_unique<World>();
  Random rng(1);
  CreateBuiltinModels(*w, rng);
  return w;
}

std::unique_ptr<World> LargeWorld(const Log& log) {
  auto w = ModelsOnly();
  for (int i = 1; i <= kMaxSlot; ++i) {
    int32_t x = 1000000000 + (i % 40) * 600000, y = 1000000000 + (i / 40) * 400000;
    w->Tracks[i] = BuildTrack(log, "Track " + std::to_string(i), kOval, x, y, 0, 0);
  }
  for (int i = 1; i < kMaxSlot; ++i) {
    NewTrain(*w, log, i, 100 + i % 50, 4 + i % 2, i % 8);
    CreateItem(*w, log, i, 1000000000 + i * 1000, 1000000000, 1000050000 + i * 1000,
               1000000000, 1 + i % 6, 0xC00000, 4);
  }
  return w;
}

struct SavedWorld {
  BenchDir dir;
  Log log;
  Control g;
  View v;
  NullUi ui;
  std::string text;
  SavedWorld() {
    g.DataDir = dir.path;
    auto w = LargeWorld(log);
    SaveDataFile(*w, g, v, ui);
    std::FILE* f = std::fopen((dir.path + "traindat.txt").c_str(), "rb");
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
};

constexpr int kNearTracks = 990;
constexpr int kNearTrains = 300;
const std::string kThousandStraights = "f*99 f*99 f*99 f*99 f*99 f*99 f*99 f*99 f*99 f*99 f*10";

int32_t NearTrackY(int i) { return 1000000000 + i * 100000; }

// The data file as a user would write it: each track's 1000 straights in 11 repetitions.
std::string NearBudgetText() {
  std::string text = "version\r\n  0.34\r\n";
  for (int i = 1; i <= kNearTracks; ++i)
    text += "track\r\n  T" + std::to_string(i) + "\r\n  1000000000\r\n  " + std::to_string(NearTrackY(i)) +
            "\r\n  0\r\n  0\r\n  " + kThousandStraights + "\r\ntrackend\r\n";
  for (int i = 1; i <= kNearTrains; ++i)
    text += "Train\r\n  Red Train\r\n  T" + std::to_string(i * 3) +
            "\r\n  10\r\n  500\r\n  0\r\n  100\r\n  0\r\n";
  return text;
}

// Bytes handed out by malloc, the blocks it maps on their own included.
int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

void ReportWorldMemory(benchmark::State& state, int64_t bytes, const World& w) {
  state.counters["world_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["bytes_per_segment"] = static_cast<double>(bytes) / static_cast<double>(SegmentCount(w));
}

struct NearBudgetFiles {
  BenchDir dir;
  Log log;
  Control g;
  View v;
  NullUi ui;
  NearBudgetFiles() {
    g.DataDir = dir.path;
    ReplaceFile(dir.path + "near.txt", NearBudgetText());  // a file not written loads incompletely: skipped
  }
};

// Registered first, so the heap it measures is fresh: segments come from a pool that
// keeps the blocks of deleted segments for new ones, so only the first load of a
// process shows what a world costs.
void BM_NearBudgetLoad(benchmark::State& state) {
  NearBudgetFiles s;
  static int64_t firstLoad = -1;  // heap of the process's first load, kept for later runs
  for (auto _ : state) {
    state.PauseTiming();
    auto w = ModelsOnly();
    const int64_t before = HeapInUse();
    state.ResumeTiming();
    LoadDataFile(*w, s.log, s.g, s.v, s.ui, "near.txt");
    state.PauseTiming();
    if (SegmentCount(*w) != int64_t{kNearTracks} * 1000 || !w->Trains[kNearTrains])
      state.SkipWithError("near-budget world not loaded completely");
    if (firstLoad < 0) firstLoad = HeapInUse() - before;
    ReportWorldMemory(state, firstLoad, *w);
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NearBudgetLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_NearBudgetBuild(benchmark::State& state) {
  Log log;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = ModelsOnly();
    state.ResumeTiming();
    for (int i = 1; i <= kNearTracks; ++i)
      w->Tracks[i] = BuildTrack(log, "T" + std::to_string(i), kThousandStraights, 1000000000, NearTrackY(i), 0, 0);
    for (int i = 1; i <= kNearTrains; ++i) NewTrain(*w, log, i * 3, 100, 4, 10);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NearBudgetBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

struct NearBudgetWorld : NearBudgetFiles {
  std::unique_ptr<World> w = ModelsOnly();
  std::string saved;
  NearBudgetWorld() {
    LoadDataFile(*w, log, g, v, ui, "near.txt");
    saved = DataFileText(*w, g, v);
  }
};

void BM_NearBudgetSave(benchmark::State& state) {
  NearBudgetWorld s;
  for (auto _ : state) benchmark::DoNotOptimize(SaveDataFile(*s.w, s.g, s.v, s.ui));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.saved.size()));
}
BENCHMARK(BM_NearBudgetSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_NearBudgetWriteRaw(benchmark::State& state) {
  NearBudgetWorld s;
  const std::string path = s.dir.path + "raw.txt";
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceFile(path, s.saved));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.saved.size()));
}
BENCHMARK(BM_NearBudgetWriteRaw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_SaveDataFile(benchmark::State& state) {
  SavedWorld s;
  auto w = LargeWorld(s.log);
  for (auto _ : state) benchmark::DoNotOptimize(SaveDataFile(*w, s.g, s.v, s.ui));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond);

void BM_ReplaceFileRaw(benchmark::State& state) {
  SavedWorld s;
  std::string path = s.dir.path + "raw.txt";
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceFile(path, s.text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_ReplaceFileRaw)->Unit(benchmark::kMillisecond);

void BM_LoadDataFile(benchmark::State& state) {
  SavedWorld s;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = ModelsOnly();
    state.ResumeTiming();
    LoadDataFile(*w, s.log, s.g, s.v, s.ui, "traindat.txt");
    state.PauseTiming();
    if (!w->Tracks[kMaxSlot] || !w->Trains[kMaxSlot - 1] || !w->Items[kMaxSlot - 1])
      state.SkipWithError("large world not loaded completely");
    w.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

void BM_ReadFileRaw(benchmark::State& state) {
  SavedWorld s;
  std::string path = s.dir.path + "traindat.txt";
  std::string buf(s.text.size(), '\0');
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(buf.data(), 1, buf.size(), f));
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_ReadFileRaw)->Unit(benchmark::kMillisecond);

void BM_ReadLinesOnly(benchmark::State& state) {
  SavedWorld s;
  std::string path = s.dir.path + "traindat.txt";
  for (auto _ : state) {
    LineReader in;
    in.Open(path);
    size_t chars = 0;
    while (!in.AtEnd()) chars += in.ReadTextLine().size();
    benchmark::DoNotOptimize(chars);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
