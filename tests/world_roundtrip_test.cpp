// Round trip of the whole world: random edit sessions over small worlds, then save,
// clean up and load. The world loaded must equal the world saved, field by field, and
// saving it again must give the same bytes. A failure prints the seed and the edits.
//
// The edits go through the operations the keys and the mouse call (editor commands,
// drags, rotations, renames, placing and deleting), plus records read from small files
// (items with any colour line, a model of the model file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <type_traits>
#include <string>
#include <vector>

#include "io/data_file.h"
#include "io/model_file.h"
#include "models/builders.h"
#include "platform/random.h"
#include "sim/train_control.h"
#include "sim/train_motion.h"
#include "test_support.h"
#include "world/editing.h"
#include "world/editor.h"
#include "world/geometry.h"
#include "world/slots.h"
#include "world/track_language.h"
#include "world/turnouts.h"
#include "world_test_util.h"

namespace velmora {
namespace {

using test::ReadFile;

// [SECTION] A dump of everything the data and model files must give back

// "Name#place" of a segment, place counted along BuildNext from 1.
std::string SegRef(const TrackSegment* s) {
  if (!s || !s->Track) return "-";
  int place = 1;
  for (const TrackSegment* p = s->Track->First; p && p != s; p = p->BuildNext) ++place;
  return s->Track->Name + "#" + std::to_string(place);
}

std::string ModelName(const World& w, int slot) {
  const Model* m = SlotAt(w.Models, slot);
  return m ? m->Name : "?" + std::to_string(slot);
}

template <typename... Values>
std::string Fields(const Values&... values) {
  std::string out;
  ((out += " " + [](const auto& v) {
     if constexpr (std::is_convertible_v<decltype(v), std::string>)
       return std::string(v);
     else
       return std::to_string(v);
   }(values)),
   ...);
  return out + "\n";
}

std::string Dump(const World& w, const Control& g, const View& v) {
  std::string out;
  for (int i = 0; i <= kMaxSlot; ++i) {
    const Track* t = w.Tracks[i].get();
    if (!t) continue;
    out += "track" + Fields(i, t->Name, t->X, t->Y, t->Z, t->Angle);
    for (const TrackSegment* s = t->First; s; s = s->BuildNext) {
      out += "  seg" + Fields(s->Symbol, "[" + s->SigF + "|" + s->SigR + "]", s->X, s->Y, s->Z,
                              s->Angle, SegRef(s->Next), SegRef(s->Prev), s->Turnout != nullptr);
    }
  }
  for (int i = 0; i <= kMaxSlot; ++i) {
    const Turnout* t = w.Turnouts[i].get();
    if (!t) continue;
    out += "turnout" + Fields(i, SegRef(t->SegA), SegRef(t->NextA), SegRef(t->SegB),
                              SegRef(t->NextB), t->State);
  }
  for (int i = 0; i <= kMaxSlot; ++i) {
    const Train* t = w.Trains[i].get();
    if (!t) continue;
    out += "train" + Fields(i, SegRef(t->Seg), t->Position, t->Speed, t->Size,
                            ModelName(w, t->Model), t->Control);
  }
  for (int i = 0; i <= kMaxSlot; ++i) {
    const Item* it = w.Items[i].get();
    if (!it) continue;
    out += "item" + Fields(i, it->AX, it->AY, it->AZ, it->BX, it->BY, it->BZ,
                           ModelName(w, it->Model), it->Color, it->ScaleType);
  }
  for (int i = 0; i <= kMaxModelSlot; ++i)
    if (const Model* m = w.Models[i].get()) out += "model" + Fields(i, m->Name, m->Code);
  out += "view" + Fields(v.Cam, v.MapActive, v.LandMapActive, v.Debug, v.GridOn, v.Scale,
                         v.OffX, v.OffY, g.Ctrl, g.HelpMan, g.OhdFps);
  return out;
}

// [SECTION] Random edits

struct Session {
  test::TempDir dir{"/dev/shm"};  // saves sync their files: memory keeps that cheap
  Log log;
  World w;
  Control g;
  View v;
  test::ScriptedUi ui;
  std::mt19937_64 rng;
  std::string edits;  // what was done, for the failure message

  explicit Session(uint64_t seed) : rng(seed) {
    g.DataDir = dir.Path();
    Random models(seed);
    CreateBuiltinModels(w, models);
  }

