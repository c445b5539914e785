// Frames in steady state allocate nothing: every heap allocation of this test program is
// counted, and frames drawn with kept buffers must not add to the count once the buffers
// have grown.
#include <gtest/gtest.h>

#include <functional>

#include "alloc_counter.h"
#include "render/frame.h"
#include "render/maps.h"
#include "render_fixture.h"
#include "sim/train_motion.h"

namespace velmora {
namespace {

const std::function<double()> kClock = [] { return 0.0; };

struct Frames {
  World w;
  Control g;
  Views views;
  Image window{640, 480, 0};
  Image mainImage = SubImage(window, 1, 1, 478, 478);  // drawn straight into the window
  FrameCache cache;

  // Allocations made by `passes` passes of stepping the trains and drawing the frame, with
  // the side thread drawing the last `sideTrains` trains of the main view.
  int64_t Allocations(int passes, double sideTrains = 0) {
    const int64_t before = test::HeapAllocations();
    for (int i = 0; i < passes; ++i) {
      StepAllTrains(w);
      cache.SideThreadFrom = sideTrains > 0 ? 0 : 1e-3;  // sharing asked for: always beside
      if (sideTrains > 0) cache.Share.SideTrains = sideTrains;
      RenderFrame(window, mainImage, w, g, views, kClock, cache);
    }
    return test::HeapAllocations() - before;
  }
};

TEST(SteadyFrames, AllocateNothingWithEveryLayerOn) {
  Frames f;
  test::BuiltinScene(f.w, f.g, f.views);
  View& v = f.views.main;
  v.MapActive = v.LandMapActive = v.GridOn = v.Debug = -1;
  ColorBmp(f.w, 1, "gradient", 64, 64, 0x204080, 0x4080C0, 0x208040, 0x80C040);
  NewMap(f.w, 1, 1, ScreenToWorld(v, 100, 100).X, ScreenToWorld(v, 100, 100).Y, v.Scale * 2, 0, 1000000);
  f.g.BitmapTime = 1000000;
  f.g.OhdFps = 1;
  f.g.Ctrl = 1;
  f.g.SelItem = 2;
  f.g.StatusText = "A status message long enough to leave the short-string buffer";
  f.g.StatusTime = 100;
  // The counter works: the first frames grow the buffers (the third one records the
  // track layers of the views that did not change).
  ASSERT_GT(f.Allocations(3), 0);
  EXPECT_EQ(f.Allocations(50), 0);
  // The track editor's panel and box, and a zoom with the finest grid.
  f.g.Cmd = "(e)";
  f.g.SelTrack = 5;
  f.g.EditTrack = 5;
  f.g.CurSeg = f.w.Tracks[5]->First;
  v.Scale = 90;
  f.Allocations(3);
  EXPECT_EQ(f.Allocations(20), 0);
  // Some of the main view's trains drawn on the side thread, from the first frame that
  // shares them on (sharing starts whenever the trains take long enough).
  EXPECT_EQ(f.Allocations(20, 4), 0);
}

}  // namespace
}  // namespace velmora
