// A click on empty ground with full tables (1000 tracks, turnouts, trains and items: every
// one of the 51 pick rounds scans them all), against the baseline of a mouse step that
// only moves the pointer over the same world.
//   BM_ClickOnEmptyGround  vs  BM_PointerMove
#include <benchmark/benchmark.h>

#include <memory>

#include "app/app.h"
#include "world/view.h"

namespace velmora {
namespace {

class StillPlatform : public Platform {
 public:
  void Present(const Image&) override {}
  std::string ReadKey(bool) override { return {}; }
  MouseState ReadMouse() override { return mouse; }
  void ShowPointer(bool) override {}
  double Timer() override { return 0; }
  void Sleep(int) override {}
  MouseState mouse{100, 100, 0, 0};
};

// Everything lies far from the pointer: no round ever selects anything.
std::unique_ptr<App> FullWorld(StillPlatform& p) {
  auto app = std::make_unique<App>(p, 1);
  app->views.main = MainViewInit();
  app->v().Scale = 1000;
  for (int i = 1; i <= kMaxSlot; ++i) {
    app->world.Tracks[i] = std::make_unique<Track>();
    app->world.Tracks[i]->X = 5000000 + i;
    app->world.Turnouts[i] = std::make_unique<Turnout>();
    app->world.Turnouts[i]->X = 5000000 + i;
    app->world.Trains[i] = std::make_unique<Train>();
    app->world.Trains[i]->X = 5000000 + i;
    app->world.Items[i] = std::make_unique<Item>();
    app->world.Items[i]->AX = 5000000 + i;
  }
  return app;
}

void BM_ClickOnEmptyGround(benchmark::State& state) {
  StillPlatform p;
  auto app = FullWorld(p);
  for (auto _ : state) {
    p.mouse.Buttons = 1;
    MouseStep(*app);
    p.mouse.Buttons = 0;
    MouseStep(*app);  // the release: pick at the pointer
    benchmark::DoNotOptimize(app->g.Ctrl);
  }
}
BENCHMARK(BM_ClickOnEmptyGround);

void BM_PointerMove(benchmark::State& state) {
  StillPlatform p;
  auto app = FullWorld(p);
  for (auto _ : state) {
    p.mouse.X = 100;
    MouseStep(*app);
    p.mouse.X = 101;
    MouseStep(*app);
    benchmark::DoNotOptimize(app->g.MouseX);
  }
}
BENCHMARK(BM_PointerMove);

}  // namespace
}  // namespace velmora
