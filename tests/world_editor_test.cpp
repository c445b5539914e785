// The track editor commands.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "world/editing.h"
#include "world/editor.h"
#include "world/geometry.h"
#include "world/numeric.h"
#include "world/turnouts.h"
#include "world_test_util.h"

namespace velmora {
namespace {

using test::CountSegments;
using test::SegAt;
using test::Symbols;

// Drives the track editor one key at a time and checks the segments, links, cursor, status text
// and view offsets it leaves behind. The fixture builds a closed track of six segments in slot 1,
// selects it and enters the editor, so a test starts with the cursor on the last segment. Keys
// travel as "(e)" plus the key in the shared control state, and the command handler reads cursor,
// mark, edited track and selected track from that same state. Tests therefore set those fields
// directly to reach a case, then send a key. The derived fixture adds a second track, since a
// turnout joins segments of two tracks.
struct Editor : test::WorldFixture, ::testing::Test {
  test::ScriptedUi ui;
  // Member initialisers run before the constructor body, so slot 1 is filled by the time
  // EnterEditor looks up the selected track. The final "c" closes the loop and is not a segment:
  // offsets run from 0 to 5.
  Track& t = AddTrack(1, "f R3 f f5 s f c", 0, 0, 0, "Loop");

  Editor() {
    v.SizeX = v.SizeY = 478;
    v.Scale = 1000;
    g.SelTrack = 1;
    EnterEditor(w, g);
  }
  bool Run(const std::string& key) {
    g.Cmd = "(e)" + key;
    return RunEditorCommand(w, log, g, v, ui);
  }
  // The offset counts within the track the cursor is on now, so the cursor must not be null here,
  // and after a jump to another track the same offset means a segment there.
  void CursorTo(int offset) { g.CurSeg = SegAt(*g.CurSeg->Track, offset); }
  // 239 is half the view size of 478, and 1000 is the scale. A segment at X 25000 gives 239 - 25 =
  // 214.
  int32_t CentredOffX(const TrackSegment* s) const { return RoundHalfEven(239 - s->X / 1000.0); }
};

TEST_F(Editor, EnterSetsCursorOnTheLastSegment) {
  EXPECT_EQ(g.Cmd, "(e)");
  EXPECT_EQ(g.EditTrack, 1);
  EXPECT_EQ(g.CurSeg, t.Last);
  g.CurSeg = t.First;
  EnterEditor(w, g);  // already editing: the cursor stays
  EXPECT_EQ(g.CurSeg, t.First);
  Control fresh;
  EnterEditor(w, fresh);  // no track selected
  EXPECT_EQ(fresh.Cmd, "");
  EXPECT_EQ(fresh.EditTrack, 0);
}

TEST_F(Editor, RecognisesOnlyEditorCommands) {
  // Refused are an unknown key, an empty key, a missing or foreign prefix, two keys at once and an
  // unknown extended key. Extended keys are 0xFF followed by a letter.
  for (const char* cmd : {"(e)g", "(e)", "e", "(i)f", "(e)ff", "(e)\xFFH"}) {
    g.Cmd = cmd;
    EXPECT_FALSE(RunEditorCommand(w, log, g, v, ui)) << cmd;
  }
  EXPECT_TRUE(Run("+"));
  EXPECT_TRUE(Run("\xFFS"));
}

TEST_F(Editor, SymbolAndDigitCommands) {
  struct Case {
    const char* Before;
    const char* Key;
    const char* After;
  } cases[] = {{"R3", "L", "L3"}, {"L3", "d", "L"}, {"L", "7", "L7"}, {"f5", "E", "e"},
               {"e", "f", "f"},   {"f", "s", "s"},  {"s2", "l", "l2"}, {"l", "r", "r"},
               {"r", "R", "R"},   {"R", "0", "R0"}, {"R0", "9", "R9"}};
  // A new letter keeps the digit ("R3" with "L" gives "L3"), a digit replaces the old one ("R0"
  // with "9" gives "R9"), "d" drops it, and "E" stores a lower-case "e" without a digit.
  for (const Case& c : cases) {
    CursorTo(1);
    g.CurSeg->Symbol = c.Before;
    EXPECT_TRUE(Run(c.Key));
    EXPECT_EQ(g.CurSeg->Symbol, c.After) << c.Before << " " << c.Key;
  }
}

TEST_F(Editor, SymbolChangeRebuildsAndKeepsSignals) {
  CursorTo(1);
  const int32_t angleAfter = SegAt(t, 2)->Angle;
  Run("L");
  // "R3" turns by +16 and "L3" by -16, so what follows shifts by 32. A full turn is 512 units,
  // hence the wrap.
  EXPECT_EQ(SegAt(t, 2)->Angle, WrapAngle(angleAfter - 32));
  CursorTo(4);  // the "s" station
  Run("f");
  EXPECT_EQ(g.CurSeg->SigF, "stop");  // an "s" made "f" keeps its signals
  CursorTo(0);
  Run("s");
  EXPECT_EQ(g.CurSeg->SigF, "");  // an "f" made "s" gets none
  EXPECT_EQ(SymbolLength(g.CurSeg->Symbol), 125000);
  // The track starts at X 0 heading along X, so the second segment begins where the 125000 long
  // station ends; behind the plain "f" it began at 25000.
  EXPECT_EQ(SegAt(t, 1)->X, 125000);
}

TEST_F(Editor, CommandsNeedCursorAndEditTrack) {
  g.CurSeg = nullptr;
  // The keys still count as recognised and return true; they just change nothing without a cursor.
  for (const char* key : {"f", "3", "d", "E", "\xFFR", "\xFFS", "u", "+", "-"})
    EXPECT_TRUE(Run(key)) << key;
  EXPECT_EQ(Symbols(t), "f R3 f f5 s f ");
  g.CurSeg = SegAt(t, 1);
  g.EditTrack = 0;  // symbol, insert and delete also need the edited track
  for (const char* key : {"f", "3", "d", "E", "\xFFR", "\xFFS"}) Run(key);
  EXPECT_EQ(Symbols(t), "f R3 f f5 s f ");
  g.EditTrack = 7;  // an empty slot counts as none
  Run("f");
  EXPECT_EQ(SegAt(t, 1)->Symbol, "R3");
}

TEST_F(Editor, CursorMovesWrapAndCentreTheView) {
  Run("+");
  EXPECT_EQ(g.CurSeg, t.First);  // from the last back to the first
  EXPECT_EQ(v.OffX, CentredOffX(t.First));
  Run("+");
  EXPECT_EQ(g.CurSeg, SegAt(t, 1));
  EXPECT_EQ(v.OffX, CentredOffX(SegAt(t, 1)));
  Run("-");
  EXPECT_EQ(g.CurSeg, t.First);
  Run("-");
  EXPECT_EQ(g.CurSeg, t.Last);  // the first's Prev (closed) is not its build predecessor
  EXPECT_EQ(v.OffY, RoundHalfEven(239 - t.Last->Y / 1000.0));
}

TEST_F(Editor, CursorBackAcrossACrossedTurnoutGoesToTheLast) {
  Track& other = AddTrack(2, "f*6 c", 0, 5000, 0, "Other");
  PlaceTurnout(w, log, other, 2, t, 2);
  SwitchTurnout(*w.Turnouts[1]);
  CursorTo(3);  // its Prev is now the other track's segment
  ASSERT_EQ(g.CurSeg->Prev, SegAt(other, 2));
  // The step back follows Prev only while it is also the build predecessor. Here Prev lies on the
  // other track, so the cursor goes to offset 5, not to offset 2 of either track.
  Run("-");
  EXPECT_EQ(g.CurSeg, t.Last);
}

TEST_F(Editor, InsertAppendsAtTheEnd) {
  TrackSegment* oldLast = t.Last;
  CursorTo(2);
  // Insert adds at the end of the track wherever the cursor stands: with the cursor at offset 2,
  // the new "f" becomes offset 6 with Index 7.
  Run("\xFFR");
  EXPECT_EQ(CountSegments(t), 7);
  EXPECT_EQ(t.Last->Symbol, "f");
  EXPECT_EQ(t.Last->Index, 7);
  EXPECT_EQ(g.CurSeg, SegAt(t, 3));  // the cursor moves on by one
  EXPECT_EQ(t.Last->Next, nullptr);  // no longer joined at its end
  EXPECT_EQ(t.First->Prev, nullptr) << "open both ways, as a saved file holds it";
  EXPECT_EQ(oldLast->Next, oldLast->BuildNext);
  EXPECT_EQ(t.Desc, "fR3ff5sff");
  CursorTo(0);
  g.CurSeg->Symbol = "e";
  Run("\xFFR");  // an end marker becomes a straight instead
  EXPECT_EQ(CountSegments(t), 7);
  EXPECT_EQ(SegAt(t, 0)->Symbol, "f");
  EXPECT_EQ(g.CurSeg, SegAt(t, 1));
}

TEST_F(Editor, DeleteInnerSegment) {
  TrackSegment* gone = SegAt(t, 2);
  TrackSegment* before = SegAt(t, 1);
  TrackSegment* after = SegAt(t, 3);
  const int32_t total = t.Total;
  const int32_t offX = CentredOffX(after);  // centred before the rebuild moves it
  g.CurSeg = gone;
  // The mark is on a segment that survives, yet the delete clears it all the same.
  g.MarkSeg = t.First;
  Run("\xFFS");
  EXPECT_EQ(CountSegments(t), 5);
  EXPECT_EQ(t.Segments.size(), 5u);
  EXPECT_EQ(before->BuildNext, after);
  EXPECT_EQ(before->Next, after);
  EXPECT_EQ(after->Prev, before);
  EXPECT_EQ(g.CurSeg, after);
  EXPECT_EQ(g.MarkSeg, nullptr);
  EXPECT_EQ(after->Index, 4);  // not renumbered
  // Rebuilt: it now starts where the "R3" ends.
  EXPECT_EQ(after->X, RoundHalfEven(25000 + 20000 * std::cos(16 * kPiSingle / 256)));
  EXPECT_EQ(t.Total, t.Last->Distance);
  // The removed "f" was 25000 long, so the total must fall by more than 20000.
  EXPECT_LT(t.Total, total - 20000);
  EXPECT_EQ(v.OffX, offX);
}

TEST_F(Editor, DeleteRefusesEndsAndReferencedSegments) {
  g.CurSeg = t.First;
  Run("\xFFS");
  g.CurSeg = t.Last;
  Run("\xFFS");
  EXPECT_EQ(CountSegments(t), 6);

  w.Trains[1] = std::make_unique<Train>();
  w.Trains[1]->Seg = SegAt(t, 2);
  g.CurSeg = SegAt(t, 2);
  Run("\xFFS");
  EXPECT_EQ(g.StatusText, "Error: segment carries a train");
  EXPECT_EQ(CountSegments(t), 6);

  Track& other = AddTrack(2, "f*6 c", 0, 5000, 0, "Other");
  PlaceTurnout(w, log, t, 3, other, 3);
  for (int offset : {3, 4}) {  // SegA and NextA
    // Cleared so that the message checked below comes from this pass and not from the one before.
    g.StatusText.clear();
    g.CurSeg = SegAt(t, offset);
    Run("\xFFS");
    EXPECT_EQ(g.StatusText, "Error: segment belongs to a turnout") << offset;
    EXPECT_EQ(g.CurSeg, SegAt(t, offset));
  }
  EXPECT_EQ(CountSegments(t), 6);
}

TEST_F(Editor, DeleteLeavesNoLinkToTheFreedSegment) {
  TrackSegment* oldLast = t.Last;
  CursorTo(2);
  Run("\xFFR");  // appended: the track is open
  // The append made the former last segment an inner one, so deleting it is no longer refused as
  // an end.
  g.CurSeg = oldLast;
  Run("\xFFS");
  std::set<const TrackSegment*> live;
  for (auto& s : t.Segments) live.insert(s.get());
  for (auto& s : t.Segments) {
    EXPECT_TRUE(!s->Next || live.count(s->Next)) << s->Index;
    EXPECT_TRUE(!s->Prev || live.count(s->Prev)) << s->Index;
  }
  EXPECT_EQ(t.First->Prev, nullptr);
}

struct Turnouts : Editor {
  Track& other = AddTrack(2, "f*6 c", 0, 5000, 0, "Other");
  // Space toggles the mark at the cursor, so calling this with a segment that is already marked
  // would clear the mark instead of setting it.
  void MarkThenCursor(TrackSegment* mark, TrackSegment* cursor) {
    g.CurSeg = mark;
    Run(" ");
    g.CurSeg = cursor;
  }
};

TEST_F(Turnouts, MarkToggles) {
  g.CurSeg = t.First;
  Run(" ");
  EXPECT_EQ(g.MarkSeg, t.First);
  Run(" ");
  EXPECT_EQ(g.MarkSeg, nullptr);
}

TEST_F(Turnouts, CreateAndRemoveWithU) {
  MarkThenCursor(SegAt(t, 0), SegAt(other, 0));
  Run("u");
  EXPECT_EQ(g.StatusText, "Create turnout 1");
  ASSERT_TRUE(w.Turnouts[1]);
  // The marked segment becomes side A and the one under the cursor side B.
  EXPECT_EQ(w.Turnouts[1]->SegA, SegAt(t, 0));
  EXPECT_EQ(w.Turnouts[1]->SegB, SegAt(other, 0));
  EXPECT_EQ(g.MarkSeg, nullptr);
  // On a turnout segment "u" removes it, even with another segment marked.
  MarkThenCursor(SegAt(other, 3), SegAt(t, 0));
  Run("u");
  EXPECT_EQ(g.StatusText, "Remove turnout 1");
  EXPECT_FALSE(w.Turnouts[1]);
  EXPECT_EQ(g.MarkSeg, nullptr);
  EXPECT_EQ(SegAt(t, 0)->Turnout, nullptr);
}

TEST_F(Turnouts, LastSegmentOfATurnoutKeepsTheTrackClosed) {
  // The "R3" leaves this last segment 16 units off the other track's straight line, too far for a
  // turnout, so the angles are made equal by hand.
  other.Last->Angle = t.Last->Angle;
  MarkThenCursor(other.Last, t.Last);
  Run("u");
  ASSERT_TRUE(w.Turnouts[1]);
  const size_t segments = t.Segments.size();
  // All three keys would change the link leaving the last segment, which the turnout now uses. The
  // cursor is at offset 2, so the refusal depends on the track's end and not on the cursor.
  for (const char* key : {"o", "\xFFR", "c"}) {
    g.StatusText.clear();
    g.CurSeg = SegAt(t, 2);
    Run(key);
    EXPECT_EQ(g.StatusText, "Error: last segment belongs to a turnout") << key;
  }
  EXPECT_EQ(t.Segments.size(), segments);
  EXPECT_EQ(t.Last->Next, t.First);
  EXPECT_EQ(t.First->Prev, t.Last);
}

TEST_F(Turnouts, ParallelLimit) {
  SegAt(t, 0)->Angle = 0;
  SegAt(other, 0)->Angle = 12;
  MarkThenCursor(SegAt(t, 0), SegAt(other, 0));
  Run("u");
  EXPECT_EQ(g.StatusText, "Error: Tracks not parallel (0 <> 12) angle512=12");
  EXPECT_FALSE(w.Turnouts[1]);
  // The failed attempt keeps the mark, which is why the second "u" below works without marking
  // again.
  EXPECT_EQ(g.MarkSeg, SegAt(t, 0));
  SegAt(t, 0)->Angle = 4;
  // From 508 to 4 is 8 units across the wrap, not 504, so this pair is within the limit that 12
  // exceeds.
  SegAt(other, 0)->Angle = 508;
  Run("u");
  EXPECT_EQ(g.StatusText, "Create turnout 1");
  EXPECT_TRUE(w.Turnouts[1]);
}

TEST_F(Turnouts, SlotProblemsAndOpenEnds) {
  // A turnout outside slots 1..999 cannot be located.
  w.Turnouts[1000] = AddTurnout(Log(), *SegAt(t, 2), *SegAt(other, 2));
  g.CurSeg = SegAt(t, 2);
  Run("u");
  EXPECT_EQ(g.StatusText, "Error: could not locate turnout slot.");
  EXPECT_TRUE(w.Turnouts[1000]);
  // The open end of a track has no successor to switch to.
  OpenTrack(other);
  MarkThenCursor(t.First, other.Last);
  Run("u");
  EXPECT_EQ(g.StatusText, "Error: segment has no successor");
  EXPECT_FALSE(w.Turnouts[1]);
  // Every slot 1..999 filled: nothing happens.
  for (int i = 1; i < 1000; ++i) w.Turnouts[i] = std::make_unique<Turnout>();
  g.StatusText.clear();
  MarkThenCursor(SegAt(t, 4), SegAt(other, 4));
  Run("u");
  EXPECT_EQ(g.StatusText, "");
  EXPECT_EQ(SegAt(t, 4)->Turnout, nullptr);
}

TEST_F(Editor, SignalsAreStoredInLowerCase) {
  CursorTo(1);
  g.CurSeg->SigF = "old";
  // The two input boxes take these in order, forward signal first, then reverse.
  ui.inputs = {"STOP", "Speed:150"};
  Run("i");
  EXPECT_EQ(g.Cmd, "(e)");
  EXPECT_EQ(g.CurSeg->SigF, "stop");
  EXPECT_EQ(g.CurSeg->SigR, "speed:150");
  const std::string shown = ">(1) Input Fwd Signal [old]\n>(2) Input Rev Signal []\n";
  EXPECT_EQ(ui.shown, shown);
  g.CurSeg = nullptr;
  Run("i");  // no cursor: no input box
  EXPECT_EQ(ui.shown, shown);
}

TEST_F(Editor, CommasAndBracketsAreDroppedFromSignals) {
  CursorTo(1);
  // These characters delimit the signal pair in a track description, as in "(slow,stop)", so a
  // signal holding them could not be read back.
  ui.inputs = {"A,B", "(go)"};
  Run("i");
  EXPECT_EQ(g.CurSeg->SigF, "ab");
  EXPECT_EQ(g.CurSeg->SigR, "go");
  EXPECT_EQ(g.StatusText, "Error: , ( ) cannot stand in a signal - removed");
}

TEST_F(Editor, OpenAndCloseTheSelectedTrack) {
  Run("o");
  EXPECT_EQ(t.Last->Next, nullptr);
  EXPECT_EQ(t.First->Prev, nullptr);
  Run("c");
  EXPECT_EQ(t.Last->Next, t.First);
  // The edited track is still 1, so this shows that "o" follows the selected track: with none
  // selected the loop stays closed.
  g.SelTrack = 0;
  Run("o");
  EXPECT_EQ(t.Last->Next, t.First);
}

TEST_F(Editor, LeaveClearsTheEditorState) {
  Run("e");
  EXPECT_EQ(g.Cmd, "");
  EXPECT_EQ(g.CurSeg, nullptr);
  EXPECT_EQ(g.EditTrack, 0);
  EXPECT_EQ(g.SelTrack, 0);
  // The edited track deleted meanwhile: leaving still works.
  g.SelTrack = 1;
  EnterEditor(w, g);
  DeleteTrack(w, log, g, v, 1);
  // Deleting the track leaves the editor pointing at a slot that is now empty, and leaving must
  // cope with that.
  EXPECT_EQ(g.EditTrack, 1);
  Run("e");
  EXPECT_EQ(g.EditTrack, 0);
}

TEST_F(Editor, EditTrackAtSwitchesTracks) {
  Track& other = AddTrack(2, "f f f", 0, 5000, 0, "Other");
  EditTrackAt(w, g, 2);
  EXPECT_EQ(g.EditTrack, 2);
  EXPECT_EQ(g.SelTrack, 2);
  EXPECT_EQ(g.CurSeg, other.Last);
  EditTrackAt(w, g, 9);  // empty slot: nothing
  EXPECT_EQ(g.EditTrack, 2);
}

}  // namespace
}  // namespace velmora
