// Undo and redo of layout changes, and the autosave files, on an App over a fake platform.
//
// The main view has Scale 1000 and OffX = OffY = 0: world point (1000 x, 1000 y) lies at
// window pixel (x, y). The layout, with gaps in the slots so that restoring must put every
// record back into its own slot:
//   track 1 "A" root (100, 100), six straights east; track 2 "B" root (100, 110), likewise;
//   turnout 1 between A and B at their third segments
//   track 4 "C" root (100, 300), four straights
//   train 1 on A, train 5 on B; item 1 at (300, 100), item 3 at (300, 200)
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/undo.h"
#include "app_fake_platform.h"
#include "io/data_file.h"
#include "io/model_file.h"
#include "io/safe_file.h"
#include "models/builders.h"
#include "sim/train_motion.h"
#include "test_support.h"
#include "world/editing.h"
#include "world/track_language.h"
#include "world/turnouts.h"
#include "world/view.h"

namespace velmora {
namespace {

using test::FakePlatform;

using test::YesUi;

struct Fixture {
  test::TempDir dir;
  FakePlatform platform;
  App app{platform, 1};

  Fixture() {
    app.ui = std::make_unique<YesUi>();
    app.g.DataDir = dir.Path();
    app.views.main = MainViewInit();
    app.v().Scale = 1000;
    app.v().OffX = app.v().OffY = 0;
    app.g.FrameNo = 1;
    World& w = app.world;
    Random rng(1);
    CreateBuiltinModels(w, rng);
    w.Tracks[1] = BuildTrack(Log(), "A", "ffffff", 100000, 100000, 0, 0);
    w.Tracks[2] = BuildTrack(Log(), "B", "ffffff", 100000, 110000, 0, 0);
    w.Tracks[4] = BuildTrack(Log(), "C", "ffff", 100000, 300000, 0, 0);
    PlaceTurnout(w, Log(), *w.Tracks[1], 2, *w.Tracks[2], 2);
    NewTrain(w, Log(), 1, 0, 4, 3);
    NewTrain(w, Log(), 2, 0, 5, 2);
    w.Trains[5] = std::move(w.Trains[2]);
    CreateItem(w, Log(), 1, 300000, 100000, 320000, 100000, 1, 0xC00000, 4);
    CreateItem(w, Log(), 3, 300000, 200000, 320000, 200000, 2, 0x00C000, 4);
  }