  int Pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
  int32_t Between(int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(rng() % static_cast<uint64_t>(int64_t{hi} - lo + 1));
  }
  bool Chance(int percent) { return Pick(100) < percent; }
  template <typename T, size_t N>
  int AnySlot(const SlotTable<T, N>& table) {
    std::vector<int> filled;
    for (size_t i = 1; i < N; ++i)
      if (table[i]) filled.push_back(static_cast<int>(i));
    return filled.empty() ? 0 : filled[Pick(static_cast<int>(filled.size()))];
  }
  TrackSegment* AnySegment(Track& t) {
    if (t.Segments.empty()) return nullptr;
    return t.Segments[Pick(static_cast<int>(t.Segments.size()))].get();
  }

  // Text as a user may type it: letters, capitals, digits, spaces, the characters a
  // signal cannot hold, and code page 437 letters.
  std::string Text(int maxLen) {
    static const std::string kChars = "abcdefgostpw ABC 0123:,()\x82\xE9";
    std::string s;
    for (int n = Pick(maxLen + 1); n > 0; --n) s += kChars[Pick(static_cast<int>(kChars.size()))];
    if (Chance(10)) s = "stop";
    if (Chance(10)) s = "go on";
    return s;
  }

  std::string Description() {
    static const char* kTokens[] = {"f", "f", "f", "l", "r", "L", "R", "s", "e", "f5", "R3", "s4"};
    std::string d;
    for (int n = Between(2, 14); n > 0; --n) {
      d += kTokens[Pick(12)];
      if (Chance(15)) d += "(" + std::string(Chance(50) ? "slow" : "") + "," + (Chance(50) ? "stop" : "") + ")";
    }
    if (Chance(60)) d += "c";
    return d;
  }

  void Note(const std::string& what) { edits += what + "\n"; }

  void NewTrack() {
    const int slot = LowestEmptySlot(w.Tracks, 1, 12);
    if (slot == 0) return;
    if (Chance(50)) {
      g.MouseX = Between(0, 477);
      g.MouseY = Between(0, 477);
      ui.answers = {"y"};
      PlaceNewTrack(w, log, g, v, ui);
      Note("place new track");
      return;
    }
    std::string name = "T" + std::to_string(Pick(1000));
    if (FindTrack(w, name)) return;
    const std::string desc = Description();
    w.Tracks[slot] = BuildTrack(log, name, desc, Between(-200000, 200000),
                                Between(-200000, 200000), 0, Between(0, 511));
    Note("track " + name + " " + desc);
  }

  // One editor session on a random track: a few commands, then leave.
  void EditTrack() {
    const int slot = AnySlot(w.Tracks);
    if (!slot) return;
    g.SelTrack = slot;
    EnterEditor(w, g);
    static const char* kKeys[] = {"+", "-", "+", "f", "s", "l", "r", "L", "R", "E", "3",
                                  "0", "d", "\xFFR", "\xFFS", "u", " ", "i", "o", "c"};
    for (int n = Between(1, 12); n > 0; --n) {
      if (Chance(10)) {  // the cursor jumps to another track (a click on its root)
        const int other = AnySlot(w.Tracks);
        EditTrackAt(w, g, other);
        if (Track* t = SlotAt(w.Tracks, other); t && Chance(50)) g.CurSeg = AnySegment(*t);
      }
      std::string key = kKeys[Pick(20)];
      if (key == "i") ui.inputs = {Text(12), Text(12)};
      g.Cmd = "(e)" + key;
      if (g.CurSeg || key == "o" || key == "c" || key == " " || key == "i")
        RunEditorCommand(w, log, g, v, ui);
      Note("editor " + std::to_string(g.EditTrack) + " " + key);
    }
    g.Cmd = "(e)e";
    RunEditorCommand(w, log, g, v, ui);
  }

  void DragOrRotateTrack() {
    const int slot = AnySlot(w.Tracks);
    if (!slot) return;
    Track& t = *w.Tracks[slot];
    if (Chance(50)) {
      t.X = SaturateInt32(static_cast<int64_t>(t.X) + Between(-30000, 30000));
      t.Y = SaturateInt32(static_cast<int64_t>(t.Y) + Between(-30000, 30000));
      RebuildTrack(t);
      Note("drag track " + t.Name);
    } else {
      g.SelTrack = slot;
      RotateTrack(w, g, Chance(50) ? 8 : -8);
      Note("rotate track " + t.Name);
    }
  }

