// Mouse gestures and the key table, run on an App over a fake platform.
//
// The main view here has Scale 1000 and OffX = OffY = 0, so world point
// (1000 * x, 1000 * y) lies at window pixel (x, y).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_fake_platform.h"
#include "test_support.h"
#include "world/track_language.h"
#include "world/view.h"

namespace velmora {
namespace {

using test::FakePlatform;

// Drives the mouse and key steps of an App over a scripted platform and checks the state they
// leave behind. A test places trains, tracks or items in pixel coordinates, sets the selection in
// app.g, then feeds input through Mouse, Press or Key, each of which runs the matching step right
// away. No frame loop runs here, so FrameNo, Fps and the drawing stay as a test sets them, and
// UpdatePointer must be called by hand. Hold lengths are counted in mouse steps, not in time.
// State carries over from one call to the next within a test, so the order of the calls is part of
// what is tested.
struct Fixture {
  // Declared before app because app is built on it; members are destroyed in reverse order, so the
  // platform also outlives the program that uses it.
  FakePlatform platform;
  App app{platform, 1};
  // Borrowed: app.ui owns the object. It lets a test read the text of the dialogs in shown, and it
  // dangles once a test puts another object into app.ui.
  NullUi* ui = nullptr;

  // The answer is what the dialogs return to yes/no questions. The default "n" lets a test see
  // which questions are asked without their actions taking place.
  explicit Fixture(const std::string& answer = "n") {
    auto owned = std::make_unique<NullUi>(answer);
    ui = owned.get();
    app.ui = std::move(owned);
    app.views.main = MainViewInit();
    app.views.overview = OverviewInit();
    app.views.train = TrainViewInit();
    app.v().Scale = 1000;
    app.v().OffX = 0;
    app.v().OffY = 0;
    app.g.FrameNo = 1;  // keep the train view's round (FrameNo 0) out of the way
  }

  // Puts a new train into the slot, replacing any train there, so an earlier reference to that
  // slot becomes invalid. Pixel (px, py) holds for Scale 1000 only; a test with another scale must
  // overwrite X and Y.
  Train& AddTrain(int slot, int px, int py) {
    app.world.Trains[slot] = std::make_unique<Train>();
    Train& t = *app.world.Trains[slot];
    t.X = px * 1000;
    t.Y = py * 1000;
    return t;
  }
  // Builds a track named after its slot, so slot 3 gives "T3", with its root at pixel (px, py).
  // Each "f" in the description gives one segment that tests can reach through First, BuildNext
  // and Last.
  Track& AddTrack(int slot, int px, int py, const std::string& desc = "f f f") {
    app.world.Tracks[slot] = BuildTrack(app.log, "T" + std::to_string(slot), desc, px * 1000,
                                        py * 1000, 0, 0);
    return *app.world.Tracks[slot];
  }
  // Point A is (ax, ay) and point B is (bx, by). The two are told apart when picking and dragging,
  // so their order matters.
  Item& AddItem(int slot, int ax, int ay, int bx, int by) {
    app.world.Items[slot] = std::make_unique<Item>();
    Item& it = *app.world.Items[slot];
    it.AX = ax * 1000;
    it.AY = ay * 1000;
    it.BX = bx * 1000;
    it.BY = by * 1000;
    it.Model = 1;
    return it;
  }

