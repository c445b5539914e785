// Creating and deleting world objects, the user commands on them and the start-up world.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/random.h"
#include "world/builtin_world.h"
#include "world/editing.h"
#include "world/geometry.h"
#include "world/turnouts.h"
#include "world_test_util.h"

namespace velmora {
namespace {

using test::CountSegments;
using test::ScriptedUi;
using test::SegAt;
using test::Symbols;
using Strings = std::vector<std::string>;

// The base fixture supplies the world w, the controls g, the view v and the log. Lines() returns
// what was written through log; set-up calls pass Log() instead, which keeps their lines out of
// the comparisons. ui replies from the answers list, says "n" once that is used up, and records
// what was asked and shown.
struct Editing : test::WorldFixture, ::testing::Test {
  ScriptedUi ui;

  // The order matters: turnouts join existing tracks and trains stand on them. The fixed seed
  // gives each test the same trains.
  void BuiltinWorld() {
    Random rng(7);
    BuildBuiltinTracks(w, Log());
    PlaceBuiltinTurnouts(w, Log());
    PlaceBuiltinTrains(w, Log(), rng);
  }
  // Every Next/Prev of every live segment points at a live segment (or is null).
  void ExpectNoDanglingLinks() {
    // Holds the segments the track slots own. Other pointers are looked up here by address before
    // anything reads through them, so a link to a freed segment is reported without being
    // followed.
    std::set<const TrackSegment*> live;
    for (auto& t : w.Tracks) {
      if (t)
        for (auto& s : t->Segments) live.insert(s.get());
    }
    for (const TrackSegment* s : live) {
      EXPECT_TRUE(!s->Next || live.count(s->Next)) << s->Track->Name << " " << s->Index;
      EXPECT_TRUE(!s->Prev || live.count(s->Prev)) << s->Track->Name << " " << s->Index;
    }
    for (auto& t : w.Turnouts) {
      if (!t) continue;
      // Unlike Next and Prev, these may not be null: a null pointer is not in the set and fails
      // the check.
      EXPECT_TRUE(live.count(t->SegA) && live.count(t->SegB));
      EXPECT_TRUE(live.count(t->NextA) && live.count(t->NextB));
    }
    for (auto& t : w.Trains) {
      if (!t) continue;
      EXPECT_TRUE(live.count(t->Seg));
    }
  }
};

// [SECTION] Items

TEST_F(Editing, CreateOverwriteAndDeleteItem) {
  CreateItem(w, log, 3, 1, 2, 3, 4, 2, 0xC00000, 4);
  // The same slot again: the values checked below are the second call's, and the log shows an
  // overwrite instead of a reservation.
  CreateItem(w, log, 3, 5, 6, 7, 8, 3, 0x123456, 1);
  ASSERT_TRUE(w.Items[3]);
  const Item& it = *w.Items[3];
  EXPECT_EQ(it.AX, 5);
  EXPECT_EQ(it.BY, 8);
  EXPECT_EQ(it.Model, 3);
  EXPECT_EQ(it.Color, 0x123456);
  EXPECT_EQ(it.ScaleType, 1);
  g.SelItem = 3;
  DeleteItem(w, log, g, 3);
  DeleteItem(w, log, g, 3);  // empty: nothing, not even a log line
  // Slot 1001 is likewise ignored without a log line.
  DeleteItem(w, log, g, 1001);
  EXPECT_FALSE(w.Items[3]);
  EXPECT_EQ(g.SelItem, 0);
  EXPECT_EQ(Lines(), (Strings{"Create Item(3)", "  New Item - Memory Reserved", "  ok",
                                 "Create Item(3)", "  Overwrite Existing Item", "  ok",
                                 "Delete Item(3)", "  ok"}));
}

// Models run from 1 to 6 and wrap at both ends. The last case leaves model 2, which the check with
// nothing selected relies on.
TEST_F(Editing, ChangeItemModelCycles) {
  w.Items[2] = std::make_unique<Item>();
  g.SelItem = 2;
  struct Case {
    int32_t Model;
    int Delta;
    int32_t After;
  } cases[] = {{6, 1, 1}, {1, -1, 6}, {3, 1, 4}, {3, -1, 2}};
  for (const Case& c : cases) {
    w.Items[2]->Model = c.Model;
    ChangeItemModel(w, g, c.Delta);
    EXPECT_EQ(w.Items[2]->Model, c.After);
  }
  g.SelItem = 0;
  ChangeItemModel(w, g, 1);  // nothing selected
  EXPECT_EQ(w.Items[2]->Model, 2);
}

// [SECTION] Trains

TEST_F(Editing, NewTrainOnTheSecondSegment) {
  // SegAt counts from 0, so SegAt(t, 1) is the second segment, where a new train starts.
  Track& t = AddTrack(3, "f f f", 0, 0, 0, "Three");
  EXPECT_EQ(NewTrain(w, log, 3, 100, 5, 3), 1);
  ASSERT_TRUE(w.Trains[1]);
  const Train& train = *w.Trains[1];
  EXPECT_EQ(train.Seg, SegAt(t, 1));
  EXPECT_EQ(train.Position, 0);
  EXPECT_EQ(train.Speed, 100);
  EXPECT_EQ(train.Model, 5);
  EXPECT_EQ(train.Size, 3);
  EXPECT_EQ(train.Control, 0u);
  EXPECT_EQ(Lines(), (Strings{"New Train(1)", "  Track=Three", "  ok"}));
}

// With a single segment the train falls back to the first one. The return value does not tell
// success: a missing or empty track still yields the slot that would have been used, so callers
// must look at w.Trains.
TEST_F(Editing, NewTrainOnShortOrMissingTracks) {
  Track& one = AddTrack(1, "s");
  AddTrack(2, "  ");  // no segments
  EXPECT_EQ(NewTrain(w, log, 1, 10, 4, 0), 1);
  EXPECT_EQ(w.Trains[1]->Seg, one.First);
  EXPECT_EQ(NewTrain(w, log, 2, 10, 4, 0), 2);
  EXPECT_EQ(NewTrain(w, log, 9, 10, 4, 0), 2);
  EXPECT_EQ(NewTrain(w, log, -4, 10, 4, 0), 2);
  EXPECT_FALSE(w.Trains[2]);
  const Strings lines = Lines();
  EXPECT_EQ(Strings(lines.begin() + 3, lines.begin() + 6),
            (Strings{"New Train(2)", "  -Error, Track(2) does not exist.", "  ok"}));
  EXPECT_EQ(lines[7], "  -Error, Track(9) does not exist.");
}

// Slots 1 to 999 can hold trains; a result of 1000 means the table is full and slot 1000 stays
// empty.
TEST_F(Editing, TrainTableLimitsAndSlotReuse) {
  AddTrack(1, "f f");
  for (int i = 1; i <= 999; ++i) w.Trains[i] = std::make_unique<Train>();
  EXPECT_EQ(NewTrain(w, log, 1, 10, 4, 0), 1000);
  EXPECT_FALSE(w.Trains[1000]);
  EXPECT_EQ(Lines(), (Strings{"New Train(1000) Error - Too much trains"}));
  g.Ctrl = 500;
  v.Cam = 500;
  // Deleting train 17 clears Ctrl and Cam although both name train 500: the reset does not depend
  // on which train goes.
  DeleteTrain(w, log, g, v, 17);
  EXPECT_EQ(g.Ctrl, 0);
  EXPECT_EQ(v.Cam, 0);
  // The freed slot is the lowest empty one, so it is taken next.
  EXPECT_EQ(NewTrain(w, log, 1, 10, 4, 0), 17);
}

// [SECTION] Tracks

TEST_F(Editing, DeleteTrackRemovesItsTrainsAndTouchingTurnouts) {
  BuiltinWorld();
  NewTrain(w, Log(), 2, 100, 4, 1);  // slot 9, on "Small town"
  g.SelTrack = 1;
  g.CurSeg = w.Tracks[1]->First;
  // This mark lies on track 3, which survives, yet deleting track 1 clears it as well.
  g.MarkSeg = w.Tracks[3]->First;
  g.Ctrl = 4;
  DeleteTrack(w, log, g, v, 1);
  EXPECT_FALSE(w.Tracks[1]);
  EXPECT_FALSE(w.Trains[1]);
  for (int i = 2; i <= 9; ++i) EXPECT_TRUE(w.Trains[i]) << i;
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(w.Turnouts[i]) << i;  // the three on Westlands
  for (int i = 4; i <= 14; ++i) EXPECT_TRUE(w.Turnouts[i]) << i;
  // This segment's turnout led to Westlands; the back pointer has to be cleared, or it would refer
  // to a deleted turnout.
  EXPECT_EQ(SegAt(*w.Tracks[2], 73)->Turnout, nullptr);
  EXPECT_EQ(g.SelTrack, 0);
  EXPECT_EQ(g.CurSeg, nullptr);
  EXPECT_EQ(g.MarkSeg, nullptr);
  EXPECT_EQ(g.Ctrl, 0);  // deleting a train clears the controlled train
  ExpectNoDanglingLinks();
  // Trains go first, then turnouts, then the segments they refer to, and the log follows that
  // order.
  Strings expected = {"Delete Track(1) Westlands", "Delete Train(1)", "  ok", "  Trains deleted",
                    "Remove Turnout(Westlands, Small town)", "  ok",
                    "Remove Turnout(Westlands, Small town)", "  ok",
                    "Remove Turnout(Westlands, Cross country)", "  ok", "  Turnouts deleted",
                    "", "", "", "",  // 48 segments: after the 10th, 20th, 30th, 40th
                    "  ##", "  Track deleted", "  ok"};
  EXPECT_EQ(Lines(), expected);
}

// 25 segments give two empty lines, after the 10th and the 20th; the last five add none.
TEST_F(Editing, DeleteTrackWritesAnEmptyLinePerTenSegments) {
  AddTrack(4, "f*25", 0, 0, 0, "Line");
  DeleteTrack(w, log, g, v, 4);
  DeleteTrack(w, log, g, v, 4);  // empty slot: nothing
  EXPECT_EQ(Lines(), (Strings{"Delete Track(4) Line", "  Trains deleted", "  Turnouts deleted",
                                 "", "", "  ##", "  Track deleted", "  ok"}));
}

TEST_F(Editing, DeleteTrackClearsLinksLeftOnOtherTracks) {
  Track& x = AddTrack(1, "f f f c", 0, 0, 0, "X");
  Track& y = AddTrack(2, "f f f c", 0, 5000, 0, "Y");
  Track& z = AddTrack(3, "f f f c", 0, 9000, 0, "Z");
  // X's first segment runs on into Y, and a turnout on it remembers that link.
  x.First->Next = SegAt(y, 1);
  // The link must be set before this call, because the turnout copies the segment's Next into
  // NextA when it is made.
  w.Turnouts[1] = AddTurnout(Log(), *x.First, *z.First);
  ASSERT_EQ(w.Turnouts[1]->NextA, SegAt(y, 1));
  // Y's stale links into X (as appending to a closed track leaves them).
  SegAt(y, 2)->Prev = SegAt(x, 2);
  // The reference y is dead after this. The turnout joins X and Z, but it has to go too, since its
  // NextA points into Y.
  DeleteTrack(w, log, g, v, 2);
  EXPECT_FALSE(w.Turnouts[1]);
  EXPECT_EQ(x.First->Next, nullptr);
  ExpectNoDanglingLinks();
  DeleteTrack(w, log, g, v, 1);
  ExpectNoDanglingLinks();
}

TEST_F(Editing, CleanupEmptiesTheWorldButKeepsModels) {
  BuiltinWorld();
  w.Models[1] = std::make_unique<Model>();
  CreateItem(w, Log(), 1, 0, 0, 10, 10, 1, 0, 4);
  CreateItem(w, Log(), 5, 0, 0, 10, 10, 1, 0, 4);
  g.Ctrl = 2;
  v.Cam = 3;
  g.SelItem = 5;
  g.SelTrack = 4;
  CleanupWorld(w, log, g, v, ui);
  // Slot 0 is included, so the whole of each table is checked.
  for (int i = 0; i <= kMaxSlot; ++i) {
    EXPECT_FALSE(w.Tracks[i]);
    EXPECT_FALSE(w.Turnouts[i]);
    EXPECT_FALSE(w.Trains[i]);
    EXPECT_FALSE(w.Items[i]);
  }
  EXPECT_TRUE(w.Models[1]);
  EXPECT_EQ(g.Ctrl, 0);
  EXPECT_EQ(v.Cam, 0);
  EXPECT_EQ(g.SelItem, 0);
  EXPECT_EQ(g.SelTrack, 0);
  const Strings lines = Lines();
  EXPECT_EQ(Strings(lines.begin(), lines.begin() + 5),
            (Strings{"", "Cleanup the World", "Delete Item(1)", "  ok", "Delete Item(5)"}));
  EXPECT_EQ(lines.back(), "Cleanup the World - done.");
  // Each search starts from the previous hit, so the three lines must appear in this order: items,
  // then trains, then turnouts.
  const Strings marks = {"  all items deleted", "  all trains deleted",
                             "  all turnouts deleted"};
  size_t at = 0;
  for (const std::string& m : marks) {
    const auto it = std::find(lines.begin() + at, lines.end(), m);
    ASSERT_NE(it, lines.end()) << m;
    at = it - lines.begin();
  }
  // Item 5 is followed directly by train 1 in the progress text, which shows that empty slots are
  // passed over silently.
  EXPECT_NE(ui.shown.find("=Delete Item 5\n=Delete Train 1\n"), std::string::npos);
  EXPECT_NE(ui.shown.find("=Delete Turnout 14\n=Delete Track 1\n"), std::string::npos);
  EXPECT_NE(ui.shown.find("=Delete Track 10\n"), std::string::npos);
}

// [SECTION] User commands

TEST_F(Editing, PlaceTrainOnTheSelectedTrack) {
  AddTrack(3, "f f f");
  g.SelTrack = 3;
  // One answer is enough: a yes to the train question ends the command before the item question.
  ui.answers = {"y"};
  PlaceTrainOrItem(w, log, g, v, ui);
  ASSERT_TRUE(w.Trains[1]);
  EXPECT_EQ(w.Trains[1]->Speed, 100);
  EXPECT_EQ(w.Trains[1]->Model, 5);
  EXPECT_EQ(w.Trains[1]->Size, 3);
  EXPECT_EQ(w.Trains[1]->Seg, SegAt(*w.Tracks[3], 1));
  EXPECT_EQ(ui.asked, (Strings{"Place a new Train?"}));
}

TEST_F(Editing, PlaceItemAtThePointer) {
  AddTrack(2, "f f f");
  g.SelTrack = 2;
  g.MouseView = 1;
  g.MouseX = 110;
  g.MouseY = 20;
  v.OffX = 10;
  v.OffY = -30;
  v.Scale = 1000;
  // Slot 1 is occupied, so the new item has to go into slot 2.
  w.Items[1] = std::make_unique<Item>();
  ui.answers = {"n", "y"};  // no train, but an item
  PlaceTrainOrItem(w, log, g, v, ui);
  EXPECT_EQ(ui.asked, (Strings{"Place a new Train?", "Place new Item at Mouse Pointer?"}));
  ASSERT_TRUE(w.Items[2]);
  const Item& it = *w.Items[2];
  // The pointer gives (110 - 10) * 1000 = 100000 and (20 + 30) * 1000 = 50000. The second point
  // lies 50000 units to the right at the same height.
  EXPECT_EQ(it.AX, 100000);
  EXPECT_EQ(it.AY, 50000);
  EXPECT_EQ(it.BX, 150000);
  EXPECT_EQ(it.BY, 50000);
  EXPECT_EQ(it.Model, 1);
  EXPECT_EQ(it.Color, 0xC00000);
  EXPECT_EQ(it.ScaleType, 4);
  EXPECT_EQ(g.StatusText, "New item 2");
  EXPECT_EQ(Lines(), (Strings{"Create Item(2)", "  Overwrite Existing Item", "  ok"}));
}

TEST_F(Editing, PlaceItemRefusals) {
  g.MouseView = 2;  // pointer outside the main view: no question
  PlaceTrainOrItem(w, log, g, v, ui);
  g.MouseView = 1;
  g.SelItem = 4;  // an item selected: no question
  PlaceTrainOrItem(w, log, g, v, ui);
  EXPECT_TRUE(ui.asked.empty());
  g.SelItem = 0;
  // As with trains, 999 is the last usable slot; 1000 must remain empty.
  for (int i = 1; i <= 999; ++i) w.Items[i] = std::make_unique<Item>();
  // No track is selected, so the train question is left out and this answer goes to the item
  // question.
  ui.answers = {"y"};
  PlaceTrainOrItem(w, log, g, v, ui);  // table full: nothing, no message
  EXPECT_FALSE(w.Items[1000]);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(g.StatusText, "");
  // Far from the origin the point saturates instead of overflowing.
  w.Items[999].reset();
  // The point would be (470 + 2000000) * 100000, about 200 billion, far above the int32_t maximum
  // of 2147483647. Slot 999 was freed so that there is room to store it.
  g.MouseX = 470;
  v.OffX = -2000000;
  v.Scale = 100000;
  ui.answers = {"y"};
  PlaceTrainOrItem(w, log, g, v, ui);
  EXPECT_EQ(w.Items[999]->AX, 2147483647);
  EXPECT_EQ(w.Items[999]->BX, 2147483647);
}

TEST_F(Editing, DeleteSelectedAsksInTurn) {
  w.Trains[1] = std::make_unique<Train>();
  w.Items[2] = std::make_unique<Item>();
  AddTrack(3, "f f");
  g.Ctrl = 1;
  g.SelItem = 2;
  g.SelTrack = 3;
  DeleteSelected(w, log, g, v, ui);  // every answer "n"
  EXPECT_EQ(ui.asked, (Strings{"Delete selected train?", "Delete selected Item?",
                                   "Delete Track and Trains on Track?", "Cleanup the World?"}));
  EXPECT_TRUE(w.Trains[1] && w.Items[2] && w.Tracks[3]);
  // The list of questions grows across calls, so it is emptied before the next count.
  ui.asked.clear();
  // The yes to the second question stops the command: the track and clean-up questions are not
  // reached.
  ui.answers = {"n", "y"};
  DeleteSelected(w, log, g, v, ui);
  EXPECT_FALSE(w.Items[2]);
  EXPECT_TRUE(w.Trains[1]);
  EXPECT_EQ(ui.asked.size(), 2u);
  EXPECT_EQ(Lines(), (Strings{"", "Delete an Item", "Delete Item(2)", "  ok"}));
  ui.asked.clear();
  // With nothing selected, only the clean-up question remains.
  g = Control();
  DeleteSelected(w, log, g, v, ui);
  EXPECT_EQ(ui.asked, (Strings{"Cleanup the World?"}));
}

TEST_F(Editing, PlaceNewTrackAtThePointer) {
  AddTrack(1, "f f");
  g.MouseX = 5;
  g.MouseY = 6;
  v.Scale = 100;
  ui.answers = {"y"};
  PlaceNewTrack(w, log, g, v, ui);
  ASSERT_TRUE(w.Tracks[2]);
  const Track& t = *w.Tracks[2];
  EXPECT_EQ(t.Name, "Track 2");
  EXPECT_EQ(t.X, 500);
  // The view has no offset here, so the pointer at 5,6 times scale 100 gives 500,600.
  EXPECT_EQ(t.Y, 600);
  EXPECT_EQ(Symbols(t), "e f e ");
  // The new track is open: its ends are not linked, although the last length still dates from when
  // it was closed.
  EXPECT_EQ(t.First->Prev, nullptr);
  EXPECT_EQ(t.Last->Next, nullptr);
  EXPECT_EQ(t.Last->Length, 25001);  // measured back to the first while closed
  EXPECT_EQ(Lines(), (Strings{"", "Create a New Track", "Create New Track(Track 2)", "  ok"}));
  for (int i = 3; i <= kMaxSlot; ++i) w.Tracks[i] = std::make_unique<Track>();
  ui.answers = {"y"};
  PlaceNewTrack(w, log, g, v, ui);  // table full: the two log lines only
  // The first call wrote four lines and the refused one adds two, making six.
  EXPECT_EQ(Lines().size(), 6u);
}

// The slot and the number in the name are chosen separately. Slot 2 is free, but "Track 2" and
// "Track 3" are taken, so the track in slot 2 is called "Track 4".
TEST_F(Editing, NewTrackTakesTheNextFreeName) {
  AddTrack(1, "f f", 0, 0, 0, "Track 2");  // a renamed track holds the slot's name
  AddTrack(3, "f f", 0, 0, 0, "Track 3");
  ui.answers = {"y"};
  PlaceNewTrack(w, log, g, v, ui);
  ASSERT_TRUE(w.Tracks[2]);
  EXPECT_EQ(w.Tracks[2]->Name, "Track 4");
}

TEST_F(Editing, RenameKeepsNamesUnique) {
  AddTrack(1, "f f", 0, 0, 0, "North");
  AddTrack(2, "f f", 0, 0, 0, "South");
  struct Case {
    std::string typed, result, status;
  } cases[] = {
      {"North", "South", "Error: a track named North exists already"},
      {"  North  ", "South", "Error: a track named North exists already"},
      {" West ", "West", ""},  // a saved file would lose the spaces
      {"South", "South", ""},
  };
  for (const Case& c : cases) {
    g.StatusText.clear();
    w.Tracks[2]->Name = c.typed;  // the line editor edits the name in place
    // The last argument is the name before editing, put back when the typed one clashes. Spaces at
    // both ends are dropped before the comparison, and a track's own name is no clash.
    FinishRename(w, g, 2, "South");
    EXPECT_EQ(w.Tracks[2]->Name, c.result) << c.typed;
    EXPECT_EQ(g.StatusText, c.status) << c.typed;
  }
  FinishRename(w, g, 7, "x");  // the track was deleted meanwhile: nothing
}

// A full turn is 512 steps: 508 + 8 wraps to 4 and 0 - 8 wraps to 504. The segment angles must
// change too, which shows that the track was rebuilt and not just its Angle field set.
TEST_F(Editing, RotateTrackWrapsAndRebuilds) {
  Track& t = AddTrack(1, "f f", 0, 0, 508);
  g.SelTrack = 1;
  RotateTrack(w, g, 8);
  EXPECT_EQ(t.Angle, 4);
  EXPECT_EQ(t.First->Angle, 4);
  t.Angle = 0;
  RotateTrack(w, g, -8);
  EXPECT_EQ(t.Angle, 504);
  EXPECT_EQ(t.Last->Angle, 504);
  g.SelTrack = 0;
  RotateTrack(w, g, 8);
  EXPECT_EQ(t.Angle, 504);
}

// [SECTION] Start-up world

TEST(BuiltinWorld, LogLinesInOrder) {
  test::WorldFixture f;
  Random rng(3);
  BuildBuiltinTracks(f.w, f.log);
  PlaceBuiltinTurnouts(f.w, f.log);
  PlaceBuiltinTrains(f.w, f.log, rng);
  const Strings lines = f.Lines();
  EXPECT_EQ(Strings(lines.begin(), lines.begin() + 5),
            (Strings{"BuildTrack TrkName=Westlands", "Create New Track(Westlands)", "  ok",
                         "  BuildTrack - Close", "  BuildTrack - ok"}));
  const char* names[] = {"Westlands", "Small town", "Cross country", "East-8", "Big western",
                         "Eastcoast", "South City", "Coastline", "Stop 1", "Stop 2"};
  Strings built;
  size_t lastBuild = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A match at position 0 is a prefix test; the prefix is 19 characters long, so the rest of the
    // line is the track name.
    if (lines[i].rfind("BuildTrack TrkName=", 0) == 0) built.push_back(lines[i].substr(19));
    if (lines[i] == "  BuildTrack - ok") lastBuild = i;
  }
  EXPECT_EQ(built, Strings(std::begin(names), std::end(names)));
  // Track numbers count from 1, hence the - 1 when looking up names. The position in this list is
  // also the turnout's slot order, which other tests rely on.
  const int pairs[][2] = {{1, 2}, {1, 2}, {1, 3}, {3, 4}, {3, 5}, {3, 5}, {4, 6},
                          {5, 6}, {5, 8}, {5, 8}, {6, 7}, {6, 7}, {8, 9}, {9, 10}};
  Strings expected;
  for (auto& p : pairs) {
    expected.push_back(std::string("Add Turnout(") + names[p[0] - 1] + ", " + names[p[1] - 1] + ")");
    expected.push_back("  ok");
  }
  // Train i stands on track i, so the last two tracks, the stops, get no train.
  for (int i = 1; i <= 8; ++i) {
    expected.push_back("New Train(" + std::to_string(i) + ")");
    expected.push_back(std::string("  Track=") + names[i - 1]);
    expected.push_back("  ok");
  }
  // Comparing everything after the last track's closing line also proves that nothing else is
  // logged in between or at the end.
  EXPECT_EQ(Strings(lines.begin() + lastBuild + 1, lines.end()), expected);
  // "Big western" logs its six signal groups in order.
  Strings signals;
  bool inBig = false;
  for (const std::string& l : lines) {
    // Each track heading switches the flag on or off, so signal lines of other tracks are not
    // collected.
    if (l.rfind("BuildTrack TrkName=", 0) == 0) inBig = l == "BuildTrack TrkName=Big western";
    if (inBig && l.rfind("BuildTrack Sig", 0) == 0) signals.push_back(l.substr(14));
  }
  EXPECT_EQ(signals, (Strings{"F=slow", "R=", "F=", "R=slow", "F=slow", "R=", "F=",
                                  "R=slow", "F=slow", "R=", "F=", "R=slow"}));
}

}  // namespace
}  // namespace velmora
