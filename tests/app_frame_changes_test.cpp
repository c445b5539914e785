// Which kept layers a change makes the next frame draw again: the program, driven by its
// keys on the built-in world, notes every change in the world's change stamps, and a layer
// is drawn again exactly when a stamp, the selection or the view it depends on changed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/undo.h"
#include "app_fake_platform.h"
#include "io/data_file.h"
#include "render_fixture.h"
#include "test_support.h"
#include "world/view.h"

namespace velmora {
namespace {

using test::YesUi;

const std::function<double()> kClock = [] { return 0.0; };

struct Program {
  test::TempDir dir;
  test::FakePlatform platform;
  App app{platform, 1};

  Program() {
    app.ui = std::make_unique<YesUi>();
    app.g.DataDir = dir.Path();
    test::BuiltinScene(app.world, app.g, app.views);
    app.g.FrameNo = 1;
    app.views.train.Cam = 0;  // every view stands still while the trains drive
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      platform.keys.push_back(k);
      KeyStep(app);
      LineInputStep(app);
    }
  }
  void Frame() {
    RenderFrame(app.window, app.mainImage, app.world, app.g, app.views, kClock, app.frameCache);
  }
  // Layers of tracks and of items drawn rather than replayed, over all views so far.
  uint64_t TrackDraws() const {
    return app.frameCache.Main.TrackLayers.NewKeys() + app.frameCache.Side.TrackLayers.NewKeys();
  }
  uint64_t ItemDraws() const {
    return app.frameCache.Main.ItemLayers.NewKeys() + app.frameCache.Side.ItemLayers.NewKeys();
  }
};

struct ChangeCase {
  const char* name;
  std::function<void(Program&)> before;  // done before the frames the change is measured against
  std::function<void(Program&)> change;
  bool layout;         // the saved layout changes (a check that the change took place)
  bool tracks, items;  // layers that must be drawn again
};

TEST(FrameChanges, EveryKindOfChangeRedrawsExactlyTheLayersItTouches) {
  const std::string del = "\xFFS";
  auto none = [](Program&) {};
  auto keys = [](std::vector<std::string> k) { return [k](Program& p) { p.Keys(k); }; };
  auto selectTrack = [](int track) { return [track](Program& p) { p.app.g.SelTrack = track; }; };
  auto selectItem = [](Program& p) { p.app.g.SelItem = 1; };
  auto itemModel = [](Program& p) {
    p.app.g.SelItem = 1;
    p.Keys({"+"});
  };
  const ChangeCase cases[] = {
      {"nothing", none, none, false, false, false},
      {"select a track", none, selectTrack(5), false, true, false},
      {"switch a turnout ahead", [](Program& p) { p.app.g.Ctrl = 3; }, keys({"u"}), true, true, false},
      // The editor's cursor moves: the view is centred on it.
      {"signal on a segment", selectTrack(5), keys({"e", "-", "i"}), true, true, true},
      {"station symbol", selectTrack(5), keys({"e", "-", "s"}), true, true, true},
      {"rotate a track", selectTrack(5), keys({"<"}), true, true, false},
      {"open a track", selectTrack(5), keys({"e", "o"}), true, true, false},
      {"pan the view", none, [](Program& p) { p.app.v().OffX += 1; }, false, true, true},
      {"zoom the view", none, [](Program& p) { p.app.v().Scale = 700; }, false, true, true},
      {"debug markers", none, [](Program& p) { p.app.v().Debug = -1; }, false, true, true},
      {"delete a track", selectTrack(2), keys({del}), true, true, false},
      {"new train", selectTrack(5), keys({"n"}), true, false, false},
      {"delete a train", [](Program& p) { p.app.g.Ctrl = 1; }, keys({del}), true, false, false},
      {"drive a train", none, [](Program& p) { StepAllTrains(p.app.world); }, true, false, false},
      {"change an item's model", selectItem, keys({"+"}), true, false, true},
      {"delete an item", selectItem, keys({del}), true, false, true},
      {"panels on", none, [](Program& p) { p.app.g.HelpMan = 1; }, false, false, false},
      {"undo", itemModel, keys({kKeyUndo}), true, false, true},
      {"redo",
       [&](Program& p) {
         itemModel(p);
         p.Keys({kKeyUndo});
       },
       keys({kKeyRedo}), true, false, true},
      {"undo with nothing to undo", none, keys({kKeyUndo}), false, false, false},
      {"load a track",
       [](Program& p) {
         test::WriteFile(p.dir.File("traindat.txt"),
                         "track\r\n  Loaded\r\n  0\r\n  0\r\n  0\r\n  0\r\n  ffff\r\ntrackend\r\n");
       },
       keys({"f"}), true, true, false},
      {"recovery",
       [&](Program& p) {
         itemModel(p);
         AutosaveOnExit(p.app);
       },
       [](Program& p) { OfferRecovery(p.app); }, false, true, true},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    c.before(p);
    p.Frame();
    p.Frame();
    p.Frame();  // every layer recorded
    const uint64_t tracks = p.TrackDraws(), items = p.ItemDraws();
    const std::string layout = DataFileText(p.app.world, Control(), View());
    c.change(p);
    EXPECT_EQ(DataFileText(p.app.world, Control(), View()) != layout, c.layout);
    p.Frame();
    EXPECT_EQ(p.TrackDraws() > tracks, c.tracks);
    EXPECT_EQ(p.ItemDraws() > items, c.items);
    p.Frame();
    EXPECT_EQ(p.TrackDraws() > tracks, c.tracks) << "a second frame replays";
  }
}

}  // namespace
}  // namespace velmora