  // One mouse step with the pointer at (x, y) and the given buttons.
  void Mouse(int x, int y, int buttons) {
    // The wheel keeps the platform's present reading, so a move or a button change made through
    // here never looks like a turn of the wheel.
    platform.mouse = MouseState{x, y, platform.mouse.Wheel, buttons};
    MouseStep(app);
  }
  // Presses the left button at (x, y) for `passes` passes, then releases it there.
  void Press(int x, int y, int passes) {
    // The closing step without buttons is what completes a click. On that step the number of
    // earlier held steps equals passes, which is the number compared with the click limit.
    for (int i = 0; i < passes; ++i) Mouse(x, y, 1);
    Mouse(x, y, 0);
  }
  // Sets the command string as the previous pass would have left it, queues the keys and runs a
  // single KeyStep. Keys that this step does not read stay queued for the next call; an empty list
  // runs a step without a key.
  void Key(const std::string& cmdBefore, const std::vector<std::string>& keys) {
    app.g.Cmd = cmdBefore;
    for (const auto& k : keys) platform.keys.push_back(k);
    KeyStep(app);
  }
};

// ---------------------------------------------------------------- clicks and picking

TEST(MouseClick, HoldLengthDecidesBetweenClickAndDrag) {
  // The limit works out as Fps / 4 + Skip passes, and a hold equal to the limit still counts as a
  // click. At 55 passes per second with Skip 2 it is 13.75 + 2 = 15.75, so 15 passes click.
  struct Case {
    int passes;
    double fps;
    int skip;
    bool click;
  } cases[] = {
      {10, 55, 0, true},   // 10 <= 13.75
      {13, 55, 0, true},
      {14, 55, 0, false},  // 14 > 13.75: a drag
      {14, 56, 0, true},   // 14 <= 14
      {15, 55, 2, true},   // 15 <= 15.75
  };
  for (const Case& c : cases) {
    Fixture f;
    f.app.g.Fps = c.fps;
    f.app.g.Skip = c.skip;
    f.AddTrain(3, 100, 100);
    f.Press(100, 100, c.passes);
    EXPECT_EQ(f.app.g.Ctrl, c.click ? 3 : 0) << "held " << c.passes << " passes";
  }
}

// Trains are compared by distance: slot 2 is 3 pixels away and slot 5 is 7, both in range. A
// search that simply kept the last match would return 5.
TEST(MouseClick, NearerTrainWinsOverHigherSlot) {
  Fixture f;
  // One pixel is now 4000 world units, so the positions below are multiplied by 4000 instead of
  // the 1000 that AddTrain uses.
  f.app.v().Scale = 4000;  // fixed part of the train radius: 1 pixel
  // Heads 3 and 7 pixels right of the pointer at (200, 200).
  f.AddTrain(2, 0, 0).X = (200 + 3) * 4000;
  f.app.world.Trains[2]->Y = 200 * 4000;
  f.AddTrain(5, 0, 0).X = (200 + 7) * 4000;
  f.app.world.Trains[5]->Y = 200 * 4000;
  f.Press(200, 200, 1);
  EXPECT_EQ(f.app.g.Ctrl, 2);
}

// Unlike trains, track roots in range are not compared by distance: slot 4 lies exactly under the
// pointer, yet slot 7, 2 pixels right and 1 down, is taken. The train and the item at the same
// spot are then left alone.
TEST(MouseClick, HigherSlotWinsAmongTrackRootsAndRootsBeatTrains) {
  Fixture f;
  f.AddTrack(4, 100, 100);
  f.AddTrack(7, 102, 101);
  f.AddTrain(1, 100, 100);
  f.AddItem(1, 100, 100, 150, 100);
  f.Press(100, 100, 1);
  EXPECT_EQ(f.app.g.SelTrack, 7);
  EXPECT_EQ(f.app.g.Ctrl, 0);
  EXPECT_EQ(f.app.g.SelItem, 0);
}

TEST(MouseClick, ItemIsPickedByPointAWhenNoTrainIsNear) {
  Fixture f;
  f.AddTrain(1, 300, 300);
  f.AddItem(9, 100, 100, 150, 100);
  // The pointer is 8 pixels from point A on each axis, inside the limit of 14. The train at (300,
  // 300) is too far off to take the click first.
  f.Press(108, 92, 1);  // within 4 + 10 pixels per axis
  EXPECT_EQ(f.app.g.SelItem, 9);
  // Point B is 50 pixels from A, so this press counts as empty ground and clears the selection
  // made above.
  f.Press(150, 100, 1);  // point B does not count
  EXPECT_EQ(f.app.g.SelItem, 0);
}

// A hit on a turnout changes its state and ends the click there, so the controlled train stays
// selected. A miss by one pixel falls through to empty ground, which clears Ctrl.
TEST(MouseClick, TurnoutInRangeSwitchesAndKeepsSelection) {
  Fixture f;
  f.AddTrain(1, 100, 100);
  f.app.g.Ctrl = 1;
  f.app.g.SelItem = 0;
  f.app.world.Turnouts[3] = std::make_unique<Turnout>();
  Turnout& t = *f.app.world.Turnouts[3];
  t.X = 200000;
  t.Y = 200000;
  t.State = 1;
  f.Press(206, 194, 1);  // within 2 + 5 pixels
  EXPECT_EQ(t.State, 2);
  EXPECT_EQ(f.app.g.Ctrl, 1);
  f.Press(208, 200, 1);  // 8 pixels: out of range, empty ground
  EXPECT_EQ(t.State, 2);
  EXPECT_EQ(f.app.g.Ctrl, 0);
}

TEST(MouseClick, EmptyGroundClearsSelectionAndWatching) {
  Fixture f;
  f.AddTrain(1, 100, 100);
  f.AddTrack(2, 300, 300);
  f.AddItem(3, 50, 400, 60, 400);
  f.app.g.Ctrl = 1;
  f.app.g.SelTrack = 2;
  f.app.g.SelItem = 3;
  f.app.v().Cam = 1;
  f.Press(240, 30, 1);
  EXPECT_EQ(f.app.g.Ctrl, 0);
  EXPECT_EQ(f.app.g.SelTrack, 0);
  EXPECT_EQ(f.app.g.SelItem, 0);
  EXPECT_EQ(f.app.v().Cam, 0);
}

// Both presses would be able to clear Ctrl if they were handled: a left click at (240, 30) hits
// empty ground in the main view, and x = 560 lies beyond the main view's 480 pixels.
TEST(MouseClick, RightClickAndClicksOutsideTheMainViewDoNothing) {
  Fixture f;
  f.AddTrain(1, 100, 100);
  f.app.g.Ctrl = 1;
  f.Mouse(240, 30, 2);
  f.Mouse(240, 30, 0);
  f.Press(560, 240, 1);  // train view
  EXPECT_EQ(f.app.g.Ctrl, 1);
}

TEST(MouseClick, InTheEditorTheCursorMovesToTheClickedSegment) {
  Fixture f;
  Track& t = f.AddTrack(1, 100, 100, "f f f f");
  f.app.g.EditTrack = 1;
  // The cursor starts on the last segment, so finding it on the second one afterwards can only
  // come from the click.
  f.app.g.CurSeg = t.Last;
  f.app.g.Cmd = "(e)";
  TrackSegment* second = t.First->BuildNext;
  ASSERT_NE(second, nullptr);
  // The segment's world position is turned back into a pixel; the division drops the fraction,
  // which leaves the click less than one pixel off.
  f.Press(second->X / 1000, second->Y / 1000, 1);
  EXPECT_EQ(f.app.g.CurSeg, second);
}

// ---------------------------------------------------------------- dragging

TEST(MouseDrag, TrackRootFollowsThePointerUntilItIsLeftBehind) {
  Fixture f;
  Track& t = f.AddTrack(1, 100, 100);
  f.app.g.SelTrack = 1;
  // Fifteen held passes exceed the default limit of 13.75, so the following move is a drag. The
  // drag tests below start the same way.
  for (int i = 0; i < 15; ++i) f.Mouse(100, 100, 1);
  f.Mouse(130, 110, 1);
  EXPECT_EQ(t.X, 130000);
  EXPECT_EQ(t.Y, 110000);
  EXPECT_EQ(t.First->X, 130000);  // rebuilt from the new root
  // Taken before the pass that drops the track. The final difference is 10, from 190 to 200, and
  // not 70, so the dropping pass itself does not pan.
  int offX = f.app.v().OffX;
  f.Mouse(190, 110, 1);  // 60 pixels in one pass: dropped
  EXPECT_EQ(f.app.g.SelTrack, 0);
  EXPECT_EQ(t.X, 130000);
  f.Mouse(200, 110, 1);  // the rest of the press pans the map
  EXPECT_EQ(f.app.v().OffX, offX + 10);
}

// A whole-item drag adds the pointer's movement to both points, while a drag of B sets B to the
// pointer. In the second case B ends at (161, 104), the pointer, and not at (160, 105), its old
// place plus the movement.
TEST(MouseDrag, ItemGrabbedAtAMovesWholeAtBMovesBAndFarAwayNothing) {
  struct Case {
    int grabX, grabY;
    int ax, ay, bx, by;  // expected after moving the pointer by (+10, +5)
  } cases[] = {
      {100, 100, 110, 105, 160, 105},  // point A: the whole item
      {151, 99, 100, 100, 161, 104},   // point B: B goes to the pointer
      {125, 130, 100, 100, 150, 100},  // 30 pixels from both: nothing
  };
  for (const Case& c : cases) {
    Fixture f;
    Item& it = f.AddItem(4, 100, 100, 150, 100);
    f.app.g.SelItem = 4;
    for (int i = 0; i < 15; ++i) f.Mouse(c.grabX, c.grabY, 1);
    f.Mouse(c.grabX + 10, c.grabY + 5, 1);
    EXPECT_EQ(it.AX, c.ax * 1000);
    EXPECT_EQ(it.AY, c.ay * 1000);
    EXPECT_EQ(it.BX, c.bx * 1000);
    EXPECT_EQ(it.BY, c.by * 1000);
    EXPECT_EQ(f.app.v().OffX, 0) << "a selected item never pans the map";
  }
}

TEST(MouseDrag, ReleasePassResetsDragModeAndPanEndsWatching) {
  Fixture f;
  f.AddItem(4, 100, 100, 150, 100);
  f.app.g.SelItem = 4;
  for (int i = 0; i < 15; ++i) f.Mouse(100, 100, 1);
  f.Mouse(101, 100, 1);
  EXPECT_EQ(f.app.g.DragMode, 1);
  f.Mouse(101, 100, 0);
  EXPECT_EQ(f.app.g.DragMode, 0);

  // The selection must go first, since a selected item keeps the map from panning. The pan then
  // adds the pointer's movement to the offsets, -10 and +20, and stops the view from following
  // train 2.
  f.app.g.SelItem = 0;
  f.app.v().Cam = 2;
  for (int i = 0; i < 15; ++i) f.Mouse(300, 300, 1);
  f.Mouse(290, 320, 1);
  EXPECT_EQ(f.app.v().OffX, -10);
  EXPECT_EQ(f.app.v().OffY, 20);
  EXPECT_EQ(f.app.v().Cam, 0);
}

TEST(MouseDrag, OverviewPansItsOwnRecord) {
  Fixture f;
  // A copy, because the overview starts from offsets of its own; the pan is checked as a
  // difference from them.
  View before = f.app.views.overview;
  for (int i = 0; i < 15; ++i) f.Mouse(560, 80, 1);
  EXPECT_EQ(f.app.g.MouseView, 2);
  EXPECT_EQ(f.app.g.MouseX, 80);  // reduced by 480
  f.Mouse(565, 77, 1);
  EXPECT_EQ(f.app.views.overview.OffX, before.OffX + 5);
  EXPECT_EQ(f.app.views.overview.OffY, before.OffY - 3);
  EXPECT_EQ(f.app.v().OffX, 0);
}

TEST(MouseStepTest, PointerOutsideRestsAtMainViewCentreAndHoldsTheWheel) {
  Fixture f;
  // This step inside the window gives the program a wheel reading of 3, the value that must be
  // held when the pointer leaves and the platform reports 9.
  f.platform.mouse = MouseState{100, 100, 3, 1};
  MouseStep(f.app);
  f.platform.mouse = MouseState{-1, -1, 9, 1};
  MouseStep(f.app);
  EXPECT_EQ(f.app.g.MouseX, 239);
  EXPECT_EQ(f.app.g.MouseY, 239);
  EXPECT_EQ(f.app.g.Wheel, 3);
  EXPECT_EQ(f.app.g.Buttons, 0);
  EXPECT_EQ(f.app.g.MouseView, 1);
  int scale = f.app.v().Scale;
  // With no key queued, a change of the wheel is the one thing that could alter Scale here.
  f.Key("", {});
  EXPECT_EQ(f.app.v().Scale, scale) << "a held wheel does not zoom";
}

TEST(MouseStepTest, PointerIsHiddenOnlyWhileDragging) {
  Fixture f;
  // The count during a pass covers the held passes before it, so pass 14 has 13 behind it and pass
  // 15 has 14, the first number above 13.75.
  for (int i = 0; i < 14; ++i) f.Mouse(300, 300, 1);
  UpdatePointer(f.app);
  EXPECT_TRUE(f.platform.pointerVisible);  // 13 earlier passes: not above 13.75
  f.Mouse(300, 300, 1);
  UpdatePointer(f.app);
  EXPECT_FALSE(f.platform.pointerVisible);
  f.Mouse(300, 300, 0);
  f.Mouse(300, 300, 0);
  UpdatePointer(f.app);
  EXPECT_TRUE(f.platform.pointerVisible);
}

// ---------------------------------------------------------------- the key table

TEST(KeyStepTest, CommandStringIsCutBackToItsPrefixBeforeTheKey) {
  struct Case {
    const char* before;
    const char* key;
    const char* after;
  } cases[] = {
      {"x", "y", "y"},
      {"(e)x", "", "(e)"},
      {"(i)abc", "q", "(i)q"},
      {"", "\xFFM", "\xFFM"},
      {")", "F", "F"},  // a typed ")" is not a prefix
      {"a)b", "g", "g"},
      {"(e))", "f", "(e)f"},
      {"(i))", "", "(i)"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Key(c.before, c.key[0] ? std::vector<std::string>{c.key} : std::vector<std::string>{});
    EXPECT_EQ(f.app.g.Cmd, c.after) << c.before;
  }
}

TEST(KeyStepTest, StrayClosingBracketDoesNotBlockLaterKeys) {
  Fixture f;
  f.Key("", {")"});
  // Passes on the command string the first step really left, so the bracket goes through the same
  // cut as in a running program.
  f.Key(f.app.g.Cmd, {"g"});
  EXPECT_EQ(f.app.v().GridOn, -1);
}

// Items and trains name their model by text, and the name is looked up while the data file is
// read. With the files read in the other order, "Shed" would not exist yet.
TEST(KeyStepTest, LoadReadsTheModelFileBeforeTheDataFile) {
  Fixture f("y");
  test::TempDir dir;
  f.app.g.DataDir = dir.Path();
  // This file ends its lines with CR LF and the data file below with LF alone; the loader takes
  // both.
  test::WriteFile(dir.File("trainmod.txt"), "model\r\n  Shed\r\n  01\r\nendmodel\r\n");
  test::WriteFile(dir.File("traindat.txt"),
                  "track\nT\n0\n0\n0\n0\nffff\ntrackend\n"
                  "train\nShed\nT\n1\n2\n0\n0\n0\n"
                  "place\nShed\n1\n2\n0\n3\n4\n0\n0x123456\n0\n");
  f.app.log = Log(dir.File("trainlog.txt"));
  f.Key("", {"f"});
  const int shed = FindModel(f.app.world, "Shed");
  // Zero means that no model has the name. Checking this first keeps the comparisons below from
  // passing with zero on both sides.
  ASSERT_NE(shed, 0);
  ASSERT_TRUE(f.app.world.Items[1]) << "the item's model exists when the item is read";
  EXPECT_EQ(f.app.world.Items[1]->Model, shed);
  ASSERT_TRUE(f.app.world.Trains[1]);
  EXPECT_EQ(f.app.world.Trains[1]->Model, shed);
  // Its code, the byte 01, is no instruction: said in the log and on the status line.
  const std::string warning = "Model [Shed] line 3: byte 01 is no instruction and is passed over";
  EXPECT_EQ(f.app.g.StatusText, warning);
  EXPECT_NE(test::ReadFile(dir.File("trainlog.txt")).find(warning + "\r\n"), std::string::npos);
}

// The line editor needs letters as text and the cursor keys for itself, so neither acts on the map
// under "(i)". Under "(e)" letters are editor commands, but Page Up and Up still reach the view.
TEST(KeyStepTest, WholeKeysActOnlyWithoutPrefixEndKeysAlsoInTheEditor) {
  struct Case {
    const char* prefix;
    std::string key;
    bool grid;   // "g" toggles the grid
    bool zoom;   // Page Up zooms
    bool step;   // Up moves the map
  } cases[] = {
      {"", "g", true, false, false},
      {"(e)", "g", false, false, false},
      {"(i)", "g", false, false, false},
      {"", "\xFFI", false, true, false},
      {"(e)", "\xFFI", false, true, false},
      {"(i)", "\xFFI", false, false, false},
      {"(e)", "\xFFH", false, false, true},
      {"(i)", "\xFFH", false, false, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Key(c.prefix, {c.key});
    EXPECT_EQ(f.app.v().GridOn, c.grid ? -1 : 0) << c.prefix << c.key;
    EXPECT_EQ(f.app.v().Scale != 1000, c.zoom) << c.prefix << c.key;
    EXPECT_EQ(f.app.v().OffY == 16, c.step) << c.prefix << c.key;  // Up: +478 / 30
  }
}

// Switches flip between 0 and -1, while HelpMan steps through 0, 1 and 2: from 1, two presses lead
// over 2 to 0. "M" and "m" are separate switches.
TEST(KeyStepTest, DisplayTogglesAndModeCycles) {
  Fixture f;
  f.Key("", {"g"});
  f.Key("", {"M"});
  f.Key("", {"m"});
  f.Key("", {"d"});
  EXPECT_EQ(f.app.v().GridOn, -1);
  EXPECT_EQ(f.app.v().MapActive, -1);
  EXPECT_EQ(f.app.v().LandMapActive, -1);
  EXPECT_EQ(f.app.v().Debug, -1);
  f.Key("", {"g"});
  EXPECT_EQ(f.app.v().GridOn, 0);
  const int start = f.app.g.HelpMan;  // 1
  f.Key("", {"\xFF<"});
  f.Key("", {"\xFF<"});
  EXPECT_EQ(f.app.g.HelpMan, (start + 2) % 3);
  f.Key("", {"\xFF="});
  EXPECT_EQ(f.app.g.OhdFps, 1);
}

TEST(KeyStepTest, WheelZoomsInTheLineEditorButNotOutsideTheTwoViews) {
  Fixture f;
  // Sets the starting reading of the wheel, so the next step sees a change of 4. That change zooms
  // once, from 1000 to 900.
  f.platform.mouse = MouseState{200, 200, 0, 0};
  MouseStep(f.app);
  f.platform.mouse.Wheel = 4;  // forward: zoom in, one step however far
  MouseStep(f.app);
  f.Key("(i)", {});
  EXPECT_EQ(f.app.v().Scale, 900);
  // The wheel goes from 4 back to 2, which would zoom out if the pointer were over the main view
  // or the overview.
  f.platform.mouse = MouseState{600, 470, 2, 0};  // close-up
  MouseStep(f.app);
  f.Key("", {});
  EXPECT_EQ(f.app.v().Scale, 900);
  EXPECT_EQ(f.app.views.overview.Scale, 12500);
}

// Key "0" stands for slot 10. A digit whose slot is empty changes nothing, and a digit that hits
// selects the train and makes the main view follow it.
TEST(KeyStepTest, DigitsSelectAndWatchExistingTrains) {
  Fixture f;
  f.AddTrain(10, 100, 100);
  f.Key("", {"1"});
  EXPECT_EQ(f.app.g.Ctrl, 0);
  f.Key("", {"0"});
  EXPECT_EQ(f.app.g.Ctrl, 10);
  EXPECT_EQ(f.app.v().Cam, 10);
}

// Shift+TAB arrives as two keys, and KeyStep reads the second one in the same pass. The complete
// pair steps back over empty slots from 5 to 2; a plain TAB steps forward again.
TEST(KeyStepTest, ShiftTabNeedsItsTabInTheSamePass) {
  Fixture f;
  f.AddTrain(2, 10, 10);
  f.AddTrain(5, 20, 20);
  f.app.g.Ctrl = 5;
  f.Key("", {"\xFF\x0F"});  // the TAB half does not arrive
  EXPECT_EQ(f.app.g.Ctrl, 5);
  f.Key("", {"\xFF\x0F", "\t"});
  EXPECT_EQ(f.app.g.Cmd, "\xFF\x0F\t");
  EXPECT_EQ(f.app.g.Ctrl, 2);
  f.Key("", {"\t"});
  EXPECT_EQ(f.app.g.Ctrl, 5);
}

TEST(KeyStepTest, TrainKeysNeedAControlledTrain) {
  Fixture f;
  Train& t = f.AddTrain(1, 10, 10);
  t.Speed = 50;
  f.Key("", {"l"});
  EXPECT_EQ(t.Speed, 50);
  f.Key("", {"w"});
  EXPECT_EQ(f.app.v().Cam, 0);
  f.app.g.Ctrl = 1;
  f.Key("", {"l"});
  f.Key("", {"."});
  // The two keys together add 11 to the speed of 50; the first "l", sent while Ctrl was 0, added
  // nothing.
  EXPECT_EQ(t.Speed, 61);
  f.Key("", {"w"});
  EXPECT_EQ(f.app.v().Cam, 1);
  f.app.g.Ctrl = 7;  // empty slot: "w" does nothing
  f.app.v().Cam = 0;
  f.Key("", {"w"});
  EXPECT_EQ(f.app.v().Cam, 0);
}

// One key press serves both selections, and neither hides the other. The item starts at model 6 so
// that the step shows the wrap back to 1.
TEST(KeyStepTest, PlusActsOnTheTrainAndTheItemTogether) {
  Fixture f;
  Train& t = f.AddTrain(1, 10, 10);
  Item& it = f.AddItem(2, 50, 50, 60, 50);
  it.Model = 6;
  f.app.g.Ctrl = 1;
  f.app.g.SelItem = 2;
  f.Key("", {"+"});
  EXPECT_EQ(t.Size, 1);
  EXPECT_EQ(it.Model, 1);
}

TEST(KeyStepTest, SpaceInNormalModeDoesNothing) {
  Fixture f;
  Train& t = f.AddTrain(1, 10, 10);
  t.Control = CtlStop;
  f.app.g.Ctrl = 1;
  f.Key("", {" "});
  EXPECT_EQ(t.Control, CtlStop);
  EXPECT_EQ(f.ui->shown, "");
}

// Each "n" leads on to the next question, in the order train, item, track, and the cleanup
// question comes last in all cases. All three objects exist each time, so it is the selection that
// decides what is asked.
TEST(KeyStepTest, DeleteCascadesThroughTheQuestionsThatApply) {
  struct Case {
    bool train, item, track;
    const char* asked;
  } cases[] = {
      {false, false, false, "?Cleanup the World?\n"},
      {true, false, false, "?Delete selected train?\n?Cleanup the World?\n"},
      {true, true, true,
       "?Delete selected train?\n?Delete selected Item?\n?Delete Track and Trains on Track?\n"
       "?Cleanup the World?\n"},
  };
  for (const Case& c : cases) {
    Fixture f("n");
    f.AddTrain(1, 10, 10);
    f.AddItem(1, 50, 50, 60, 50);
    f.AddTrack(1, 200, 200);
    f.app.g.Ctrl = c.train ? 1 : 0;
    f.app.g.SelItem = c.item ? 1 : 0;
    f.app.g.SelTrack = c.track ? 1 : 0;
    f.Key("", {"\xFFS"});
    EXPECT_EQ(f.ui->shown, c.asked);
    EXPECT_TRUE(f.app.world.Trains[1] && f.app.world.Items[1] && f.app.world.Tracks[1]);
  }
}

TEST(KeyStepTest, InsertAsksOnlyWithThePointerInTheMainView) {
  Fixture f;
  f.platform.mouse = MouseState{560, 80, 0, 0};
  MouseStep(f.app);
  f.Key("", {"\xFFR"});
  EXPECT_EQ(f.ui->shown, "");
  f.platform.mouse = MouseState{100, 80, 0, 0};
  MouseStep(f.app);
  f.Key("", {"\xFFR"});
  EXPECT_EQ(f.ui->shown, "?Place new Track at Mouse Pointer?\n");
}

TEST(KeyStepTest, SaveAndLoadAskFirstAndDoNothingOnNo) {
  Fixture f("n");
  f.Key("", {"F"});
  f.Key("", {"f"});
  EXPECT_EQ(f.ui->shown, "?Save File?\n?Appand Tracks to existing Map?\n");
  EXPECT_EQ(f.app.g.Cmd, "f");
}

TEST(KeyStepTest, EditorKeysNeedTheirConditions) {
  Fixture f;
  Track& t = f.AddTrack(1, 100, 100, "f f f");
  f.Key("", {"e"});  // no track selected
  // Without a selected track the key stays an ordinary command and the "(e)" prefix is not set.
  EXPECT_EQ(f.app.g.Cmd, "e");
  f.app.g.SelTrack = 1;
  f.Key("", {"e"});
  EXPECT_EQ(f.app.g.Cmd, "(e)");
  EXPECT_EQ(f.app.g.EditTrack, 1);
  ASSERT_EQ(f.app.g.CurSeg, t.Last);
  f.app.g.CurSeg = t.First->BuildNext;
  // A letter replaces the segment's symbol, "f" by "R", and a digit is appended to it, giving
  // "R7".
  f.Key("(e)", {"R"});
  EXPECT_EQ(t.First->BuildNext->Symbol, "R");
  f.Key("(e)", {"7"});
  EXPECT_EQ(t.First->BuildNext->Symbol, "R7");
  f.app.g.EditTrack = 0;  // the symbol commands need the open track
  f.Key("(e)", {"L"});
  EXPECT_EQ(t.First->BuildNext->Symbol, "R7");
  // Under the prefix the same key closes the editor and drops the track selection with it.
  f.Key("(e)", {"e"});
  EXPECT_EQ(f.app.g.Cmd, "");
  EXPECT_EQ(f.app.g.SelTrack, 0);
}

// The step looks for the next occupied slot above Cam. When there is none it goes to slot 1
// without checking that a train is there, as with trains 2, 4 and 9 seen from 9.
TEST(KeyStepTest, TrainViewMovesOnEvery200PassesAndWrapsToOne) {
  struct Case {
    int cam;
    std::vector<int> trains;
    int next;
  } cases[] = {
      {1, {1, 4, 9}, 4},
      {4, {1, 4, 9}, 9},
      {9, {2, 4, 9}, 1},  // wraps to 1 and stays though slot 1 is empty
      {1000, {1000}, 1},
      {0, {7}, 7},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (int n : c.trains) f.AddTrain(n, 10, 10);
    f.app.views.train.Cam = c.cam;
    f.app.g.FrameNo = 0;
    f.Key("", {});
    EXPECT_EQ(f.app.views.train.Cam, c.next) << "from " << c.cam;
    f.app.g.FrameNo = 5;
    f.Key("", {});
    EXPECT_EQ(f.app.views.train.Cam, c.next) << "only when FrameNo is 0";
  }
}

TEST(KeyStepTest, IOpensTheLineEditorOnTheTrackNameOrTheScratchText) {
  Fixture f;
  f.AddTrack(3, 100, 100);
  f.Key("", {"i"});
  EXPECT_EQ(f.app.g.Cmd, "(i)");
  EXPECT_EQ(f.app.line.InputPrompt, "LoopEdit test:");
  EXPECT_EQ(f.app.line.InputTrack, 0);
  f.app.g.SelTrack = 3;
  // The command string is reset to empty here; with "(i)" still in front, this "i" would be typed
  // into the open line instead of opening the editor anew.
  f.Key("", {"i"});
  EXPECT_EQ(f.app.line.InputPrompt, "Track Name:");
  EXPECT_EQ(f.app.line.InputTrack, 3);
  EXPECT_EQ(f.app.line.InputX, 100);
  EXPECT_EQ(f.app.line.InputY, 100);
  EXPECT_EQ(f.app.line.InputMax, 20);
  EXPECT_EQ(f.app.line.InputFg, 0xC0FFC0u);
  EXPECT_EQ(f.app.line.InputBg, 0x206020u);
  // KeyStep only appends the key to the command string; LineInputStep then inserts it into the
  // text. The cursor starts at the front, so "T3" becomes "xT3", and the track's name changes
  // without Enter.
  f.Key("(i)", {"x"});
  LineInputStep(f.app);
  EXPECT_EQ(f.app.world.Tracks[3]->Name, "xT3");
}

// The help page reads the key itself, so ESC never reaches the command string. The fake platform
// answers ESC on an empty queue too, which is why the test also checks that the queued key was
// used up.
TEST(KeyStepTest, HelpScreenTakesTheEscapeKey) {
  Fixture f;
  f.Key("", {"\xFF;", "\x1b"});
  EXPECT_EQ(f.app.g.Cmd, "\xFF;");
  EXPECT_TRUE(f.platform.keys.empty());
  EXPECT_EQ(f.platform.modalReads, 1);
}

}  // namespace
}  // namespace velmora
