// LoadDataFile on the input over the built-in world, then a few passes of the main loop
// without input: every train steps and the four views are drawn. A loaded world that
// stalls the stepping or the drawing runs into the fuzzer's per-input time limit.
#include <cstdint>
#include <memory>

#include "fuzz_files.h"
#include "io/data_file.h"
#include "models/builders.h"
#include "platform/platform.h"
#include "render/frame.h"
#include "sim/train_motion.h"
#include "world/builtin_world.h"
#include "world/view.h"

namespace {

constexpr int kPasses = 12;
constexpr int kRenderEvery = 4;  // draw on every fourth pass, as a busy frame-skip level does

struct Scene {
  velmora::Image window{velmora::kWindowWidth, velmora::kWindowHeight, 0};
  velmora::Image mainImage{478, 478};
};

// The control record after start-up; the ground patchwork is the costly part of it.
velmora::Control StartupControl() {
  velmora::Control g;
  velmora::Random rng(1);
  g.DataDir = velmora::fuzz::ScratchDir();
  g.SegLetters = "flrLRsec";
  g.BitmapTime = 20;
  velmora::BuildGround(g, rng);
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  fuzz::WriteInput("in.txt", data, size);
  static Scene scene;  // images and the ground are made once per process
  static const Control startup = StartupControl();
  auto w = std::make_unique<World>();
  Log log;
  Random rng(2);
  Control g = startup;
  CreateBuiltinModels(*w, rng);
  BuildBuiltinTracks(*w, log);
  PlaceBuiltinTurnouts(*w, log);
  PlaceBuiltinTrains(*w, log, rng);
  PlaceBuiltinItems(*w, log);
  Views views{MainViewInit(), OverviewInit(), TrainViewInit()};
  CentreOn(views.main, 1000000000, 1000000000);
  NullUi ui;
  LoadDataFile(*w, log, g, views.main, ui, "in.txt");

  double clock = 0;  // virtual: the map layer's time budget never cuts a frame short
  for (int pass = 1; pass <= kPasses; ++pass) {
    StepAllTrains(*w);
    if (pass % kRenderEvery == 0)
      RenderFrame(scene.window, scene.mainImage, *w, g, views,
                  [&clock] { return clock; });
  }
  return 0;
}