  // The layout as the save writes it; the view record left out (it is not layout).
  std::string Saved() const {
    std::vector<const Model*> models;
    for (const auto& m : app.world.Models) models.push_back(m.get());
    return DataFileText(app.world, Control(), View()) + ModelFileText(models);
  }
  // One pass's key step and line editor with `key` read.
  void Key(const std::string& key) {
    platform.keys.push_back(key);
    KeyStep(app);
    LineInputStep(app);
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) Key(k);
  }
  void Mouse(int x, int y, int buttons) {
    platform.mouse = MouseState{x, y, 0, buttons};
    MouseStep(app);
  }
};

struct ChangeCase {
  const char* label;
  int selTrack, ctrl, selItem;
  bool pointerInView;
  std::vector<std::string> keys;
};

// Every kind of layout change, undone and redone, gives back the exact layout.
TEST(Undo, EveryKindOfChangeUndoesAndRedoesExactly) {
  const std::string del = "\xFFS", ins = "\xFFR";
  const ChangeCase cases[] = {
      {"delete segment", 4, 0, 0, false, {"e", "-", del}},
      {"insert segment", 4, 0, 0, false, {"e", ins}},
      {"change segment", 4, 0, 0, false, {"e", "-", "L"}},
      {"change segment", 4, 0, 0, false, {"e", "-", "7"}},
      {"close track", 4, 0, 0, false, {"e", "c"}},
      {"signals", 4, 0, 0, false, {"e", "-", "i"}},
      {"turnout", 1, 0, 0, false, {"e", "-", "-", "-", "u"}},
      {"rotate track", 1, 0, 0, false, {"<"}},
      {"rename track", 1, 0, 0, false, {"i", "x", "y", "\r"}},
      {"new train", 4, 0, 0, false, {"n"}},
      {"new item", 0, 0, 0, true, {"n"}},
      {"new track", 0, 0, 0, true, {ins}},
      {"delete train", 0, 5, 0, false, {del}},
      {"delete item", 0, 0, 3, false, {del}},
      {"delete track", 1, 0, 0, false, {del}},
      {"cleanup the world", 0, 0, 0, false, {del}},
      {"change item model", 0, 0, 1, false, {"+"}},
      {"change train size", 0, 1, 0, false, {"-"}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.label);
    Fixture f;
    f.app.g.SelTrack = c.selTrack;
    f.app.g.Ctrl = c.ctrl;
    f.app.g.SelItem = c.selItem;
    if (c.pointerInView) f.Mouse(200, 400, 0);
    const std::string before = f.Saved();
    f.Keys(c.keys);
    const std::string after = f.Saved();
    ASSERT_NE(before, after);
    ASSERT_EQ(f.app.undo.Undo.size(), 1u);
    EXPECT_EQ(f.app.undo.Undo.back().Label, c.label);

    f.Key(kKeyUndo);
    EXPECT_EQ(f.Saved(), before);
    EXPECT_EQ(f.app.g.StatusText, std::string("Undo: ") + c.label);
    f.Key(kKeyRedo);
    EXPECT_EQ(f.Saved(), after);
    EXPECT_EQ(f.app.g.StatusText, std::string("Redo: ") + c.label);
    f.Key(kKeyUndo);
    EXPECT_EQ(f.Saved(), before);
  }
}

// Changes in a row, each snapshot built on the one before: undoing them all gives the
// start back, redoing them all the end.
TEST(Undo, ChangesInARowUndoAndRedoToTheEnds) {
  Fixture f;
  const std::string start = f.Saved();
  auto select = [&f](int track, int ctrl, int item) {
    f.app.g.SelTrack = track;
    f.app.g.Ctrl = ctrl;
    f.app.g.SelItem = item;
  };
  select(1, 0, 0);
  f.Key("<");
  select(0, 0, 1);
  f.Key("+");
  select(0, 5, 0);
  f.Key("\xFF" "S");
  select(2, 0, 0);
  f.Keys({"i", "2", "\r"});
  select(4, 0, 0);
  f.Keys({"e", "-", "\xFF" "S", "e"});
  const std::string end = f.Saved();
  ASSERT_EQ(f.app.undo.Undo.size(), 5u);
  for (int i = 0; i < 5; ++i) f.Key(kKeyUndo);
  EXPECT_EQ(f.Saved(), start);
  for (int i = 0; i < 5; ++i) f.Key(kKeyRedo);
  EXPECT_EQ(f.Saved(), end);
}

TEST(Undo, LoadIsOneStepAndTakesBackItsModels) {
  Fixture f;
  test::WriteFile(f.dir.File("traindat.txt"),
                  "track\r\n  Loaded\r\n  0\r\n  0\r\n  0\r\n  0\r\n  ffff\r\ntrackend\r\n");
  test::WriteFile(f.dir.File("trainmod.txt"), "model\r\n  Extra\r\n  7AFF\r\nendmodel\r\n");
  const std::string before = f.Saved();
  f.Key("f");
  ASSERT_NE(FindTrack(f.app.world, "Loaded"), 0);
  ASSERT_NE(FindModel(f.app.world, "Extra"), 0);
  f.Key(kKeyUndo);
  EXPECT_EQ(f.app.g.StatusText, "Undo: load");
  EXPECT_EQ(f.Saved(), before);
  EXPECT_EQ(FindModel(f.app.world, "Extra"), 0);
}

TEST(Undo, EditorCursorAndSelectionFollowTheRestoredWorld) {
  Fixture f;
  f.app.g.SelTrack = 4;
  f.Keys({"e", "-", "-", "\xFF" "S"});  // deletes the second segment of C
  f.Key(kKeyUndo);
  Track* c = f.app.world.Tracks[4].get();
  ASSERT_NE(f.app.g.CurSeg, nullptr);
  EXPECT_EQ(f.app.g.CurSeg->Track, c);
  EXPECT_EQ(c->Segments.size(), 4u);
  // The editor goes on working on the restored track.
  f.Key("\xFF" "S");
  EXPECT_EQ(c->Segments.size(), 3u);

  // Undoing a new train that is controlled clears the control.
  Fixture g;
  g.app.g.SelTrack = 4;
  g.Key("n");
  g.app.g.Ctrl = 2;
  g.app.g.SelTrack = 0;
  g.Key(kKeyUndo);
  EXPECT_EQ(g.app.world.Trains[2], nullptr);
  EXPECT_EQ(g.app.g.Ctrl, 0);
}

TEST(Undo, DragOfATrackRootIsOneStep) {
  Fixture f;
  f.Mouse(100, 300, 1);  // click on C's root selects it
  f.Mouse(100, 300, 0);
  ASSERT_EQ(f.app.g.SelTrack, 4);
  const std::string before = f.Saved();
  for (int i = 0; i < 40; ++i) f.Mouse(100 + i, 300, 1);  // long press, moving
  f.Mouse(139, 300, 0);
  EXPECT_EQ(f.app.world.Tracks[4]->X, 139000);
  ASSERT_EQ(f.app.undo.Undo.size(), 1u);
  EXPECT_EQ(f.app.undo.Undo.back().Label, "move track");
  f.Key(kKeyUndo);
  EXPECT_EQ(f.Saved(), before);
}

TEST(Undo, NewChangeAfterUndoDropsRedo) {
  Fixture f;
  f.app.g.SelTrack = 1;
  f.Key("<");
  f.Key(kKeyUndo);
  f.Key(">");
  f.Key(kKeyRedo);
  EXPECT_EQ(f.app.g.StatusText, "Nothing to redo");
  EXPECT_EQ(f.app.world.Tracks[1]->Angle, 504);
}

TEST(Undo, KeepsTheLastHundredSteps) {
  Fixture f;
  f.app.g.SelTrack = 1;
  for (int i = 0; i < 101; ++i) f.Key("<");  // angle 8 * 101 = 808 = 296 (mod 512)
  for (int i = 0; i < 100; ++i) {
    f.Key(kKeyUndo);
    ASSERT_NE(f.app.g.StatusText, "Nothing to undo") << "undo " << i + 1;
  }
  EXPECT_EQ(f.app.world.Tracks[1]->Angle, 8);  // the first step was dropped
  f.Key(kKeyUndo);
  EXPECT_EQ(f.app.g.StatusText, "Nothing to undo");
  EXPECT_EQ(f.app.world.Tracks[1]->Angle, 8);
}

TEST(Undo, DrivingAndSwitchingAreNotUndone) {
  Fixture f;
  f.app.g.Ctrl = 1;
  f.Keys({".", ".", "s", "\t"});  // speed, stop, next train
  f.Key(kKeyUndo);
  EXPECT_EQ(f.app.g.StatusText, "Nothing to undo");
  EXPECT_EQ(f.app.world.Trains[1]->Speed, 2);

  // Driving after an edit survives the edit's undo.
  f.app.g.Ctrl = 1;
  f.app.g.SelTrack = 4;
  f.Key("<");
  f.app.g.SelTrack = 0;
  f.Keys({"l", "a"});
  f.Key(kKeyUndo);
  EXPECT_EQ(f.app.g.StatusText, "Undo: rotate track");
  EXPECT_EQ(f.app.world.Trains[1]->Speed, 12);
  EXPECT_EQ(f.app.world.Trains[1]->Control, CtlStop | CtlAssist);
  EXPECT_EQ(f.app.undo.Undo.size(), 0u);
}

TEST(Undo, UndoKeysAreNotTextInTheLineEditor) {
  Fixture f;
  f.app.g.SelTrack = 1;
  f.Keys({"<", "i", "z", kKeyUndo, kKeyRedo});
  EXPECT_EQ(f.app.world.Tracks[1]->Name, "zA");
  EXPECT_EQ(f.app.world.Tracks[1]->Angle, 8);
  f.Key("\r");
  f.Key(kKeyUndo);
  EXPECT_EQ(f.app.world.Tracks[1]->Name, "A");
  EXPECT_EQ(f.app.world.Tracks[1]->Angle, 8);
}

// A rename that changes nothing is no step, however far the trains ran meanwhile.
TEST(Undo, ARenameThatChangesNothingIsNoStepWhileTrainsRun) {
  Fixture f;
  f.app.world.Trains[1]->Speed = 50;
  f.app.g.SelTrack = 1;
  f.Key("i");
  for (int i = 0; i < 10; ++i) StepAllTrains(f.app.world);
  f.Key("\r");
  EXPECT_TRUE(f.app.undo.Undo.empty());
  EXPECT_FALSE(f.app.undo.Unsaved);
}

struct DrivingCase {
  const char* name;
  int selTrack;     // the track the step rotates
  bool keepsPlace;  // train 1 (on A) keeps where it stands
};

// Undo and redo leave driving alone: speed, control and turnout states as they are driven,
// and the place of a train whose track the step did not change.
TEST(Undo, UndoAndRedoLeaveDrivingAlone) {
  const DrivingCase cases[] = {
      {"step elsewhere", 4, true},
      {"step moved the train's track", 1, false},
  };
  for (const DrivingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    Train& t = *f.app.world.Trains[1];
    const int32_t startPosition = t.Position;
    f.app.g.SelTrack = c.selTrack;
    f.Key("<");
    f.app.g.SelTrack = 0;
    f.app.g.Ctrl = 1;
    f.Keys({"l", "a"});
    for (int i = 0; i < 20; ++i) StepAllTrains(f.app.world);
    SwitchTurnout(*f.app.world.Turnouts[1]);
    const int segment = f.app.world.Trains[1]->Seg->Index;
    const int32_t position = f.app.world.Trains[1]->Position;
    ASSERT_NE(position, startPosition);
    for (const std::string& key : {kKeyUndo, kKeyRedo}) {
      f.Key(key);
      const Train& now = *f.app.world.Trains[1];
      EXPECT_EQ(now.Speed, 10);
      EXPECT_EQ(now.Control, CtlAssist);
      EXPECT_EQ(f.app.world.Turnouts[1]->State, 2);
      EXPECT_EQ(f.app.world.Turnouts[1]->SegA->Next, f.app.world.Turnouts[1]->NextB);
      if (c.keepsPlace) {
        EXPECT_EQ(now.Seg->Index, segment);
        EXPECT_EQ(now.Position, position);
        EXPECT_EQ(now.Seg->Track, f.app.world.Tracks[1].get());
      } else if (key == kKeyUndo) {
        EXPECT_EQ(now.Position, startPosition);  // back on its track as the step found it
      }
    }
  }
}

struct TrainStepCase {
  const char* name;
  std::string key;  // the train record step: "+" or "-" on the controlled train
  bool crashAfter;  // the train runs into a "crash" signal after the step
};

// Undoing (and redoing) a change of a train's cars puts back its cars only: the train
// stays where it ran to, at its speed, and a crash after the step stays.
TEST(Undo, ATrainRecordStepPutsBackOnlyTheRecord) {
  const TrainStepCase cases[] = {
      {"more cars, then running on", "+", false},
      {"fewer cars, then a crash", "-", true},
  };
  for (const TrainStepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    World& w = f.app.world;
    Train& t = *w.Trains[1];  // on A's second segment, 3 cars
    TrackSegment* fourth = w.Tracks[1]->First->BuildNext->BuildNext->BuildNext;
    if (c.crashAfter) fourth->SigF = "crash";
    t.Speed = 500;
    f.app.g.Ctrl = 1;
    f.Key(c.key);
    const int32_t cars = t.Size;
    ASSERT_EQ(cars, c.key == "+" ? 4 : 2);
    for (int i = 0; i < 120; ++i) StepAllTrains(w);
    ASSERT_EQ((t.Control & CtlCrashed) != 0, c.crashAfter);
    const TrackSegment* seg = t.Seg;
    const int32_t position = t.Position, speed = t.Speed, x = t.X, y = t.Y;
    const uint32_t control = t.Control;
    for (const std::string& key : {kKeyUndo, kKeyRedo, kKeyUndo}) {
      f.Key(key);
      const Train& now = *w.Trains[1];
      EXPECT_EQ(now.Size, key == kKeyUndo ? 3 : cars);
      EXPECT_EQ(now.Control, control);
      EXPECT_EQ(now.Speed, speed);
      EXPECT_EQ(now.Seg, seg);  // the track was not read again: the very segment
      EXPECT_EQ(now.Position, position);
      EXPECT_EQ(now.X, x);
      EXPECT_EQ(now.Y, y);
    }
  }
}

// The segments of a track by their Index, and its Desc.
std::string Numbers(const Track& t) {
  std::string out = t.Desc + ":";
  for (const TrackSegment* s = t.First; s; s = s->BuildNext) out += " " + std::to_string(s->Index);
  return out;
}

// Segment numbers and the track's Desc stay as the editor left them (a deleted segment's
// number is not given again, a changed symbol does not change Desc) through undo and redo
// of any step that touches the track, though the data file holds neither.
TEST(Undo, SegmentIndexAndDescStayAsTheEditorLeftThem) {
  Fixture f;
  std::vector<std::string> states{Numbers(*f.app.world.Tracks[4])};
  for (const std::vector<std::string>& keys : std::vector<std::vector<std::string>>{
           {"e", "-", "-", "\xFFS"},  // deletes the second segment
           {"L"},                     // the cursor, now the third, turns left
           {"\xFFR"},                 // a fifth straight at the end
           {"e", "<"}}) {             // out of the editor, the track rotated
    for (const std::string& key : keys) {
      f.app.g.SelTrack = 4;
      f.Key(key);
    }
    states.push_back(Numbers(*f.app.world.Tracks[4]));
  }
  EXPECT_EQ(f.app.world.Tracks[4]->Angle, 8);
  EXPECT_EQ(states[1], "ffff: 1 3 4");
  EXPECT_EQ(states[2], "ffff: 1 3 4");
  EXPECT_EQ(states[3], "fffff: 1 3 4 5");
  ASSERT_EQ(f.app.undo.Undo.size(), 4u);
  for (size_t i = states.size() - 1; i-- > 0;) {
    f.Key(kKeyUndo);
    EXPECT_EQ(Numbers(*f.app.world.Tracks[4]), states[i]) << "undo to state " << i;
  }
  for (size_t i = 1; i < states.size(); ++i) {
    f.Key(kKeyRedo);
    EXPECT_EQ(Numbers(*f.app.world.Tracks[4]), states[i]) << "redo to state " << i;
  }
}

TEST(Undo, UndoKeysWaitWhileAButtonIsDown) {
  Fixture f;
  f.Mouse(100, 300, 1);  // selects C
  f.Mouse(100, 300, 0);
  f.app.g.SelTrack = 1;
  f.Key("<");  // an earlier step the keys could undo
  f.app.g.SelTrack = 4;
  for (int i = 0; i < 30; ++i) f.Mouse(100 + i, 300, 1);
  f.Key(kKeyUndo);
  EXPECT_EQ(f.app.world.Tracks[1]->Angle, 8);  // not undone
  for (int i = 30; i < 40; ++i) f.Mouse(100 + i, 300, 1);
  f.Mouse(139, 300, 0);
  ASSERT_EQ(f.app.undo.Undo.size(), 2u);
  EXPECT_EQ(f.app.undo.Undo.back().Label, "move track");
  f.Key(kKeyUndo);
  EXPECT_EQ(f.app.world.Tracks[4]->X, 100000);
  EXPECT_EQ(f.app.world.Tracks[1]->Angle, 8);
}

TEST(Rename, AnEmptyNameIsRefusedWithTheOldNameBack) {
  Fixture f;
  f.app.g.SelTrack = 1;
  f.Keys({"i", "\xFFO", "\b", " ", "\r"});  // "A" erased, a space typed
  EXPECT_EQ(f.app.world.Tracks[1]->Name, "A");
  EXPECT_EQ(f.app.g.StatusText, "Error: a track needs a name");
  EXPECT_TRUE(f.app.undo.Undo.empty());
}

// [SECTION] Random sequences of edits, driving, undo and redo against a model history

// The layout of a world, read from its records (not from the snapshots): tracks and items
// as the save writes them with each track's Desc and segment numbers, turnouts by their
// segments, trains by model and size, models. Where trains stand, their speed and control,
// and turnout states are driving, left out.
std::string LayoutKey(const World& w) {
  std::string key;
  auto segment = [](const TrackSegment* s) {
    return s && s->Track ? s->Track->Name + ":" + std::to_string(s->Index) : std::string("-");
  };
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Tracks[i]) key += TrackBlock(*w.Tracks[i], i) + Numbers(*w.Tracks[i]) + "\n";
  for (int i = 1; i <= kMaxSlot; ++i)
    if (const Turnout* t = w.Turnouts[i].get())
      key +=
          "turnout " + std::to_string(i) + " " + segment(t->SegA) + " " + segment(t->SegB) + "\n";
  for (int i = 1; i <= kMaxSlot; ++i)
    if (const Train* t = w.Trains[i].get())
      key += "train " + std::to_string(i) + " " + std::to_string(t->Model) + " " +
             std::to_string(t->Size) + "\n";
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Items[i]) key += ItemBlock(w, *w.Items[i], i);
  for (const auto& m : w.Models)
    if (m) key += "model " + m->Name + " " + m->Code + "\n";
  return key;
}

