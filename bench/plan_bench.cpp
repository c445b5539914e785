// Plans of a large world (1000 ovals of 35 segments on a 40 x 25 grid, 999 trains, 999
// items), against baselines measured in the same run:
//   BM_PictureTracks/painter  vs  BM_PictureTracks/screen
//       the tracks of a 4096-pixel picture drawn by the plan painter (rails at least
//       2 pixels, as the picture draws them) and by the screen's track layer (1-pixel
//       rails), each over the same ground through RenderView
//   BM_PaperPdf, BM_PaperSvg  vs  BM_PaperPlanOnly
//       the pages written, against the sheet and its labels alone
// CPU time is the whole process's (every thread).
#include <benchmark/benchmark.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "models/builders.h"
#include "plan/pdf.h"
#include "plan/picture.h"
#include "plan/svg.h"
#include "render/frame.h"
#include "world/editing.h"
#include "world/track_language.h"
#include "world/view.h"

namespace velmora {
namespace {

constexpr const char* kOval = "f L*16 f*8 L*16 f*7c";

std::unique_ptr<World> LargeWorld() {
  auto w = std::make_unique<World>();
  Random rng(1);
  CreateBuiltinModels(*w, rng);
  const Log log;
  for (int i = 1; i <= kMaxSlot; ++i) {
    const int32_t x = 1000000000 + (i % 40) * 600000, y = 1000000000 + (i / 40) * 400000;
    w->Tracks[i] = BuildTrack(log, "Track " + std::to_string(i), kOval, x, y, 0, 0);
  }
  for (int i = 1; i < kMaxSlot; ++i) {
    NewTrain(*w, log, i, 100 + i % 50, 4 + i % 2, i % 8);
    CreateItem(*w, log, i, 1000000000 + i * 1000, 1000000000, 1000050000 + i * 1000, 1000000000, 1 + i % 6,
               0xC00000, 4);
  }
  return w;
}

World& Large() {
  static const std::unique_ptr<World> w = LargeWorld();
  return *w;
}

void BM_PictureTracks(benchmark::State& state) {
  const bool painter = state.range(0) == 0;
  World& w = Large();
  Control g;
  PlanLayout p;
  PlanFor(w, 4096, PlanTracks, p);
  Image image(p.Width, p.Height);
  for (auto _ : state) {
    if (painter) {
      RenderPlanBand(image, w, g, p, 0);
    } else {
      // The same view and ground, the tracks by the screen's layer.
      View v;
      v.SizeX = p.Width;
      v.SizeY = p.Height;
      v.Scale = p.Scale;
      v.OffX = p.OffX;
      v.OffY = p.OffY;
      Control plain;
      plain.GroundColor = g.GroundColor;
      plain.BitmapTime = std::numeric_limits<int32_t>::max();
      // Only the tracks, as the picture of PlanTracks shows them.
      decltype(World::Trains) trains;
      decltype(World::Items) items;
      std::swap(w.Trains, trains);
      std::swap(w.Items, items);
      RenderView(image, w, plain, v, LayerMarks, [] { return 0.0; });
      std::swap(w.Trains, trains);
      std::swap(w.Items, items);
    }
    benchmark::DoNotOptimize(image.Pixels.data());
  }
  state.SetLabel(painter ? "painter" : "screen");
}
BENCHMARK(BM_PictureTracks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

PaperPlan PlanOf(const World& w) {
  PaperPlan plan;
  PaperPlanFor(w, *FindPaper("A3"), PaperOrientation::Fit, 0, kPaperPlanLayers, plan);
  plan.Title = "Large";
  plan.Date = "2026-01-01";
  return plan;
}

void BM_PaperPlanOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlanOf(Large()).Labels.size());
}
BENCHMARK(BM_PaperPlanOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PaperPdf(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlanPdf(Large(), PlanOf(Large())).size());
}
BENCHMARK(BM_PaperPdf)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PaperSvg(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlanSvg(Large(), PlanOf(Large())).size());
}
BENCHMARK(BM_PaperSvg)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace velmora
