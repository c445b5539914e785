// What the log adds to the work that writes it: building tracks whose every segment
// carries signals (three log lines per segment), with the log written to a file, against
// the same building with no log, both in every iteration of the same run.
//
// x_nolog = wall time of the logged build / wall time of the unlogged one, cpu_x_nolog =
// the same for the processor time of the process; lines = log lines per logged build.
// BM_LogLine is one line on its own; BM_LogLineReopened writes it as the log once did,
// opening and closing the file for every line, for reference.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_dir.h"
#include "world/log.h"
#include "world/track_language.h"

namespace velmora {
namespace {

constexpr int kTracks = 20;
constexpr int kSegments = 200;

double Seconds(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BuildTracks(const Log& log, const std::string& desc) {
  for (int i = 0; i < kTracks; ++i) {
    auto track = BuildTrack(log, "T" + std::to_string(i), desc, 0, i * 100000, 0, 0);
    benchmark::DoNotOptimize(track.get());
  }
}

void BM_BuildTracksLogged(benchmark::State& state) {
  BenchDir dir;
  Log log(dir.path + "trainlog.txt");
  if (!log.Create()) {
    state.SkipWithError("cannot create the log");
    return;
  }
  std::string desc;
  for (int i = 0; i < kSegments; ++i) desc += "f(a,b)";
  double lines = 0;
  {
    Log probe(dir.path + "probe.txt");
    probe.Create();
    BuildTracks(probe, desc);
    std::ifstream in(dir.path + "probe.txt");
    for (std::string line; std::getline(in, line);) ++lines;
    lines -= 4;  // the header
  }
  const Log none;
  double wall[2] = {}, cpu[2] = {};
  for (auto _ : state) {
    for (int logged = 0; logged < 2; ++logged) {
      const double w0 = Seconds(CLOCK_MONOTONIC), c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
      BuildTracks(logged ? log : none, desc);
      wall[logged] += Seconds(CLOCK_MONOTONIC) - w0;
      cpu[logged] += Seconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
    }
  }
  state.counters["x_nolog"] = wall[1] / wall[0];
  state.counters["cpu_x_nolog"] = cpu[1] / cpu[0];
  state.counters["lines"] = lines;
}
BENCHMARK(BM_BuildTracksLogged)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_LogLine(benchmark::State& state) {
  BenchDir dir;
  Log log(dir.path + "trainlog.txt");
  if (!log.Create()) {
    state.SkipWithError("cannot create the log");
    return;
  }
  const std::string line = "BuildTrack SigF=a";
  for (auto _ : state) log.Line(line);
}
BENCHMARK(BM_LogLine)->UseRealTime()->MeasureProcessCPUTime();

void BM_LogLineReopened(benchmark::State& state) {
  BenchDir dir;
  const std::string path = dir.path + "trainlog.txt", line = "BuildTrack SigF=a";
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return state.SkipWithError("cannot open the log");
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputs("\r\n", f);
    std::fclose(f);
  }
}
BENCHMARK(BM_LogLineReopened)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
}  // namespace velmora