// A track's block without its name: where it lies and how it is built.
std::string TrackShape(const Track& t, int slot) {
  std::string text = TrackBlock(t, slot);
  for (int line = 0; line < 3; ++line) text.erase(0, text.find('\n') + 1);  // "# Track", "track", name
  return text;
}

struct TrainDriving {
  std::string Layout;  // model and size
  int Track = 0;       // slot of the track the front is on
  std::string TrackText;
  int Segment = 0;
  int32_t Position = 0, Speed = 0;
  uint32_t Control = 0;
};

struct DrivingView {
  std::map<int, TrainDriving> Trains;
  std::map<int, std::pair<std::string, int32_t>> Turnouts;  // segments, state
};

DrivingView DrivingOf(const World& w) {
  DrivingView d;
  auto trackSlot = [&w](const Track* t) {
    for (int i = 1; i <= kMaxSlot; ++i)
      if (w.Tracks[i].get() == t) return i;
    return 0;
  };
  for (int i = 1; i <= kMaxSlot; ++i) {
    const Train* t = w.Trains[i].get();
    if (!t) continue;
    TrainDriving& td = d.Trains[i];
    td.Layout = std::to_string(t->Model) + " " + std::to_string(t->Size);
    td.Track = t->Seg ? trackSlot(t->Seg->Track) : 0;
    td.TrackText = td.Track ? TrackShape(*w.Tracks[td.Track], td.Track) : "";
    td.Segment = t->Seg ? t->Seg->Index : 0;
    td.Position = t->Position;
    td.Speed = t->Speed;
    td.Control = t->Control;
  }
  auto segment = [&](const TrackSegment* s) {
    return s ? std::to_string(trackSlot(s->Track)) + ":" + std::to_string(s->Index)
             : std::string("-");
  };
  for (int i = 1; i <= kMaxSlot; ++i)
    if (const Turnout* t = w.Turnouts[i].get())
      d.Turnouts[i] = {segment(t->SegA) + " " + segment(t->SegB), t->State};
  return d;
}

