/*
 * Checks that a world written as a text data file has the exact layout expected and comes back
 * unchanged, and that bad or unfinished records are reported without spoiling the rest. Most tests
 * fill a DataFixture, which ties together a world, control, view, log, recording user interface
 * and data directory, then call Saved() or Load() and compare the file text, the world, the log
 * and the shown messages. Trains and items are stored by model name, so round trips put the models
 * into the second world before the data file is read. Turnouts and trains refer to tracks by name
 * and to segments by their one-based place, so their tracks must be built first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data_file_fixture.h"
#include "io/data_file.h"
#include "io/model_file.h"
#include "models/builders.h"
#include "recording_ui.h"
#include "test_support.h"
#include "world/builtin_world.h"
#include "world_test_util.h"
#include "world/editing.h"
#include "world/editor.h"
#include "world/track_language.h"
#include "world/turnouts.h"

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

using test::RecordingUi;

using DataFixture = test::DataFileFixture;

// Each line, the last included, gets a CRLF, so an empty string stands for one blank line of the
// file.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Five comment lines with the title in the middle. The blank line that follows a banner in the
// file is not part of it, so callers add it themselves.
std::string Banner(const std::string& title) {
  std::string sep(36, '#');
  return Lines({sep, "#", "# " + title, "#", sep});
}

// Works for any of the world's slot tables, since it relies only on an empty slot comparing equal
// to nullptr.
int CountFilled(const auto& table) {
  int n = 0;
  for (const auto& slot : table) n += slot != nullptr;
  return n;
}

// Compares the whole saved file with a text written out by hand, so a change of padding, blank
// lines, field order or number format fails here. The world uses slots with gaps, negative numbers
// and a name with a space to bring out those details.
TEST(SaveDataFile, WritesTheLayoutToTheByte) {
  DataFixture f;
  f.w.Tracks[1] = BuildTrack(f.log, "A", "ffff(stop,)ffffc", 1000000000, 0, 0, 0);
  f.w.Tracks[3] = BuildTrack(f.log, "B b", "e f*40 s e", -5, 7, 0, 448);
  // Segment numbers in this call count from 0 and those in the file from 1: 1 and 2 here are
  // expected below as 2 and 3.
  int t = PlaceTurnout(f.w, f.log, *f.w.Tracks[1], 1, *f.w.Tracks[3], 2);
  ASSERT_EQ(t, 1);
  // One switch from the state the turnout was placed in gives the 2 expected in its Turn State
  // line.
  SwitchTurnout(*f.w.Turnouts[1]);
  f.w.Models[1] = std::make_unique<Model>(Model{"House", "\x01"});
  ASSERT_EQ(NewTrain(f.w, f.log, 1, 120, 1, 3), 1);
  f.w.Trains[1]->Position = 500;
  // The extra bit must survive beside CtlAssist: 0x40000 is 262144, and with CtlAssist's 1 the
  // file shows 262145.
  f.w.Trains[1]->Control = CtlAssist | 0x40000;
  CreateItem(f.w, f.log, 2, -10, 20, 30, 40, 1, 0xC00000, 4);
  f.v.Cam = 1;
  f.v.MapActive = -1;
  f.v.Debug = -1;
  f.v.Scale = 100000;
  f.v.OffX = -239;
  f.v.OffY = 12345;
  f.g.Ctrl = 1;
  f.g.HelpMan = 2;
  f.g.OhdFps = 0;

  std::string sep(36, '#');
  // Track 3 shows how a description is written back: the repeat is expanded and the text cut into
  // lines of at most 32 characters. "e f*40 s e" gives e and 31 f on the first line, then the
  // other 9 f, and the station with the stop signals it was built with.
  std::string expected =
      Banner("velmora data file") + "\r\n" +
      Lines({sep, "#", "# tracks", "#", "# angle:", "#   0 = east,  128 = south",
             "# 256 = west,  384 = north", "#", sep, "", "version", "  0.34", ""}) +
      Lines({"# Track 1: A", "track", "  A", "  1000000000  # X", "  0           # Y",
             "  0           # Z", "  0           # Angle (0-511)", "  ffff(stop,)ffffc",
             "trackend", ""}) +
      Lines({"# Track 3: B b", "track", "  B b", "  -5          # X", "  7           # Y",
             "  0           # Z", "  448         # Angle (0-511)", "  e" + std::string(31, 'f'),
             "  fffffffff" "s(stop,stop)e", "trackend", "", ""}) +
      Banner("Turnouts") + "\r\n" +
      Lines({"# Turnout 1", "Turnout", "  A", "  2           # Track Segment", "  B b",
             "  3           # Track Segment", "  2           # Turn State", "", ""}) +
      Banner("Trains") + "\r\n" +
      Lines({"# Train 1", "Train", "  House", "  A", "  3           # Size",
             "  2           # Track Segment", "  500         # Position", "  120         # Speed",
             "  262145      # Control", "", "", ""}) +
      Banner("placed vector graphics objects") + "\r\n" +
      Lines({"# Item 2", "place", "  House", "  -10         # AX", "  20          # AY",
             "  0           # AZ", "  30          # BX", "  40          # BY",
             "  0           # BZ", "  0xC00000    # Color", "  4           # ScaleType", "",
             "", ""}) +
      Banner("global settings") + "\r\n" +
      Lines({"view", "  1           # Cam", "  -1          # MapActive",
             "  0           # LandMapActive", "  -1          # Debug", "  0           # GridOn",
             "  100000      # Scale", "  -239        # OffX", "  12345       # OffY",
             "  1           # Ctrl", "  2           # HelpMan", "  0           # OhdFps"});
  EXPECT_EQ(f.Saved(), expected);
  // The save goes through this temporary file, which must be gone once it has succeeded.
  EXPECT_FALSE(std::filesystem::exists(f.dir.File("traindat.txt.tmp")));
}

// A description without segments still needs its line, here only the two spaces of indentation, so
// that trackend keeps its place in the record.
TEST(SaveDataFile, EmptyWorldWritesOneBlankDescriptionLine) {
  DataFixture f;
  f.w.Tracks[1] = BuildTrack(f.log, "Empty", "   ", 0, 0, 0, 0);
  std::string text = f.Saved();
  EXPECT_NE(text.find("# Angle (0-511)\r\n  \r\ntrackend\r\n"), std::string::npos);
  // The settings are the last block, and nothing follows the line end of their last value.
  EXPECT_TRUE(text.ends_with("# OhdFps\r\n"));
}

// The built-in world with some state changed from its start, so every field is tested.
void BuildStartWorld(World& w, const Log& log, Control& g, View& v) {
  // A fixed seed gives the same trains and models on every run, so a failure can be repeated.
  Random rng(7);
  // Turnouts and trains are put on segments of existing tracks, so the tracks have to be built
  // before them.
  BuildBuiltinTracks(w, log);
  PlaceBuiltinTurnouts(w, log);
  PlaceBuiltinTrains(w, log, rng);
  CreateBuiltinModels(w, rng);
  PlaceBuiltinItems(w, log);
  SwitchTurnout(*w.Turnouts[3]);
  SwitchTurnout(*w.Turnouts[14]);
  Train& t = *w.Trains[5];
  // Moves the train off its starting segment, so the saved place is tested and not just the
  // default one. The walk needs eight more segments in build order, as BuildNext is followed
  // without a null check.
  for (int i = 0; i < 8; ++i) t.Seg = t.Seg->BuildNext;
  t.Position = 1234;
  t.Speed = -77;
  t.Control = CtlAssist | CtlSlow | 0x80000000u;  // unknown bits are kept as stored
  w.Tracks[9]->Last->SigR = "slow";               // a signal on the last segment
  v = View{};
  v.Cam = 5;
  v.Scale = 2500;
  v.GridOn = -1;
  v.LandMapActive = -1;
  v.OffX = -400000;
  v.OffY = -400100;
  g.Ctrl = 3;
  g.HelpMan = 0;
  g.OhdFps = 2;
}

// The two worlds own different segment objects, so links are compared by track name and Index
// instead of by pointer. A null link becomes "-", which makes an open end compare equal to another
// open end.
std::string SegName(const TrackSegment* s) {
  return s ? s->Track->Name + "#" + std::to_string(s->Index) : "-";
}

// Saves the changed built-in world, loads it into an empty one, compares the two slot by slot and
// finally saves the copy again.
TEST(DataFile, RoundTripOfTheBuiltinWorld) {
  DataFixture f;
  BuildStartWorld(f.w, f.log, f.g, f.v);
  std::string first = f.Saved();
  ASSERT_TRUE(SaveModelFile(f.w, f.g, f.ui));

  World w2;
  Control g2;
  g2.DataDir = f.g.DataDir;
  View v2;
  RecordingUi ui2;
  // The models come first because the data file only names them. A train or item whose model name
  // is not found would be given model 1, and the comparison of Model below would fail.
  LoadModelFile(w2, g2, ui2, "trainmod.txt");
  LoadDataFile(w2, f.log, g2, v2, ui2, "traindat.txt");
  // "<key>" is recorded when an error message waits for a key press, so its absence means that
  // neither load ended in such an error.
  EXPECT_EQ(ui2.shown.find("<key>"), std::string::npos) << ui2.shown;

  for (int i = 0; i <= kMaxSlot; ++i) {
    SCOPED_TRACE(i);
    // Negating both pointers compares only whether the slots are filled. ASSERT is needed because
    // the code below dereferences the second world's slot after checking only the first one's.
    ASSERT_EQ(!f.w.Tracks[i], !w2.Tracks[i]);
    if (const Track* a = f.w.Tracks[i].get()) {
      const Track& b = *w2.Tracks[i];
      EXPECT_EQ(a->Name, b.Name);
      EXPECT_EQ(a->X, b.X);
      EXPECT_EQ(a->Angle, b.Angle);
      ASSERT_EQ(a->Segments.size(), b.Segments.size());
      for (size_t k = 0; k < a->Segments.size(); ++k) {
        const TrackSegment &sa = *a->Segments[k], &sb = *b.Segments[k];
        // The comma keeps the two signals apart, so a signal that moved from SigF to SigR does not
        // compare as equal.
        EXPECT_EQ(sa.Symbol + sa.SigF + "," + sa.SigR, sb.Symbol + sb.SigF + "," + sb.SigR);
        EXPECT_EQ(sa.X, sb.X);
        EXPECT_EQ(sa.Y, sb.Y);
        EXPECT_EQ(SegName(sa.Next), SegName(sb.Next));
        EXPECT_EQ(SegName(sa.Prev), SegName(sb.Prev));
      }
    }
    ASSERT_EQ(!f.w.Turnouts[i], !w2.Turnouts[i]);
    if (const Turnout* a = f.w.Turnouts[i].get()) {
      const Turnout& b = *w2.Turnouts[i];
      EXPECT_EQ(a->State, b.State);
      EXPECT_EQ(SegName(a->SegA) + SegName(a->NextA), SegName(b.SegA) + SegName(b.NextA));
      EXPECT_EQ(SegName(a->SegB) + SegName(a->NextB), SegName(b.SegB) + SegName(b.NextB));
    }
    ASSERT_EQ(!f.w.Trains[i], !w2.Trains[i]);
    if (const Train* a = f.w.Trains[i].get()) {
      const Train& b = *w2.Trains[i];
      EXPECT_EQ(SegName(a->Seg), SegName(b.Seg));
      EXPECT_EQ(a->Position, b.Position);
      EXPECT_EQ(a->Speed, b.Speed);
      EXPECT_EQ(a->Control, b.Control);
      EXPECT_EQ(a->Size, b.Size);
      EXPECT_EQ(a->Model, b.Model);
    }
    ASSERT_EQ(!f.w.Items[i], !w2.Items[i]);
    if (const Item* a = f.w.Items[i].get()) {
      const Item& b = *w2.Items[i];
      // Putting the fields into vectors compares them in one step, and a failure prints all the
      // values of both items.
      EXPECT_EQ(std::vector({a->AX, a->AY, a->BX, a->BY, a->Model, a->Color, a->ScaleType}),
                std::vector({b.AX, b.AY, b.BX, b.BY, b.Model, b.Color, b.ScaleType}));
    }
  }
  for (int i = 0; i <= kMaxModelSlot; ++i) {
    ASSERT_EQ(!f.w.Models[i], !w2.Models[i]);
    if (f.w.Models[i]) {
      EXPECT_EQ(f.w.Models[i]->Name, w2.Models[i]->Name);
      EXPECT_EQ(f.w.Models[i]->Code, w2.Models[i]->Code);
    }
  }
  EXPECT_EQ(v2.Cam, 5);
  EXPECT_EQ(v2.Scale, 2500);
  EXPECT_EQ(v2.GridOn, -1);
  EXPECT_EQ(v2.LandMapActive, -1);
  // BuildStartWorld leaves this one at its default, so it also shows that the -1 of the
  // neighbouring flags was not read into the wrong field.
  EXPECT_EQ(v2.MapActive, 0);
  EXPECT_EQ(v2.OffX, -400000);
  EXPECT_EQ(v2.OffY, -400100);
  EXPECT_EQ(g2.Ctrl, 3);
  EXPECT_EQ(g2.HelpMan, 0);
  EXPECT_EQ(g2.OhdFps, 2);

  // Saving the loaded world gives the same file.
  ASSERT_TRUE(SaveDataFile(w2, g2, v2, ui2));
  // Equality to the byte also covers whatever the field comparisons above leave out, such as the Y
  // and Z of the tracks.
  EXPECT_EQ(ReadFile(f.dir.File("traindat.txt")), first);
}

// Saves f's world and loads it into a fresh one with the same data directory.
struct Reloaded {
  World w;
  Control g;
  View v;
  test::RecordingUi ui;
  // Saving has to come first, as it writes the file that is loaded. The models are copied before
  // the load so that their names are found, and the copies leave f's world intact for the
  // comparisons that follow.
  explicit Reloaded(DataFixture& f) {
    f.Saved();
    // Without f's directory the load would look for traindat.txt somewhere else.
    g.DataDir = f.g.DataDir;
    for (int i = 0; i <= kMaxModelSlot; ++i)  // as the model file would bring them
      if (f.w.Models[i]) w.Models[i] = std::make_unique<Model>(*f.w.Models[i]);
    LoadDataFile(w, f.log, g, v, ui, "traindat.txt");
  }
};

// One-based place of a segment in build order, counted from First. Index cannot serve here because
// deletes in the editor leave it out of step with the order. The segment must be reachable from
// its track's First, or the walk runs past the end.
int Place(const TrackSegment* s) {
  int n = 1;
  for (const TrackSegment* p = s->Track->First; p != s; p = p->BuildNext) ++n;
  return n;
}

// The file must store a segment's place along the track and not its Index, since a reloaded track
// is numbered afresh. Index and place differ here because two segments are deleted before anything
// is put on the track.
TEST(DataFile, TurnoutsAndTrainsComeBackOnTheirSegmentsAfterEditorDeletes) {
  DataFixture f;
  Track& a = *(f.w.Tracks[1] = BuildTrack(f.log, "A", "f*12c", 0, 0, 0, 0));
  f.w.Tracks[2] = BuildTrack(f.log, "B", "f*12c", 0, 4000, 0, 0);
  // Delete the segments at places 2 and 3 of A in the editor: Index no longer matches.
  f.g.SelTrack = 1;
  EnterEditor(f.w, f.g);
  f.g.CurSeg = a.First->BuildNext;
  for (int i = 0; i < 2; ++i) {
    f.g.Cmd = "(e)\xFFS";
    ASSERT_TRUE(RunEditorCommand(f.w, f.log, f.g, f.v, f.ui));
  }
  // The closing c adds no segment of its own, so 12 less the 2 deleted leaves 10.
  ASSERT_EQ(a.Segments.size(), 10u);
  const int turnout = PlaceTurnout(f.w, f.log, a, 5, *f.w.Tracks[2], 5);
  ASSERT_TRUE(f.w.Turnouts[turnout]);
  const int32_t places[] = {1, 2, 7, 10};  // 1: behind NewTrain's segment; 10: Last
  for (int32_t place : places) {
    const int slot = NewTrain(f.w, f.log, 1, 50, 1, 2);
    // SegAt counts from 0, the places from 1.
    f.w.Trains[slot]->Seg = test::SegAt(a, place - 1);
    // A different position for each train shows below that every train came back with its own data
    // and not with its neighbour's.
    f.w.Trains[slot]->Position = 100 + place;
  }
  Reloaded r(f);
  ASSERT_TRUE(r.w.Turnouts[1]);
  // PlaceTurnout was given 5, counted from 0, which is place 6.
  EXPECT_EQ(Place(r.w.Turnouts[1]->SegA), 6);
  EXPECT_EQ(Place(r.w.Turnouts[1]->SegB), 6);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(r.w.Trains[i + 1]);
    EXPECT_EQ(Place(r.w.Trains[i + 1]->Seg), places[i]);
    EXPECT_EQ(r.w.Trains[i + 1]->Position, 100 + places[i]);
  }
}

// Signals are free text inside a description that is split into lines and stripped of outer spaces
// when read, so blanks at a split, long runs of spaces and the word trackend could each be lost or
// misread. Every case has to come back character for character.
TEST(DataFile, SignalsComeBackExactly) {
  struct Case {
    std::string desc;  // built, then signals changed as below
    std::string sigF, sigR;
  } cases[] = {
      {"fffsfff", "", ""},  // a station made in the editor has no signals
      {"fffs4ff", "", ""},
      {"fffsfff", "stop", ""},
      {std::string(29, 'f') + "ff", "go on", ""},  // a 32-character split at the space
      {std::string(25, 'f') + "ff", "  a   b  ", "  "},
      {"ff", std::string(70, ' ') + "x" + std::string(40, ' '), "y"},  // longer than a line
      {std::string(28, 'f') + "ff", "trackend", "trackend"},
      // A 32-character split would put "trackend" alone on a line.
      {std::string(30, 'f') + "fff", "trackend" + std::string(30, ' ') + "x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc + "|" + c.sigF + "|" + c.sigR);
    DataFixture f;
    Track& t = *(f.w.Tracks[1] = BuildTrack(f.log, "T", c.desc, 0, 0, 0, 0));
    // The third segment from the end. In the "go on" case that is the 29th character, so "(go"
    // fills the line up to 32 and a plain split would start the next line with the space.
    TrackSegment* s = test::SegAt(t, static_cast<int>(t.Segments.size()) - 3);
    s->SigF = c.sigF;
    s->SigR = c.sigR;
    Reloaded r(f);
    ASSERT_TRUE(r.w.Tracks[1]);
    const Track& back = *r.w.Tracks[1];
    ASSERT_EQ(back.Segments.size(), t.Segments.size());
    // All segments are compared, not only the changed one, so a signal that ends up on a neighbour
    // is noticed too.
    for (size_t k = 0; k < t.Segments.size(); ++k) {
      EXPECT_EQ(back.Segments[k]->Symbol, t.Segments[k]->Symbol) << k;
      EXPECT_EQ(back.Segments[k]->SigF, t.Segments[k]->SigF) << k;
      EXPECT_EQ(back.Segments[k]->SigR, t.Segments[k]->SigR) << k;
    }
  }
}

// Shows the exact place of a moved split. 28 f and "f(go" would make 32 characters and leave the
// space at the start of the next line, where reading strips it, so the line is cut one character
// earlier, after "f(g".
TEST(SaveDataFile, DescriptionLinesAreSplitWhereNothingIsLost) {
  DataFixture f;
  Track& t = *(f.w.Tracks[1] = BuildTrack(f.log, "T", std::string(28, 'f') + "fss", 0, 0, 0, 0));
  test::SegAt(t, 28)->SigF = "go on";  // the space would start the second line
  // A station with no signals must be written as "s(,)", because a bare s is built with stop on
  // both sides.
  test::SegAt(t, 29)->SigF = test::SegAt(t, 29)->SigR = "";
  std::string text = f.Saved();
  EXPECT_NE(text.find("\r\n  " + std::string(28, 'f') + "f(g\r\n  o on,)s(,)s(stop,stop)\r\n"
                      "trackend\r\n"),
            std::string::npos)
      << text;
}

// Only the low 24 bits of a colour count, when saving and when loading alike: 0x1C00000 is written
// as 0xC00000 and -1 as 0xFFFFFF.
TEST(DataFile, ColorsAreSixDigitsAndKeepTheirLow24Bits) {
  DataFixture f;
  f.w.Models[1] = std::make_unique<Model>(Model{"M", "\x01"});
  CreateItem(f.w, f.log, 1, 0, 0, 0, 0, 1, 0x1C00000, 0);
  CreateItem(f.w, f.log, 2, 0, 0, 0, 0, 1, -1, 0);
  std::string text = f.Saved();
  EXPECT_NE(text.find("# Item 1\r\nplace\r\n  M\r\n"), std::string::npos);
  EXPECT_NE(text.find("  0xC00000    # Color\r\n  0           # ScaleType\r\n\r\n# Item 2"),
            std::string::npos);
  EXPECT_NE(text.find("  0xFFFFFF    # Color"), std::string::npos);

  DataFixture g;
  g.w.Models[1] = std::make_unique<Model>(Model{"M", "\x01"});
  std::string records;
  for (const char* color : {"0x12345678", "0xFFFFFFFFFF", "-1", "0x0000_FF", "16777217"})
    records += std::string("place\nM\n0\n0\n0\n0\n0\n0\n") + color + "\n0\n";
  g.Load(records);
  // In the order of the strings above: digits beyond 24 bits are cut off, even when the number
  // exceeds 32 bits, the underscore is skipped, and decimal 16777217, which is 0x1000001, leaves
  // 1.
  const int32_t expected[] = {0x345678, 0xFFFFFF, 0xFFFFFF, 0xFF, 1};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(g.w.Items[i + 1]);
    EXPECT_EQ(g.w.Items[i + 1]->Color, expected[i]) << i;
  }
}

// The records have no field for their slot. It appears in the file only in the comment line above
// each one, such as "# Item 7", so the text of those lines matters for loading.
TEST(DataFile, RecordsGoBackToTheirSlotsWhereFree) {
  DataFixture f;
  f.w.Tracks[3] = BuildTrack(f.log, "A", "f*8c", 0, 0, 0, 0);
  // The speeds 0, 10, 20, 30 and 40 mark slots 1 to 5. After slots 1 and 3 are deleted, the train
  // in slot i still has speed 10 * (i - 1), which the checks use to recognise it.
  for (int i = 0; i < 5; ++i) NewTrain(f.w, f.log, 3, 10 * i, 1, i);
  DeleteTrain(f.w, f.log, f.g, f.v, 1);
  DeleteTrain(f.w, f.log, f.g, f.v, 3);
  f.w.Models[1] = std::make_unique<Model>(Model{"M", "\x01"});
  CreateItem(f.w, f.log, 7, 0, 0, 0, 0, 1, 0, 0);
  f.v.Cam = 5;
  f.g.Ctrl = 2;
  Reloaded r(f);
  EXPECT_EQ(FindTrack(r.w, "A"), 3);
  EXPECT_TRUE(r.w.Items[7]);
  for (int i : {2, 4, 5}) {
    ASSERT_TRUE(r.w.Trains[i]) << i;
    EXPECT_EQ(r.w.Trains[i]->Speed, 10 * (i - 1));
  }
  EXPECT_EQ(r.v.Cam, 5);
  EXPECT_EQ(r.g.Ctrl, 2);

  // Loaded beside other trains: the lowest free slots, and Cam and Ctrl follow.
  World w;
  w.Tracks[1] = BuildTrack(f.log, "Other", "f*8c", 0, 0, 0, 0);
  // With slots 1 to 5 taken, the saved trains from 2, 4 and 5 go to 6, 7 and 8. Cam pointed at 5
  // and becomes 8, Ctrl pointed at 2 and becomes 6. Track slot 3 is free, so that track keeps its
  // number.
  for (int i = 0; i < 5; ++i) NewTrain(w, f.log, 1, 1, 1, 1);
  Control g;
  g.DataDir = f.g.DataDir;
  View v;
  LoadDataFile(w, f.log, g, v, f.ui, "traindat.txt");
  EXPECT_EQ(FindTrack(w, "A"), 3);
  ASSERT_TRUE(w.Trains[8]);
  EXPECT_EQ(w.Trains[8]->Speed, 40);
  EXPECT_EQ(v.Cam, 8);
  EXPECT_EQ(g.Ctrl, 6);
}

// A track name that already exists ends the load at once, so nothing is added twice. The table
// counts stay as they were, and the view block at the end of the file is not reached.
TEST(LoadDataFile, SameWorldStopsAtTheFirstTrack) {
  DataFixture f;
  BuildStartWorld(f.w, f.log, f.g, f.v);
  f.Saved();
  // Changed after the save, so a load that got as far as the view block would overwrite it with
  // the saved scale.
  f.v.Scale = 777;
  LoadDataFile(f.w, f.log, f.g, f.v, f.ui, "traindat.txt");
  EXPECT_EQ(f.g.StatusText, "Error while loading - Track with same name exist: Westlands");
  EXPECT_EQ(f.ui.shown, "=Load Track Westlands\n");
  EXPECT_EQ(CountFilled(f.w.Tracks), 10);
  EXPECT_EQ(CountFilled(f.w.Turnouts), 14);
  EXPECT_EQ(f.v.Scale, 777);
  EXPECT_EQ(f.g.MarkSeg, nullptr);
}

// One file with mixed line ends, keyword case, indentation, trailing comments and a description
// broken inside a signal. Keywords ignore case but track names do not, so Loop and loop are two
// tracks.
TEST(LoadDataFile, KeywordsInAnyCaseAndDescriptionOverSeveralLines) {
  DataFixture f;
  f.w.Models[2] = std::make_unique<Model>(Model{"Loco", "\x01"});
  f.Load(
      "VERSION\r\n  0.34\r\n"
      "TrAcK\r\n  Loop\r\n  1000\r\n 2000\r\n0\r\n  128  # south\r\n  f*4 L*16 \r\n"
      "  f*4(slow,\r\n  )L*16c  \r\nTRACKEND\r\n"
      "track\nloop\n0\n0\n0\n-64\nf*3 e\ntrackend\n"
      "tuRNout\nLoop\n2\nloop\n2\n2\n"
      "TRAIN\nLoco\nLoop\n4\n1\n10\n55\n1\n"
      "Train\nNo such model\nloop\n0\n3\n0\n0\n0\n"
      "PLACE\nLoco\n1\n2\n3\n4\n5\n6\n0x00FF00\n9\n"
      "place\nUnknown\n1\n2\n3\n4\n5\n6\n7\n8\n");
  int loop = FindTrack(f.w, "Loop"), lower = FindTrack(f.w, "loop");
  ASSERT_EQ(loop, 1);
  ASSERT_EQ(lower, 2);
  const Track& t = *f.w.Tracks[loop];
  EXPECT_EQ(t.X, 1000);
  EXPECT_EQ(t.Angle, 128);
  // 4 + 16 + 4 + 16 segments; the c at the end adds none but joins the last segment to the first.
  ASSERT_EQ(t.Segments.size(), 40u);
  // The signal belongs to the last segment of its repeat, the fourth f of the second group: 4 + 16
  // + 3 = 23 counted from 0. Its text runs over a line break in the file.
  EXPECT_EQ(t.Segments[23]->SigF, "slow");
  EXPECT_EQ(t.Last->Next, t.First);
  // Angles wrap to 0..511, so -64 becomes 512 - 64 = 448.
  EXPECT_EQ(f.w.Tracks[lower]->Angle, 448);
  EXPECT_EQ(f.w.Tracks[lower]->Last->Next, nullptr);

  ASSERT_TRUE(f.w.Turnouts[1]);
  EXPECT_EQ(f.w.Turnouts[1]->State, 2);
  EXPECT_EQ(f.w.Turnouts[1]->SegA, t.Segments[1].get());

  ASSERT_TRUE(f.w.Trains[1] && f.w.Trains[2]);
  EXPECT_EQ(f.w.Trains[1]->Model, 2);
  EXPECT_EQ(f.w.Trains[1]->Seg, t.First);  // segment 1, behind NewTrain's segment 2
  EXPECT_EQ(f.w.Trains[1]->Position, 10);
  EXPECT_EQ(f.w.Trains[1]->Control, CtlAssist);
  EXPECT_EQ(f.w.Trains[2]->Model, 1);  // unknown model name: drawn as model 1, name kept
  EXPECT_EQ(f.w.Trains[2]->UnknownModel, "No such model");
  EXPECT_EQ(f.w.Trains[2]->Seg->Index, 3);

  ASSERT_TRUE(f.w.Items[1]);
  ASSERT_TRUE(f.w.Items[2]);  // unknown model: kept the same way
  EXPECT_EQ(f.w.Items[2]->Model, 1);
  EXPECT_EQ(f.w.Items[2]->UnknownModel, "Unknown");
  EXPECT_EQ(f.w.Items[1]->BX, 4);
  EXPECT_EQ(f.w.Items[1]->Color, 0x00FF00);
  EXPECT_EQ(f.w.Items[1]->ScaleType, 9);
  EXPECT_EQ(f.ui.shown,
            "=Load Track Loop\n=Load Track loop\n=Add Turnout\n=Load Train Loco\n"
            "=Load Train No such model\n=Load Item Loco\n=Load Item Unknown\n");
  // In the turnout's log line each name is followed by the track's slot and the segment number as
  // read from the file.
  std::string log = f.LogText();
  for (const char* line :
       {"\r\nLoadDataFile (in.txt)\r\n\r\nLoad Track [Loop]\r\n",
        "\r\nLoad Track [Loop] done.\r\n", "\r\nLoad Turnout [Loop, 1, 2, loop, 2, 2] done.\r\n",
        "\r\nLoad Train [Loco] done.\r\n", "\r\nLoad and placed Item [Loco] done.\r\n",
        "\r\nLoad and placed Item [Unknown] done.\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;

  // The records of unknown models are saved under the names they were read with, until
  // the item is given another model.
  std::string saved = f.Saved();
  EXPECT_NE(saved.find("Train\r\n  No such model\r\n  loop\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("place\r\n  Unknown\r\n"), std::string::npos) << saved;
  f.g.SelItem = 2;
  ChangeItemModel(f.w, f.g, 1);
  EXPECT_EQ(f.w.Items[2]->Model, 2);
  EXPECT_NE(f.Saved().find("# Item 2\r\nplace\r\n  Loco\r\n"), std::string::npos);
}

// Each record dropped is listed for callers without a log, with its line, up to a limit;
// the rest are counted.
TEST(LoadDataFile, DroppedRecordsAreListedUpToALimit) {
  DataFixture f;
  std::string text = "track\nOpen\n0\n0\n0\n0\nf*10\ntrackend\n";
  for (size_t i = 0; i < LoadSummary::kListedProblems + 5; ++i) text += "turnout\nNowhere\n1\nOpen\n2\n1\n";
  WriteFile(f.dir.File("in.txt"), text);
  const LoadSummary s = LoadDataFile(f.w, f.log, f.g, f.v, f.ui, "in.txt");
  EXPECT_TRUE(s.Opened);
  // Dropped records do not count as a stop: the load reads on to the end of the file.
  EXPECT_FALSE(s.Stopped);
  EXPECT_EQ(s.Dropped, static_cast<int>(LoadSummary::kListedProblems) + 5);
  ASSERT_EQ(s.Problems.size(), LoadSummary::kListedProblems);
  EXPECT_EQ(s.Problems[0], "line 9: Turnout dropped: unknown track");
  EXPECT_EQ(s.Problems[1], "line 15: Turnout dropped: unknown track");
  EXPECT_EQ(s.ProblemsNotListed, 5);
}

// The log writes "done." once a record has been read, even when nothing was made from it. A track
// name that is not found is logged as slot 0, and segment numbers are logged as read, not as
// limited to the track.
TEST(LoadDataFile, RecordsThatNameNothingAreDroppedButLogged) {
  DataFixture f;
  f.Load(
      "track\nOpen\n0\n0\n0\n0\nf*10\ntrackend\n"
      "turnout\nNowhere\n1\nOpen\n2\n1\n"
      "turnout\nOpen\n-5\nOpen\n99999\n1\n"  // last segment of an open track: no Next
      "train\nX\nNowhere\n1\n1\n0\n0\n0\n");
  EXPECT_EQ(CountFilled(f.w.Turnouts), 0);
  EXPECT_EQ(CountFilled(f.w.Trains), 0);
  std::string log = f.LogText();
  for (const char* line :
       {"Load Turnout [Nowhere, 0, 1, Open, 1, 2] done.",
        "Load Turnout [Open, 1, -5, Open, 1, 99999] done.", "-Error, Track(0) does not exist.",
        "Load Train [X] done."})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// Sizes outside 0..1000 are moved to the nearer limit and logged, and the train is still made.
// Exactly 1000 is within the range and must cause no message.
TEST(LoadDataFile, TrainSizeOutsideTheRangeIsBroughtIntoIt) {
  DataFixture f;
  f.Load(
      "track\nOpen\n0\n0\n0\n0\nf*10\ntrackend\n"
      "train\nX\nOpen\n1001\n1\n0\n0\n0\n"
      "train\nX\nOpen\n-3\n1\n0\n0\n0\n"
      "train\nX\nOpen\n1000\n1\n0\n0\n0\n");
  ASSERT_EQ(CountFilled(f.w.Trains), 3);
  EXPECT_EQ(f.w.Trains[1]->Size, 1000);
  EXPECT_EQ(f.w.Trains[2]->Size, 0);
  EXPECT_EQ(f.w.Trains[3]->Size, 1000);
  std::string log = f.LogText();
  for (const char* line : {"\r\nLoad Train [X] Size 1001 outside 0..1000, set to 1000\r\n",
                           "\r\nLoad Train [X] Size -3 outside 0..1000, set to 0\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_EQ(log.find("Size 1000 outside"), std::string::npos);
}

// A full table costs only the record concerned: it is dropped with a log line, and the load
// carries on with the next one.
TEST(LoadDataFile, TracksAndItemsTakeTheLowestFreeSlot) {
  DataFixture f;
  for (int i = 1; i <= kMaxSlot; ++i) {
    f.w.Tracks[i] = std::make_unique<Track>();
    f.w.Tracks[i]->Name = "T" + std::to_string(i);
  }
  for (int i = 1; i < kMaxSlot; ++i) f.w.Items[i] = std::make_unique<Item>();
  f.w.Models[1] = std::make_unique<Model>(Model{"M", "\x01"});
  const std::string records =
      "track\nNew\n0\n0\n0\n0\nff\ntrackend\nplace\nM\n1\n2\n0\n3\n4\n0\n5\n6\n";
  f.Load(records);  // tracks 1..1000 full; items: only 1000 free, which loading never takes
  EXPECT_EQ(FindTrack(f.w, "New"), 0);
  EXPECT_FALSE(f.w.Items[kMaxSlot]);
  EXPECT_NE(f.LogText().find("Load Track [New] - no free track slot, not built.\r\n"
                             "  Item dropped: no free item slot\r\n"
                             "Load and placed Item [M] done."),
            std::string::npos);
  // With one gap in each table, the same records now land in exactly those slots.
  f.w.Tracks[7].reset();
  f.w.Items[5].reset();
  f.Load(records);
  EXPECT_EQ(FindTrack(f.w, "New"), 7);
  ASSERT_TRUE(f.w.Items[5]);
  EXPECT_EQ(f.w.Items[5]->BX, 3);
  EXPECT_FALSE(f.w.Items[kMaxSlot]);
}

// The limit applies to the description after its repeats are expanded, as the 207900 in the
// message shows: the text itself has only 2100 lines of 4 characters. The refused record must
// still be read up to its trackend, so that the next track is found.
TEST(LoadDataFile, OversizedDescriptionIsRefusedAndLoadingGoesOn) {
  DataFixture f;
  std::string huge;
  for (int i = 0; i < 2100; ++i) huge += "L*99\n";  // 207,900 segments
  f.Load("track\nHuge\n0\n0\n0\n0\n" + huge + "trackend\ntrack\nSmall\n0\n0\n0\n0\nff\ntrackend\n");
  EXPECT_EQ(FindTrack(f.w, "Huge"), 0);
  EXPECT_EQ(FindTrack(f.w, "Small"), 1);
  EXPECT_NE(f.LogText().find("Load Track [Huge] - description too long (207900 characters"),
            std::string::npos);
}

// Another version gives a message with the whole version text but does not stop the load.
TEST(LoadDataFile, IncompatibleVersionIsShownAndLoadingGoesOn) {
  DataFixture f;
  f.Load("version\n  0.33 beta\ntrack\nT\n0\n0\n0\n0\nff\ntrackend\n");
  EXPECT_EQ(f.ui.shown, "!Incompatible File Version 0.33 beta\n=Load Track T\n");
  EXPECT_EQ(FindTrack(f.w, "T"), 1);
}

// Cam and Ctrl name trains, so with no trains their 0 is logged as an invalid index. The other
// settings of the block are applied all the same.
TEST(LoadDataFile, ViewWithoutTrainsLogsCamAndCtrl) {
  DataFixture f;
  f.Load("view\n0\n-1\n-1\n-1\n-1\n3000\n10\n20\n0\n2\n1\n");
  EXPECT_EQ(f.ui.shown, "=Load Global View Setup\n");
  EXPECT_EQ(f.v.Cam, 0);
  EXPECT_EQ(f.g.Ctrl, 0);
  EXPECT_EQ(f.v.MapActive, -1);
  EXPECT_EQ(f.v.GridOn, -1);
  EXPECT_EQ(f.v.Scale, 3000);
  EXPECT_EQ(f.v.OffY, 20);
  EXPECT_EQ(f.g.HelpMan, 2);
  EXPECT_EQ(f.g.OhdFps, 1);
  std::string check = " - Check File " + f.dir.File("in.txt") + "\r\n";
  std::string log = f.LogText();
  EXPECT_NE(log.find("\r\n\r\nError on Loading Global Settings\r\n - Invalid Index v.Cam\r\n" +
                     check + "\r\nError on Loading Global Settings\r\n"
                             " - Invalid Index g.Ctrl\r\n" + check),
            std::string::npos)
      << log;
}

// A refused scale leaves the view's present value, 1500 here, and the fields after it are still
// read in their places, as OffX shows.
TEST(LoadDataFile, ScaleOfZeroIsRefusedAndTheRestKept) {
  DataFixture f;
  f.Load("view\n0\n-1\n0\n0\n0\n0\n10\n20\n0\n2\n1\n");
  EXPECT_EQ(f.v.Scale, 1500);
  EXPECT_EQ(f.v.MapActive, -1);
  EXPECT_EQ(f.v.OffX, 10);
  EXPECT_NE(f.LogText().find(" - Invalid Scale 0, kept 1500\r\n"), std::string::npos);
}

TEST(LoadDataFile, MalformedNumberStopsTheLoadOnly) {
  DataFixture f;
  f.Load(
      "track\nA\n0\n0\n0\n0\nff\ntrackend\n"
      "track\nB\n0\n# Y missing\n0\n0\nff\ntrackend\n"
      "track\nC\n0\n0\n0\n0\nff\ntrackend\n");
  EXPECT_EQ(FindTrack(f.w, "A"), 1);
  EXPECT_EQ(CountFilled(f.w.Tracks), 1);
  EXPECT_EQ(f.ui.shown,
            "=Load Track A\n=Load Track B\n<clear>\n*** Error\n"
            "*** invalid number format in line 12\n#\n<key>\n<clear>\n");
}

// A record cut off by the end of the file is not built, whether it lacks only its trackend, some
// of its numbers or its last fields. Unlike a malformed number, this sets the status text and does
// not wait for a key.
TEST(LoadDataFile, FileEndingInsideARecordBuildsNothing) {
  const char* files[] = {
      "track\nA\n0\n0\n0\n0\nffff\n",
      "track\nA\n0\n0\n",
      "track\nB\n0\n0\n0\n0\nff\ntrackend\nturnout\nB\n1\nB",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    DataFixture f;
    // Just a value that is not null, to show that the load clears MarkSeg even when it ends early.
    // It points to no segment and must never be followed.
    f.g.MarkSeg = reinterpret_cast<TrackSegment*>(&f);
    f.Load(file);
    EXPECT_EQ(FindTrack(f.w, "A"), 0);
    EXPECT_EQ(CountFilled(f.w.Turnouts), 0);
    EXPECT_TRUE(f.g.StatusText.starts_with("Error while loading - File ends inside a "));
    EXPECT_EQ(f.ui.shown.find("<key>"), std::string::npos);
    EXPECT_EQ(f.g.MarkSeg, nullptr);
  }
}

// The log entry is written although the file cannot be opened, so the log shows which load was
// tried.
TEST(LoadDataFile, MissingFile) {
  DataFixture f;
  LoadDataFile(f.w, f.log, f.g, f.v, f.ui, "none.txt");
  EXPECT_EQ(f.ui.shown,
            "<clear>\nError - Can't open file " + f.dir.File("none.txt") + "\n<key>\n<clear>\n");
  EXPECT_NE(f.LogText().find("\r\n\r\nLoadDataFile (none.txt)\r\n"), std::string::npos);
}

// A directory with the temporary file's name makes the save fail before the real file is touched.
// Writing straight into traindat.txt would have destroyed the old contents by then.
TEST(SaveDataFile, FailedSaveKeepsThePreviousFile) {
  DataFixture f;
  f.w.Tracks[1] = BuildTrack(f.log, "A", "ff", 0, 0, 0, 0);
  WriteFile(f.dir.File("traindat.txt"), "old contents");
  std::filesystem::create_directory(f.dir.File("traindat.txt.tmp"));  // cannot be created
  EXPECT_FALSE(SaveDataFile(f.w, f.g, f.v, f.ui));
  EXPECT_EQ(ReadFile(f.dir.File("traindat.txt")), "old contents");
  EXPECT_EQ(f.ui.shown, "<clear>\nError - Can't save file " + f.dir.File("traindat.txt") +
                            "\n<key>\n<clear>\n");
}

// A model number without a model gives a line with only the indentation. The line must not be left
// out, because the fields of a record are told apart by their order.
TEST(SaveDataFile, OutOfRangeModelsAreSavedWithoutName) {
  DataFixture f;
  f.w.Tracks[1] = BuildTrack(f.log, "A", "ffff", 0, 0, 0, 0);
  ASSERT_EQ(NewTrain(f.w, f.log, 1, 10, 1, 1), 1);
  f.w.Trains[1]->Model = 5000;
  CreateItem(f.w, f.log, 1, 0, 0, 0, 0, -3, 0, 0);
  std::string text = f.Saved();
  EXPECT_NE(text.find("Train\r\n  \r\n  A\r\n"), std::string::npos);
  EXPECT_NE(text.find("place\r\n  \r\n"), std::string::npos);
}

}  // namespace
}  // namespace velmora