  void RenameTrack() {
    const int slot = AnySlot(w.Tracks);
    if (!slot) return;
    Track& t = *w.Tracks[slot];
    const std::string old = t.Name;
    const int other = AnySlot(w.Tracks);
    t.Name = Chance(30) ? w.Tracks[other]->Name : Text(20);
    if (Chance(20)) t.Name = " " + t.Name + " ";
    FinishRename(w, g, slot, old);
    Note("rename " + old + " to " + t.Name);
  }

  void PlaceTrain() {
    const int slot = AnySlot(w.Tracks);
    if (!slot || w.Tracks[slot]->Segments.size() < 2) return;
    const int train = NewTrain(w, log, slot, Between(-600, 600), Between(1, 6), Between(0, 30));
    if (Train* t = SlotAt(w.Trains, train)) {
      t->Control = static_cast<uint32_t>(Pick(8)) | (Chance(10) ? CtlCrashed : 0u);
      Note("train " + std::to_string(train) + " on " + w.Tracks[slot]->Name);
    }
  }

  void RunTrains() {
    const int passes = Between(1, 300);
    for (int i = 0; i < passes; ++i) StepAllTrains(w);
    Note("run " + std::to_string(passes) + " passes");
  }

  void PlaceItem() {
    const int slot = LowestEmptySlot(w.Items, 1, 20);
    if (!slot) return;
    if (Chance(30)) {  // an item read from a file, with any colour line
      static const char* kColors[] = {"0xC00000", "0x1C00000", "-1", "0xFFFFFFFFFF", "255"};
      test::WriteFile(dir.File("item.txt"),
                      "place\n" + ModelName(w, Between(1, 6)) + "\n1\n2\n0\n3\n4\n0\n" +
                          kColors[Pick(5)] + "\n7\n");
      LoadDataFile(w, log, g, v, ui, "item.txt");
      Note("item from a file");
      return;
    }
    CreateItem(w, log, slot, Between(-100000, 100000), Between(-100000, 100000),
               Between(-100000, 100000), Between(-100000, 100000), Between(1, 6),
               Between(0, 0xFFFFFF), Between(0, 9));
    g.SelItem = slot;
    if (Chance(50)) ChangeItemModel(w, g, Chance(50) ? 1 : -1);
    Note("item " + std::to_string(slot));
  }

  void DeleteSomething() {
    switch (Pick(3)) {
      case 0:
        DeleteTrain(w, log, g, v, AnySlot(w.Trains));
        Note("delete a train");
        break;
      case 1:
        DeleteItem(w, log, g, AnySlot(w.Items));
        Note("delete an item");
        break;
      default:
        if (Chance(40)) {
          DeleteTrack(w, log, g, v, AnySlot(w.Tracks));
          Note("delete a track");
        }
    }
  }

  void SwitchATurnout() {
    if (Turnout* t = SlotAt(w.Turnouts, AnySlot(w.Turnouts))) {
      SwitchTurnout(*t);
      Note("switch a turnout");
    }
  }

  void NewModel() {
    std::string code = "\x01";
    for (int n = Pick(40); n > 0; --n) code += static_cast<char>(Pick(256));
    std::string hex;
    for (unsigned char c : code) {
      static const char* kHex = "0123456789ABCDEF";
      hex += kHex[c >> 4];
      hex += kHex[c & 15];
    }
    test::WriteFile(dir.File("mod.txt"), "model\n  Shed\n  " + hex + "\nendmodel\n");
    LoadModelFile(w, g, ui, "mod.txt");
    Note("model Shed");
  }

  void ChangeView() {
    v.Scale = Between(1, 100000);
    v.OffX = Between(-2000000, 2000000);
    v.OffY = Between(-2000000, 2000000);
    v.MapActive = -Pick(2);
    v.LandMapActive = -Pick(2);
    v.Debug = -Pick(2);
    v.GridOn = -Pick(2);
    g.HelpMan = Pick(3);
    g.OhdFps = Pick(3);
    v.Cam = AnySlot(w.Trains);
    g.Ctrl = AnySlot(w.Trains);
    Note("view, cam " + std::to_string(v.Cam) + " ctrl " + std::to_string(g.Ctrl));
  }