// Undo and redo change the layout only: a train in both layouts (its cars changed or not)
// keeps its speed and control, a crash included, and its place when its track is as it
// was; a turnout keeps its state.
void ExpectDrivingKept(const DrivingView& before, const World& w) {
  const DrivingView after = DrivingOf(w);
  for (const auto& [slot, was] : before.Trains) {
    auto it = after.Trains.find(slot);
    if (it == after.Trains.end()) continue;
    const TrainDriving& now = it->second;
    EXPECT_EQ(now.Speed, was.Speed) << "train " << slot;
    EXPECT_EQ(now.Control, was.Control) << "train " << slot;
    if (was.Track == 0 || !w.Tracks[was.Track] ||
        TrackShape(*w.Tracks[was.Track], was.Track) != was.TrackText)
      continue;
    EXPECT_EQ(now.Track, was.Track) << "train " << slot;
    EXPECT_EQ(now.Segment, was.Segment) << "train " << slot;
    EXPECT_EQ(now.Position, was.Position) << "train " << slot;
  }
  for (const auto& [slot, was] : before.Turnouts) {
    auto it = after.Turnouts.find(slot);
    if (it != after.Turnouts.end() && it->second.first == was.first) {
      EXPECT_EQ(it->second.second, was.second) << "turnout " << slot;
    }
  }
}

