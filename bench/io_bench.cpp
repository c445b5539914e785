// Saving and loading a large world (1000 tracks, 999 trains, 999 items), against
// baselines that move the same number of bytes without formatting or parsing:
//   BM_SaveDataFile  vs  BM_ReplaceFileRaw   (same bytes through the same safe write)
//   BM_LoadDataFile  vs  BM_ReadFileRaw      (fread of the same file)
//                    and BM_ReadLinesOnly    (every line through the line reader)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "io/data_file.h"
#include "io/line_reader.h"
#include "io/safe_file.h"
#include "models/builders.h"
#include "world/editing.h"
#include "world/track_language.h"

namespace velmora {
namespace {

constexpr const char* kOval = "f L*16 f*8 L*16 f*7c";

struct BenchDir {
  std::string path;
  BenchDir() {
    char tmpl[] = "/tmp/velmora-bench-XXXXXX";
    path = std::string(mkdtemp(tmpl)) + "/";
  }
  ~BenchDir() { std::filesystem::remove_all(path); }
};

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