  void RandomEdit() {
    switch (Pick(12)) {
      case 0: case 1: NewTrack(); break;
      case 2: case 3: case 4: EditTrack(); break;
      case 5: DragOrRotateTrack(); break;
      case 6: RenameTrack(); break;
      case 7: PlaceTrain(); break;
      case 8: RunTrains(); break;
      case 9: PlaceItem(); break;
      case 10: DeleteSomething(); break;
      default: Chance(50) ? SwitchATurnout() : Chance(20) ? NewModel() : ChangeView();
    }
  }

  std::string SavedFiles() {
    EXPECT_TRUE(SaveDataFile(w, g, v, ui));
    EXPECT_TRUE(SaveModelFile(w, g, ui));
    return ReadFile(dir.File("traindat.txt")) + ReadFile(dir.File("trainmod.txt"));
  }
};

// The lines of `a` from the first one that differs from `b`, a few of them.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  size_t end = start;
  for (int lines = 0; lines < 4 && end != std::string::npos; ++lines) end = a.find('\n', end + 1);
  return a.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

// Runs one random session; returns false (after reporting) when the round trip failed.
bool RoundTrip(uint64_t seed, int editCount) {
  Session s(seed);
  for (int i = 0; i < editCount; ++i) s.RandomEdit();
  const std::string before = Dump(s.w, s.g, s.v);
  const std::string files = s.SavedFiles();
  CleanupWorld(s.w, s.log, s.g, s.v, s.ui);
  LoadModelFile(s.w, s.g, s.ui, "trainmod.txt");
  s.g.StatusText.clear();  // random model code is rightly said not to draw as written
  LoadDataFile(s.w, s.log, s.g, s.v, s.ui, "traindat.txt");
  const std::string after = Dump(s.w, s.g, s.v);
  const std::string again = s.SavedFiles();
  if (before == after && files == again && s.g.StatusText.empty()) return true;
  ADD_FAILURE() << "round trip failed, seed " << seed << "\n"
                << (s.g.StatusText.empty() ? "" : "status: " + s.g.StatusText + "\n")
                << "edits:\n" << s.edits << "--- first difference, saved world:\n"
                << FirstDifference(before, after) << "--- loaded world:\n"
                << FirstDifference(after, before) << "--- first difference, saved files:\n"
                << FirstDifference(files, again) << "--- saved again:\n"
                << FirstDifference(again, files);
  return false;
}

// VELMORA_ROUNDTRIP_SESSIONS runs more sessions than the default 400 (a soak run).
TEST(WorldRoundTrip, RandomEditSessionsComeBackExactly) {
  const uint64_t base = 20261215;
  const char* env = std::getenv("VELMORA_ROUNDTRIP_SESSIONS");
  const uint64_t sessions = env ? std::strtoull(env, nullptr, 10) : 400;
  for (uint64_t seed = base; seed < base + sessions; ++seed)
    if (!RoundTrip(seed, 30)) break;  // one report is enough to start from
}

// [SECTION] End to end: random key sessions through the real program

// Two closed tracks side by side in a view of one pixel per metre: North's root at
// window pixel (140, 240), South's at (140, 250); a standing train on each, a House
// item. The trains stand so that the second run, which steps once between its load and
// its save, saves them where the first left them.
const char* kLayout =
    "version\r\n  0.34\r\n"
    "track\r\n  North\r\n  999900000\r\n  1000000000\r\n  0\r\n  0\r\n  fffffffffc\r\ntrackend\r\n"
    "track\r\n  South\r\n  999900000\r\n  1000010000\r\n  0\r\n  0\r\n  fffffffffc\r\ntrackend\r\n"
    "Train\r\n  Blue Train\r\n  North\r\n  2\r\n  4\r\n  300\r\n  0\r\n  0\r\n"
    "Train\r\n  Red Train\r\n  South\r\n  1\r\n  4\r\n  0\r\n  0\r\n  0\r\n"
    "place\r\n  House\r\n  1000100000\r\n  999900000\r\n  0\r\n  1000120000\r\n  999900000\r\n"
    "  0\r\n  0xC00000\r\n  4\r\n"
    "view\r\n  0\r\n  0\r\n  0\r\n  0\r\n  0\r\n  1000\r\n  -999760\r\n  -999760\r\n  0\r\n"
    "  1\r\n  0\r\n";

// Cleans up the built-in world and loads the data directory's files.
const char* kCleanupAndLoad = "pass 2\nkey Delete\nkey y\npass 2\nkey f\nkey y\npass 3\n";

std::string Click(int x, int y) {
  const std::string at = std::to_string(x) + " " + std::to_string(y);
  return "mouse " + at + " 1\npass 1\nmouse " + at + " 0\npass 2\n";
}

// A random session: rename North, edit it where the view stays put, mark its last
// segment and join it to South's by a turnout, edit South with every editor key (the
// view follows the cursor from here on), drive and place in normal mode, and save.
std::string RandomScript(uint64_t seed) {
  std::mt19937_64 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  static const char* kTexts[] = {"stop", "go on", "Slow", "a,b", " x ", "South", "T", "(s)"};
  auto keys = [&](const std::vector<std::string>& from, int count) {
    std::string out;
    for (int n = 0; n < count; ++n) {
      const std::string& k = from[pick(static_cast<int>(from.size()))];
      if (k == "i")  // signals: two input boxes
        out += std::string("key i\ntext ") + kTexts[pick(8)] + "\nkey Enter\ntext " +
               kTexts[pick(8)] + "\nkey Enter\npass 2\n";
      else if (k.starts_with("pass"))
        out += "pass " + std::to_string(1 + pick(60)) + "\n";
      else
        out += "key " + k + "\npass 1\n";
    }
    return out;
  };
  const std::vector<std::string> inPlace = {"f", "s", "l", "r", "L", "R", "E", "3", "0", "d",
                                            "i", "o", "c"};
  const std::vector<std::string> editor = {"+", "-", "-", "f", "s", "l", "r", "L", "R", "E",
                                           "3", "0", "d", "Insert", "Delete", "Delete", "u",
                                           "Space", "i", "o", "c", "pass"};
  // No watching keys: a watched train would move the view between load and save.
  const std::vector<std::string> normal = {"g", "d", "M", ")", "<", ">", "+", "-", "pass"};
  const std::string name = kTexts[pick(8)];
  std::string script = std::string(kCleanupAndLoad) + Click(140, 240) + "key i\ntext " + name +
                       "\nkey Enter\npass " + std::to_string(name.size() + 3) + "\n" +
                       "key e\npass 1\n" + keys(inPlace, pick(6)) + "key Space\npass 1\n" +
                       Click(140, 250) + "key u\npass 1\n" + keys(editor, 30 + pick(30)) +
                       "key e\npass 1\n";
  for (int n = pick(20); n > 0; --n)
    script += pick(5) == 0 ? "key n\nkey y\npass 2\n" : keys(normal, 1);
  return script + "key F\nkey y\npass 3\nkey Esc\npass 1\n";
}

struct SavedFiles {
  std::string data, models;
};

SavedFiles RunSession(const test::TempDir& dir, const std::string& script) {
  test::WriteFile(dir.File("script.txt"), script);
  test::RunResult r = test::RunVelmora("--headless --seed 7 --data-dir " + dir.Path() +
                                       " --script " + dir.File("script.txt"));
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return {ReadFile(dir.File("traindat.txt")), ReadFile(dir.File("trainmod.txt"))};
}

TEST(WorldRoundTrip, KeySessionsThroughTheProgramSaveWhatTheyLoad) {
  for (uint64_t seed : {11, 12, 13, 14}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    test::TempDir dir;
    test::WriteFile(dir.File("trainini.txt"), "# no maps\r\n");
    test::WriteFile(dir.File("traindat.txt"), kLayout);
    test::WriteFile(dir.File("trainmod.txt"), "# no models\r\n");
    const std::string script = RandomScript(seed);
    const SavedFiles first = RunSession(dir, script);
    ASSERT_NE(first.data, kLayout) << "the session saved\n" << script;
    const SavedFiles second = RunSession(dir, std::string(kCleanupAndLoad) +
                                                  "key F\nkey y\npass 3\nkey Esc\npass 1\n");
    EXPECT_EQ(second.data, first.data) << script;
    EXPECT_EQ(second.models, first.models);
    EXPECT_EQ(ReadFile(dir.File("trainlog.txt")).find("Error while loading"), std::string::npos);
  }
}

}  // namespace
}  // namespace velmora