template <typename Table>
int RandomSlot(const Table& table, std::mt19937& rng) {
  std::vector<int> filled;
  for (int i = 1; i <= kMaxSlot; ++i)
    if (table[i]) filled.push_back(i);
  return filled.empty() ? 0 : filled[rng() % filled.size()];
}

void Select(Fixture& f, int track, int ctrl, int item) {
  f.app.g.SelTrack = track;
  f.app.g.Ctrl = ctrl;
  f.app.g.SelItem = item;
}

void Drive(Fixture& f, std::mt19937& rng) {
  World& w = f.app.world;
  switch (rng() % 4) {
    case 0:
      for (int i = 0, n = 1 + rng() % 20; i < n; ++i) StepAllTrains(w);
      break;
    case 1:
      if (int t = RandomSlot(w.Trains, rng)) {
        Select(f, 0, t, 0);
        f.Key(rng() % 2 ? "l" : "k");
      }
      break;
    case 2:
      if (int t = RandomSlot(w.Turnouts, rng)) SwitchTurnout(*w.Turnouts[t]);
      break;
    default:  // what a "crash" signal does
      if (int t = RandomSlot(w.Trains, rng)) {
        w.Trains[t]->Control |= CtlCrashed;
        w.Trains[t]->TargetSpeed = 0;
      }
  }
}

// One edit through the keys, with driving between the keys of a rename.
void Edit(Fixture& f, std::mt19937& rng) {
  World& w = f.app.world;
  const int track = RandomSlot(w.Tracks, rng);
  switch (rng() % 10) {
    case 0:
      if (!track) return;
      Select(f, track, 0, 0);
      f.Key(rng() % 2 ? "<" : ">");
      break;
    case 1:
      if (int item = RandomSlot(w.Items, rng)) {
        Select(f, 0, 0, item);
        f.Key(rng() % 2 ? "+" : "-");
      }
      break;
    case 2:
      if (int train = RandomSlot(w.Trains, rng)) {
        Select(f, 0, train, 0);
        f.Key(rng() % 2 ? "+" : "-");
      }
      break;
    case 3: {  // a rename, often one that changes nothing, while trains run
      if (!track) return;
      Select(f, track, 0, 0);
      f.Key("i");
      if (rng() % 2) f.Key(std::string(1, static_cast<char>('a' + rng() % 26)));
      for (int i = 0; i < 5; ++i) StepAllTrains(w);
      f.Key("\r");
      break;
    }
    case 4:
      if (!track) return;
      Select(f, track, 0, 0);
      f.Key("n");
      break;
    case 5:
      if (int train = RandomSlot(w.Trains, rng)) {
        Select(f, 0, train, 0);
        f.Key("\xFFS");
      }
      break;
    case 6:
      if (!track) return;
      Select(f, track, 0, 0);
      f.Keys({"e", "-", "-", std::vector<std::string>{"L", "\xFFR", "\xFFS"}[rng() % 3], "e"});
      break;
    case 7:  // a turnout from the track's third segment to the one nearest
      if (!track) return;
      Select(f, track, 0, 0);
      f.Keys({"e", "-", "-", "-", "u", "e"});
      break;
    case 8:
      if (!track) return;
      Select(f, track, 0, 0);
      f.Key("\xFFS");
      break;
    default:
      f.Mouse(150 + static_cast<int>(rng() % 200), 350 + static_cast<int>(rng() % 100), 0);
      Select(f, 0, 0, 0);
      f.Key("\xFFR");
  }
}

// After any mix of edits, driving, undo and redo, every undo gives back the layout before
// its step and every redo the layout after it, no more steps than layout changes exist,
// and undo and redo leave driving alone. Undoing everything then gives the start layout
// and redoing everything the end layout.
TEST(UndoProperty, RandomSequencesFollowTheModelHistory) {
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Fixture f;
    World& w = f.app.world;
    for (int i = 1; i <= kMaxSlot; ++i)
      if (w.Trains[i]) w.Trains[i]->Speed = 40 + i;
    std::vector<std::string> undo, redo;  // the model history: layouts to go back to
    const std::string start = LayoutKey(w);
    for (int op = 0; op < 60 && !testing::Test::HasFailure(); ++op) {
      const std::string before = LayoutKey(w);
      const DrivingView driving = DrivingOf(w);
      const uint32_t kind = rng() % 10;
      if (kind < 4) {
        Drive(f, rng);
        ASSERT_EQ(LayoutKey(w), before) << "op " << op;
      } else if (kind < 7) {
        Edit(f, rng);
        if (LayoutKey(w) != before) {
          undo.push_back(before);
          redo.clear();
        }
      } else {
        const bool back = kind < 9;
        std::vector<std::string>& from = back ? undo : redo;
        std::vector<std::string>& to = back ? redo : undo;
        Select(f, 0, 0, 0);
        f.Key(back ? kKeyUndo : kKeyRedo);
        if (from.empty()) {
          EXPECT_EQ(f.app.g.StatusText, back ? "Nothing to undo" : "Nothing to redo")
              << "op " << op;
          EXPECT_EQ(LayoutKey(w), before) << "op " << op;
          continue;
        }
        ASSERT_EQ(LayoutKey(w), from.back()) << "op " << op << (back ? " undo" : " redo");
        from.pop_back();
        to.push_back(before);
        ExpectDrivingKept(driving, w);
      }
      ASSERT_EQ(f.app.undo.Undo.size(), undo.size()) << "op " << op;
      // The blocks kept for the tracks and items (not formatted again until a change
      // reaches them) are those of the world.
      if (f.app.undo.Latest) {
        ASSERT_TRUE(SameLayout(*f.app.undo.Latest, CaptureLayout(w, nullptr))) << "op " << op;
      }
    }
    const std::string end = redo.empty() ? LayoutKey(w) : redo.front();  // all redone
    while (!undo.empty()) {
      f.Key(kKeyUndo);
      undo.pop_back();
    }
    EXPECT_EQ(LayoutKey(w), start);
    for (int i = 0; i < 100 && f.app.g.StatusText != "Nothing to redo"; ++i) f.Key(kKeyRedo);
    EXPECT_EQ(LayoutKey(w), end);
  }
}

