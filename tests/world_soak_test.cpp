// Random editing, switching, deleting and running on the built-in world, with the link
// invariants checked as it goes (run it under ASan: a dangling link is dereferenced by
// the next train step or walk).
#include <gtest/gtest.h>

#include <set>

#include "platform/random.h"
#include "sim/train_control.h"
#include "sim/train_motion.h"
#include "world/builtin_world.h"
#include "world/editing.h"
#include "world/editor.h"
#include "world/turnouts.h"
#include "world_test_util.h"

namespace velmora {
namespace {

// Drives the built-in world through 3000 random rounds and checks after each that no link leads to
// a freed segment. A round is one burst of editor commands, one world command and one step of all
// trains on the same w, g and v, so damage done in one round is carried into the next.
// CheckInvariants then collects the segments the tracks own and looks up the other segment
// pointers in that set. The seed is fixed, which lets a failing round be repeated.
struct Soak : test::WorldFixture {
  Random rng{2024};
  test::ScriptedUi ui;

  // Gives 0 to n - 1 as long as Uniform stays in [0, 1): a draw of 0.5 with n = 12 gives 6.
  int Pick(int n) { return static_cast<int>(rng.Uniform() * n); }

  void CheckInvariants() {
    std::set<const TrackSegment*> live;
    for (int i = 0; i <= kMaxSlot; ++i) {
      const Track* t = w.Tracks[i].get();
      if (!t) continue;
      size_t n = 0;
      for (const TrackSegment* s = t->First; s; s = s->BuildNext, ++n) {
        ASSERT_EQ(s->Track, t);
        // Holds in both directions: the chain ends at Last, and Last does not turn up earlier.
        ASSERT_EQ(s->BuildNext == nullptr, s == t->Last);
      }
      // A shorter chain would mean the track owns a segment that BuildNext no longer reaches.
      ASSERT_EQ(n, t->Segments.size()) << t->Name;
      for (auto& s : t->Segments) live.insert(s.get());
    }
    for (const TrackSegment* s : live) {
      // Looked up across all tracks, because a switched turnout can lead Next onto another track.
      ASSERT_TRUE(!s->Next || live.count(s->Next));
      ASSERT_TRUE(!s->Prev || live.count(s->Prev));
      if (s->Turnout) {
        ASSERT_TRUE(s->Turnout->SegA == s || s->Turnout->SegB == s);
      }
    }
    for (int i = 1; i <= kMaxSlot; ++i) {
      if (const Turnout* t = w.Turnouts[i].get()) {
        ASSERT_TRUE(live.count(t->SegA) && live.count(t->SegB));
        ASSERT_TRUE(live.count(t->NextA) && live.count(t->NextB));
        ASSERT_EQ(t->SegA->Turnout, t);
        ASSERT_EQ(t->SegB->Turnout, t);
      }
      if (const Train* t = w.Trains[i].get()) {
        ASSERT_TRUE(live.count(t->Seg));
      }
    }
    ASSERT_TRUE(!g.CurSeg || live.count(g.CurSeg));
    ASSERT_TRUE(!g.MarkSeg || live.count(g.MarkSeg));
  }

  void EditorCommand() {
    // R and S are not hex digits, so the \xFF escape ends before them and the string holds two
    // characters. Doubled entries are drawn twice as often: "+" has 2 chances in 19.
    static const char* kKeys[] = {"+", "-", "+", "f", "s", "l", "r", "L", "R", "E", "3",
                                  "d", "\xFFR", "\xFFS", "\xFFS", " ", "u", "o", "c"};
    const int track = 1 + Pick(12);
    if (!w.Tracks[track]) return;
    g.SelTrack = track;
    EnterEditor(w, g);
    EditTrackAt(w, g, track);
    for (int k = Pick(40); k > 0; --k) {
      g.Cmd = "(e)+";
      RunEditorCommand(w, log, g, v, ui);
    }
    g.Cmd = std::string("(e)") + kKeys[Pick(sizeof kKeys / sizeof *kKeys)];
    RunEditorCommand(w, log, g, v, ui);
    if (Pick(4) == 0) {
      g.Cmd = "(e)e";
      RunEditorCommand(w, log, g, v, ui);
    }
  }

  void WorldCommand() {
    switch (Pick(6)) {
      case 0:
        if (Pick(8) == 0) DeleteTrack(w, log, g, v, 1 + Pick(12));
        break;
      case 1:
        // Assigning drops an answer left over from an earlier round; a second question gets "n".
        ui.answers = {"y"};
        g.MouseX = Pick(478);
        PlaceNewTrack(w, log, g, v, ui);
        break;
      case 2:
        NewTrain(w, log, 1 + Pick(12), Pick(2000) - 1000, 4, Pick(20));
        break;
      case 3: {
        const int t = 1 + Pick(20);
        if (w.Turnouts[t]) SwitchTurnout(*w.Turnouts[t]);
        break;
      }
      case 4:
        g.Ctrl = 1 + Pick(12);
        BeamTrain(w, g);
        break;
      default:
        g.Ctrl = 1 + Pick(12);
        ChangeSpeed(w, g, Pick(200000) - 100000);
        break;
    }
  }
};

TEST(WorldSoak, RandomEditsKeepEveryLinkLive) {
  Soak s;
  BuildBuiltinTracks(s.w, Log());
  PlaceBuiltinTurnouts(s.w, Log());
  PlaceBuiltinTrains(s.w, Log(), s.rng);
  s.v.Scale = 1000;
  for (int round = 0; round < 3000; ++round) {
    s.EditorCommand();
    s.WorldCommand();
    StepAllTrains(s.w);
    for (int i = 1; i <= kMaxSlot; ++i) {
      if (!s.w.Trains[i]) continue;
      TrainPoints(*s.w.Trains[i], [](int, TrainPoint) { return true; });
      const Train& t = *s.w.Trains[i];
      ASSERT_GE(t.Position, 0);
      ASSERT_LE(t.Position, t.Seg->Length);
    }
    // A failed ASSERT only leaves CheckInvariants, so this wrapper is what stops the test and
    // names the round.
    ASSERT_NO_FATAL_FAILURE(s.CheckInvariants()) << "round " << round;
  }
  CleanupWorld(s.w, s.log, s.g, s.v, s.ui);
  for (int i = 0; i <= kMaxSlot; ++i) EXPECT_FALSE(s.w.Tracks[i] || s.w.Trains[i]);
}

}  // namespace
}  // namespace velmora