// An autosave text read back gives the records in their slots: what recovery relies on.
TEST(Undo, SplitDataFileRestoresEveryRecordIntoItsSlot) {
  Fixture f;
  std::string rest;
  Snapshot s = SplitDataFile(DataFileText(f.app.world, Control(), View()), rest);
  Snapshot captured = CaptureLayout(f.app.world, nullptr);
  captured.Models.clear();  // models come from the model file
  EXPECT_TRUE(SameLayout(s, captured));
  EXPECT_NE(rest.find("view\r\n"), std::string::npos);
  Fixture g;
  for (auto& slot : g.app.world.Tracks) slot.reset();
  RestoreLayout(g.app.world, s, false);
  EXPECT_EQ(g.Saved(), f.Saved());
}

TEST(Autosave, WritesUnsavedChangesEveryTwoMinutesAndSaveRemovesThem) {
  Fixture f;
  const std::string data = f.dir.File(kAutosaveData), models = f.dir.File(kAutosaveModels);
  f.platform.clock = 500;
  AutosaveTick(f.app);  // no change yet
  f.app.autosave.LastTime = 0;
  f.app.g.SelTrack = 1;
  f.platform.clock = 100;
  f.Key("<");
  AutosaveTick(f.app);  // not yet two minutes
  EXPECT_FALSE(f.app.autosave.Job.valid());
  f.platform.clock = 120;
  AutosaveTick(f.app);
  ASSERT_TRUE(f.app.autosave.Job.valid());
  f.app.autosave.Job.wait();
  EXPECT_EQ(test::ReadFile(data), DataFileText(f.app.world, f.app.g, f.app.v()));
  EXPECT_NE(test::ReadFile(models).find("model"), std::string::npos);
  AutosaveTick(f.app);  // collects the job
  f.platform.clock = 300;
  AutosaveTick(f.app);  // nothing changed since
  EXPECT_FALSE(f.app.autosave.Job.valid());

  f.Key("F");
  EXPECT_FALSE(f.app.undo.Unsaved);
  EXPECT_EQ(f.app.g.StatusText, "Saved: " + FullPath(f.dir.File("traindat.txt")) + ", trainmod.txt");
  EXPECT_TRUE(f.app.g.StatusText.find("Saved: /") == 0) << "the full path";
  EXPECT_EQ(test::ReadFile(data), "");
  EXPECT_EQ(test::ReadFile(models), "");
  AutosaveOnExit(f.app);  // saved: nothing written on exit
  EXPECT_EQ(test::ReadFile(data), "");
}

// A hidden browser tab: the pair at once, once per change, nothing when all is saved.
TEST(Autosave, NowWritesUnsavedWorkOnce) {
  Fixture f;
  const std::string data = f.dir.File(kAutosaveData);
  AutosaveNow(f.app);  // nothing unsaved
  EXPECT_FALSE(std::filesystem::exists(data));
  f.app.g.SelTrack = 4;
  f.Key("<");
  AutosaveNow(f.app);
  EXPECT_NE(test::ReadFile(data).find("track"), std::string::npos);
  std::filesystem::remove(data);
  AutosaveNow(f.app);  // the same change again: not written twice
  EXPECT_FALSE(std::filesystem::exists(data));
}

// A periodic autosave that can't be written says so on the status line, with the path and
// the system's reason, not only in the log.
TEST(Autosave, AFailedAutosaveSaysWhyOnTheStatusLine) {
  Fixture f;
  f.app.g.SelTrack = 1;
  f.Key("<");
  f.app.g.DataDir = f.dir.File("gone/");
  f.app.autosave.LastTime = 0;
  f.platform.clock = 120;
  AutosaveTick(f.app);
  ASSERT_TRUE(f.app.autosave.Job.valid());
  f.app.autosave.Job.wait();
  AutosaveTick(f.app);  // collects the job
  EXPECT_EQ(f.app.g.StatusText,
            "Autosave failed: can't write " + f.dir.File("gone/autosave.traindat.txt") + ": No such file or directory");
  EXPECT_GT(f.app.g.StatusTime, 0);
}

// A name being typed (here another track's) is autosaved as it was before the rename,
// on exit, by the periodic autosave and by the one of a hidden tab; no autosave holds two
// tracks of one name.
TEST(Autosave, ANameBeingTypedIsWrittenWithItsOldName) {
  for (const std::string mode : {"exit", "periodic", "now"}) {
    SCOPED_TRACE(mode);
    Fixture f;
    f.app.g.SelTrack = 4;
    f.Key("<");  // unsaved work
    f.app.g.SelTrack = 1;
    f.Keys({"i", "\xFFO", "\b", "B"});  // track 1 "A" being renamed to "B"
    ASSERT_EQ(f.app.world.Tracks[1]->Name, "B");
    if (mode == "exit") {
      AutosaveOnExit(f.app);
      EXPECT_EQ(f.app.world.Tracks[1]->Name, "A");
    } else if (mode == "now") {
      AutosaveNow(f.app);
      EXPECT_EQ(f.app.world.Tracks[1]->Name, "B");  // the rename goes on
    } else {
      f.platform.clock = kAutosaveSeconds;
      AutosaveTick(f.app);
      ASSERT_TRUE(f.app.autosave.Job.valid());
      f.app.autosave.Job.wait();
      EXPECT_EQ(f.app.world.Tracks[1]->Name, "B");  // the rename goes on
    }
    const std::string data = test::ReadFile(f.dir.File(kAutosaveData));
    EXPECT_NE(data.find("# Track 1: A\r\ntrack\r\n  A\r\n"), std::string::npos);
    EXPECT_EQ(data.find("# Track 1: B"), std::string::npos);
  }
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A second program start on the fixture's data directory, as far as the question.
struct NextStart {
  FakePlatform platform;
  App app{platform, 2};
  NullUi* ui;

  NextStart(const Fixture& f, const std::string& answer) {
    auto owned = std::make_unique<NullUi>(answer);
    ui = owned.get();
    app.ui = std::move(owned);
    app.g.DataDir = f.dir.Path();
    app.log = Log(f.dir.File("trainlog.txt"));
    app.log.Create();
    Random rng(2);
    CreateBuiltinModels(app.world, rng);
    app.world.Tracks[7] = BuildTrack(Log(), "Built-in", "ff", 0, 0, 0, 0);
  }
  std::string Question() const { return ui->shown.substr(1, ui->shown.find('\n') - 1); }
};

// An autosave of the fixture's world after one edit, with train 5 in control.
void WriteGoodPair(Fixture& f) {
  f.app.g.SelTrack = 1;
  f.Key("<");
  f.app.g.Ctrl = 5;
  AutosaveOnExit(f.app);
}

// 3 tracks, 1 turnout, 2 trains, 2 items and the 6 built-in models.
const std::string kDamagedAll =
    "The autosave is damaged: 14 of 14 records can be read. Restore what can be read?";

TEST(Recovery, AWholePairRestoresEverythingAndWaitsAsOldUntilSaved) {
  Fixture f;
  WriteGoodPair(f);
  const std::string saved = f.Saved();
  NextStart next(f, "y");
  OfferRecovery(next.app);
  EXPECT_EQ(next.Question(), "Restore unsaved work from last time?");
  EXPECT_EQ(DataFileText(next.app.world, Control(), View()),
            DataFileText(f.app.world, Control(), View()));
  EXPECT_EQ(next.app.g.Ctrl, 5);
  EXPECT_EQ(next.app.g.StatusText, "");
  for (const char* name : {kAutosaveData, kAutosaveModels, kAutosaveManifest})
    EXPECT_FALSE(Exists(f.dir.File(name))) << name;
  EXPECT_TRUE(Exists(f.dir.File(kAutosaveOldData)));
  AutosaveOnExit(next.app);  // still unsaved: a new pair, the restored one kept
  EXPECT_TRUE(Exists(f.dir.File(kAutosaveData)));
  EXPECT_TRUE(Exists(f.dir.File(kAutosaveOldData)));
  SavedByUser(next.app);
  for (const char* name :
       {kAutosaveData, kAutosaveOldData, kAutosaveOldModels, kAutosaveOldManifest})
    EXPECT_FALSE(Exists(f.dir.File(name))) << name;
}

// A program killed between the renames of the two files leaves a new data file beside
// the old model file: the pair no longer matches its manifest.
TEST(Recovery, AKillBetweenTheTwoRenamesLeavesADamagedPair) {
  Fixture f;
  WriteGoodPair(f);
  f.app.g.SelTrack = 2;
  f.Key("<");
  SetBeforeRenameHookForTest([](const std::string&, const std::string& target) {
    return target.find(kAutosaveModels) == std::string::npos;  // killed before the second
  });
  AutosaveOnExit(f.app);
  SetBeforeRenameHookForTest(nullptr);
  NextStart next(f, "n");
  OfferRecovery(next.app);
  EXPECT_EQ(next.Question(), kDamagedAll);
  EXPECT_NE(next.app.world.Tracks[7], nullptr);  // "n": the world is untouched
  EXPECT_TRUE(Exists(f.dir.File(kAutosaveOldData)));
  EXPECT_TRUE(Exists(f.dir.File(kAutosaveOldManifest)));
}

struct DamageCase {
  const char* name;
  const char *file, *oldFile;
  std::string content;  // replaces the file; with `cut` the file up to train 5 instead,
  bool cut;             // with `twin` the file with track B named A
  const char* question;
  const char* notRestored;  // a line of the log
};

// Damaged pairs are read into a world of their own and judged first; "y" restores what
// can be read, and the status line and the log say what could not.
TEST(Recovery, ADamagedPairSaysHowMuchCanBeRead) {
  const DamageCase cases[] = {
      {"garbage model file", kAutosaveModels, kAutosaveOldModels,
       std::string("\x01\x02 junk\0\xFF", 9), false,
       "The autosave is damaged: 8 of 14 records can be read. Restore what can be read?",
       "  - 6 records missing from the files"},
      {"empty model file", kAutosaveModels, kAutosaveOldModels, "", false,
       "The autosave is damaged: 8 of 14 records can be read. Restore what can be read?",
       "  - autosave.trainmod.txt is not the file the last autosave wrote"},
      {"two tracks of one name", kAutosaveData, kAutosaveOldData, "twin", false,
       "The autosave is damaged: 11 of 14 records can be read. Restore what can be read?",
       "  - Track 2"},
      {"data file cut in the middle of the trains", kAutosaveData, kAutosaveOldData, "", true,
       "The autosave is damaged: 11 of 14 records can be read. Restore what can be read?",
       "  - autosave.traindat.txt is not the file the last autosave wrote"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    WriteGoodPair(f);
    const std::string path = f.dir.File(c.file);
    std::string content = c.content;
    const std::string whole = test::ReadFile(path);
    if (c.cut) content = whole.substr(0, whole.find("# Train 5"));
    if (content == "twin") {
      content = whole;
      content.replace(content.find("track\r\n  B\r\n"), 12, "track\r\n  A\r\n");
    }
    test::WriteFile(path, content);
    NextStart next(f, "y");
    OfferRecovery(next.app);
    EXPECT_EQ(next.Question(), c.question);
    World& w = next.app.world;
    EXPECT_NE(FindModel(w, "House"), 0);       // never fewer models than the built-in ones
    EXPECT_EQ(w.Items[1] != nullptr, !c.cut);  // the cut file ends before the items
    EXPECT_NE(w.Tracks[4], nullptr);
    EXPECT_EQ(w.Tracks[7], nullptr);  // "y": the autosave replaced the built-in world
    EXPECT_TRUE(next.app.g.StatusText.starts_with("Autosave damaged: ")) << next.app.g.StatusText;
    EXPECT_NE(test::ReadFile(f.dir.File("trainlog.txt")).find(c.notRestored), std::string::npos);
    EXPECT_EQ(test::ReadFile(f.dir.File(c.oldFile)), content);  // kept as it was
  }
}

// The manifest rewritten for the files as they are now (its record count kept, or
// `records` when given), so a changed pair reads as one the last autosave wrote.
void Remanifest(const Fixture& f, int records = -1) {
  std::string manifest = "velmora autosave pair\r\n";
  for (const char* name : {kAutosaveData, kAutosaveModels}) {
    const std::string text = test::ReadFile(f.dir.File(name));
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x",
                  static_cast<unsigned>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()),
                                              static_cast<uInt>(text.size()))));
    manifest += std::string(name) + " " + std::to_string(text.size()) + " " + crc + "\r\n";
  }
  const std::string old = test::ReadFile(f.dir.File(kAutosaveManifest));
  manifest += records >= 0 ? "records " + std::to_string(records) + "\r\n" : old.substr(old.find("records "));
  test::WriteFile(f.dir.File(kAutosaveManifest), manifest);
}

void Replace(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = test::ReadFile(path);
  ASSERT_NE(text.find(from), std::string::npos) << from;
  text.replace(text.find(from), from.size(), to);
  test::WriteFile(path, text);
}

// The lines the log lists under "not restored:" (empty when the restore said "ok").
std::vector<std::string> NotRestoredLines(const Fixture& f) {
  const std::string log = test::ReadFile(f.dir.File("trainlog.txt"));
  std::vector<std::string> lines;
  size_t at = log.find("not restored:\r\n");
  if (at == std::string::npos) return lines;
  for (at = log.find('\n', at) + 1; log.compare(at, 4, "  - ") == 0; at = log.find('\n', at) + 1)
    lines.push_back(log.substr(at + 4, log.find('\r', at) - at - 4));
  return lines;
}

// What the question, the status line and the log say is what was restored: an intact
// pair is not "damaged" for lack of models, records restored are not listed as lost, and
// every record counted as lost is named.
TEST(Recovery, MessagesCountWhatWasRestored) {
  struct Case {
    const char* name;
    bool models;                           // the session has models (built-in ones)
    std::function<void(Fixture&)> change;  // after the pair was written
    const char* question;
    std::vector<std::string> notRestored;
  };
  const Case cases[] = {
      {"a session without models",  // its model file holds no model at all
       false, nullptr, "Restore unsaved work from last time?", {}},
      {"records without a number", true,
       [](Fixture& f) {
         Replace(f.dir.File(kAutosaveData), "# Train 5\r\n", "# Train 0\r\n");
         Replace(f.dir.File(kAutosaveData), "# Item 3\r\n", "# Item\r\n");
         Remanifest(f);
       },
       "Restore unsaved work from last time?", {}},
      {"a record the manifest counts and no file holds", true,
       [](Fixture& f) { Remanifest(f, 15); },
       "The autosave is damaged: 14 of 15 records can be read. Restore what can be read?",
       {"1 record missing from the files"}},
      {"a train without a number that can't be placed", true,
       [](Fixture& f) {
         Replace(f.dir.File(kAutosaveData), "# Train 5\r\nTrain\r\n  Blue Train\r\n  B\r\n",
                 "# Train 0\r\nTrain\r\n  Blue Train\r\n  Nowhere\r\n");
         Remanifest(f);
       },
       "The autosave is damaged: 13 of 14 records can be read. Restore what can be read?",
       {"1 Train record"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    if (!c.models)
      for (auto& m : f.app.world.Models) m.reset();
    WriteGoodPair(f);
    if (c.change) c.change(f);
    NextStart next(f, "y");
    OfferRecovery(next.app);
    EXPECT_EQ(next.Question(), c.question);
    EXPECT_EQ(NotRestoredLines(f), c.notRestored);
    EXPECT_EQ(next.app.g.StatusText.empty(), c.notRestored.empty()) << next.app.g.StatusText;
    EXPECT_EQ(FindModel(next.app.world, "House"), 1);  // the models the program has stay
    EXPECT_NE(next.app.world.Trains[1], nullptr);
  }
}

// A pair that could not be moved aside is not said to be kept, and a save does not
// remove old files that are not the restored pair.
TEST(Recovery, APairThatCannotBeMovedAsideIsNotSaidToBeKept) {
  for (const std::string answer : {"y", "n"}) {
    SCOPED_TRACE(answer);
    Fixture f;
    WriteGoodPair(f);
    std::filesystem::create_directories(f.dir.File(kAutosaveOldData) + "/in-the-way");
    NextStart next(f, answer);
    OfferRecovery(next.app);
    const std::string log = test::ReadFile(f.dir.File("trainlog.txt"));
    EXPECT_EQ(log.find("work kept as"), std::string::npos) << log;
    EXPECT_EQ(log.find("time kept as"), std::string::npos) << log;
    EXPECT_NE(log.find("could not be kept as autosave-old.traindat.txt, autosave-old.trainmod.txt "
                       "(autosave.traindat.txt: "),
              std::string::npos)
        << log;
    EXPECT_TRUE(next.app.g.StatusText.starts_with("Can't move the autosave aside - autosave.traindat.txt: "))
        << next.app.g.StatusText;
    EXPECT_FALSE(next.app.autosave.RestoredFromOld);
    EXPECT_TRUE(Exists(f.dir.File(kAutosaveData)));
  }
}

// An error in the view record read back names the autosave file in the log.
TEST(Recovery, TheLogNamesTheFileOfAnErrorInTheView) {
  Fixture f;
  WriteGoodPair(f);
  const std::string path = f.dir.File(kAutosaveData);
  std::string data = test::ReadFile(path);
  const size_t ctrl = data.find("  5           # Ctrl");
  ASSERT_NE(ctrl, std::string::npos);
  data.replace(ctrl, 3, "  9");  // no train 9
  test::WriteFile(path, data);
  NextStart next(f, "y");
  OfferRecovery(next.app);
  EXPECT_EQ(next.app.g.Ctrl, 0);
  EXPECT_NE(test::ReadFile(f.dir.File("trainlog.txt")).find(" - Check File " + path + "\r\n"),
            std::string::npos);
}

// The close button at the question ends the program and leaves the pair as it was.
TEST(Recovery, CloseAtTheQuestionKeepsThePairForTheNextStart) {
  Fixture f;
  WriteGoodPair(f);
  const std::string data = test::ReadFile(f.dir.File(kAutosaveData));
  NextStart next(f, kKeyEsc);
  next.ui->shown.clear();
  class ClosingUi : public NullUi {
   public:
    explicit ClosingUi(App& app) : NullUi(kKeyEsc), app_(app) {}
    std::string AskYesNo(const std::string& prompt) override {
      app_.closing = true;
      return NullUi::AskYesNo(prompt);
    }

   private:
    App& app_;
  };
  next.app.ui = std::make_unique<ClosingUi>(next.app);
  OfferRecovery(next.app);
  EXPECT_NE(next.app.world.Tracks[7], nullptr);
  EXPECT_EQ(test::ReadFile(f.dir.File(kAutosaveData)), data);
  EXPECT_TRUE(Exists(f.dir.File(kAutosaveManifest)));
  EXPECT_FALSE(Exists(f.dir.File(kAutosaveOldData)));
}

}  // namespace
}  // namespace velmora
