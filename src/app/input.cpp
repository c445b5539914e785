// The mouse step and the key step of every pass.
//
// [SECTION] Helpers: pixel ranges, the click threshold
// [SECTION] Pick: a click in the main view
// [SECTION] Drag: a long press in the main view
// [SECTION] MouseStep
// [SECTION] Key table: rows in the order they are tested
// [SECTION] KeyStep, UpdatePointer
//
// g.MouseX / g.MouseY are window pixels (the overview's x reduced by 480). World points
// are tested per axis in view pixels: |OffX + x / Scale - MouseX| < r.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "app/app.h"
#include "io/data_file.h"
#include "io/model_file.h"
#include "sim/train_control.h"
#include "world/editing.h"
#include "world/editor.h"
#include "world/geometry.h"
#include "world/numeric.h"
#include "world/turnouts.h"
#include "world/view.h"
#include "world/slots.h"

namespace velmora {

namespace {

// [SECTION] Helpers

bool WithinPixels(const View& v, int64_t x, int64_t y, int mouseX, int mouseY, double r) {
  const ScreenPoint s = WorldToScreen(v, x, y);
  return std::abs(s.X - mouseX) < r && std::abs(s.Y - mouseY) < r;
}

// Passes a press may be held and still count as a click.
double ClickThreshold(const Control& g) { return g.Fps / 4 + g.Skip; }

Ui& UiOf(App& app) {
  if (!app.ui) app.ui = MakeWindowUi(app);
  return *app.ui;
}

// [SECTION] Pick

// The highest slot of `table` whose point (as `pointOf` gives it) lies within r pixels
// of the pointer on both axes; 0 when none.
template <typename Table, typename PointOf>
int HighestWithin(const Table& table, const View& v, const Control& g, double r, PointOf pointOf) {
  int found = 0;
  for (int i = 1; i <= kMaxSlot; ++i) {
    if (!table[i]) continue;
    auto [x, y] = pointOf(*table[i]);
    if (WithinPixels(v, x, y, g.MouseX, g.MouseY, r)) found = i;
  }
  return found;
}

int TurnoutAtPointer(const World& w, const View& v, const Control& g) {
  return HighestWithin(w.Turnouts, v, g, 2000.0 / v.Scale + 5,
                       [](const Turnout& t) { return std::pair{t.X, t.Y}; });
}

// Round step a: the last segment of the open track within range becomes the cursor.
void PickEditorSegment(World& w, Control& g, const View& v) {
  Track* track = SlotAt(w.Tracks, g.EditTrack);
  if (!g.CurSeg || !track) return;
  double r = 2000.0 / v.Scale + 5;
  int guard = static_cast<int>(track->Segments.size());
  for (TrackSegment* s = track->First; s && s != track->Last && guard-- > 0; s = s->BuildNext) {
    if (WithinPixels(v, s->X, s->Y, g.MouseX, g.MouseY, r)) g.CurSeg = s;
  }
}

int PickTrackRoot(const World& w, const View& v, const Control& g) {
  return HighestWithin(w.Tracks, v, g, 4000.0 / v.Scale + 5,
                       [](const Track& t) { return std::pair{t.X, t.Y}; });
}

int PickTrain(const World& w, const View& v, const Control& g, int round) {
  return HighestWithin(w.Trains, v, g, round + 4000.0 / v.Scale,
                       [](const Train& t) { return std::pair{t.X, t.Y}; });
}

int PickItem(const World& w, const View& v, const Control& g) {
  return HighestWithin(w.Items, v, g, 4000.0 / v.Scale + 10,
                       [](const Item& it) { return std::pair{it.AX, it.AY}; });
}

void PickAtPointer(App& app) {
  World& w = app.world;
  Control& g = app.g;
  View& v = app.v();
  if (int t = TurnoutAtPointer(w, v, g)) {
    SwitchTurnout(*w.Turnouts[t]);
    TracksChanged(w);
    return;
  }
  v.Cam = 0;
  g.Ctrl = 0;
  g.SelTrack = 0;
  g.SelItem = 0;
  // Track roots and items use fixed radii; only the train radius grows per round, so
  // the nearest train within 51 + 4000 / Scale pixels wins.
  for (int round = 1; round <= 51; ++round) {
    PickEditorSegment(w, g, v);
    if (int track = PickTrackRoot(w, v, g)) {
      g.SelTrack = track;
      if (g.Cmd.starts_with("(e)")) EditTrackAt(w, g, track);
      return;
    }
    if (int train = PickTrain(w, v, g, round)) {
      g.Ctrl = train;
      return;
    }
    if (int item = PickItem(w, v, g)) {
      g.SelItem = item;
      return;
    }
  }
}

// [SECTION] Drag

// A whole drag is one undo step, ended when the left button is let go.
constexpr const char* kMoveTrack = "move track";
constexpr const char* kMoveItem = "move item";

void DragTrack(App& app, Track& track) {
  Control& g = app.g;
  View& v = app.v();
  if (!WithinPixels(v, track.X, track.Y, g.MouseX, g.MouseY, 50)) {
    g.SelTrack = 0;  // dragged too fast: dropped
    return;
  }
  BeginChange(app, kMoveTrack, Reach::Only({g.SelTrack}));
  WorldPoint p = ScreenToWorld(v, g.MouseX, g.MouseY);
  track.X = p.X;
  track.Y = p.Y;
  RebuildTrack(track);
  TracksChanged(app.world);
}

void DragItem(App& app, Item& item) {
  Control& g = app.g;
  View& v = app.v();
  if (g.DragMode == 0) {
    if (WithinPixels(v, item.AX, item.AY, g.MouseX, g.MouseY, 20))
      g.DragMode = 1;
    else if (WithinPixels(v, item.BX, item.BY, g.MouseX, g.MouseY, 20))
      g.DragMode = 2;
  }
  if (g.DragMode != 0) BeginChange(app, kMoveItem, Reach::NoTrack()), ItemsChanged(app.world);
  WorldPoint p = ScreenToWorld(v, g.MouseX, g.MouseY);
  if (g.DragMode == 1) {
    int64_t dx = static_cast<int64_t>(item.BX) - item.AX;
    int64_t dy = static_cast<int64_t>(item.BY) - item.AY;
    item.AX = p.X;
    item.AY = p.Y;
    item.BX = SaturateInt32(p.X + dx);
    item.BY = SaturateInt32(p.Y + dy);
  } else if (g.DragMode == 2) {
    item.BX = p.X;
    item.BY = p.Y;
  }
}

void DragInMainView(App& app) {
  World& w = app.world;
  Control& g = app.g;
  if (g.Buttons != 1) {
    g.DragMode = 0;
    return;
  }
  if (g.SelTrack != 0) {
    if (Track* track = SlotAt(w.Tracks, g.SelTrack))
      DragTrack(app, *track);
    else
      g.SelTrack = 0;
    return;
  }
  if (g.SelItem >= 1 && g.SelItem <= kMaxSlot && w.Items[g.SelItem]) {
    DragItem(app, *w.Items[g.SelItem]);
    return;
  }
  PanBy(app.v(), g.MouseX - g.PrevMouseX, g.MouseY - g.PrevMouseY, true);
}

void DragInOverview(App& app) {
  Control& g = app.g;
  if (g.Buttons != 1) {
    g.DragMode = 0;
    return;
  }
  PanBy(app.views.overview, g.MouseX - g.PrevMouseX, g.MouseY - g.PrevMouseY, false);
}

}  // namespace

// [SECTION] MouseStep

void MouseStep(App& app) {
  Control& g = app.g;
  const View& v = app.v();
  g.PrevMouseX = g.MouseX;
  g.PrevMouseY = g.MouseY;
  g.PrevWheel = g.Wheel;
  g.PrevButtons = g.Buttons;
  if (g.PrevButtons == 0)
    g.HoldFrames = 0;
  else if (g.HoldFrames < std::numeric_limits<int32_t>::max())
    g.HoldFrames += 1;

  MouseState m = app.platform.ReadMouse();
  if (m.X < 0) {  // outside the window: resting at the main view's centre
    g.MouseX = RoundHalfEven(v.SizeX / 2.0);
    g.MouseY = RoundHalfEven(v.SizeY / 2.0);
    g.Wheel = g.PrevWheel;
    g.Buttons = 0;
  } else {
    g.MouseX = m.X;
    g.MouseY = m.Y;
    g.Wheel = m.Wheel;
    g.Buttons = m.Buttons;
  }
  g.MouseView = ViewAt(v, g.MouseX, g.MouseY);
  if (g.MouseView == 2) g.MouseX -= 480;

  double threshold = ClickThreshold(g);
  if (g.MouseView == 1 && g.Buttons == 0 && g.PrevButtons == 1 && g.HoldFrames <= threshold)
    PickAtPointer(app);
  if (g.MouseView == 1 && g.HoldFrames > threshold) DragInMainView(app);
  if (g.MouseView == 2 && g.HoldFrames > threshold) DragInOverview(app);
  if (g.Buttons != 1) {
    EndChange(app, kMoveTrack);
    EndChange(app, kMoveItem);
  }
}

// [SECTION] Key table

namespace {

bool Whole(const Control& g, const std::string& key) { return g.Cmd == key; }

// The last two characters equal key and the line editor is not taking the keys.
bool End(const Control& g, const char* key) {
  return g.Cmd.ends_with(key) && !g.Cmd.starts_with("(i)");
}

void Toggle(int32_t& flag) { flag = flag ? 0 : -1; }

bool TrainExists(const World& w, int n) { return n >= 1 && n <= kMaxSlot && w.Trains[n]; }

// Editor keys that need the segment cursor (row 6); `needsTrack` also the open track.
bool IsCursorCommand(const std::string& key, bool& needsTrack) {
  needsTrack = false;
  if (key == "u" || key == "+" || key == "-") return true;
  needsTrack = true;
  if (key.size() == 1 && std::string("fslrLREd").find(key[0]) != std::string::npos) return true;
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return true;
  return key == "\xFFR" || key == "\xFFS";
}

// The undo label of an editor key that changes the layout; null for cursor, mark and leave.
const char* EditorChangeLabel(const std::string& key) {
  if (key == "o") return "open track";
  if (key == "c") return "close track";
  if (key == "u") return "turnout";
  if (key == "i") return "signals";
  if (key == "\xFFR") return "insert segment";
  if (key == "\xFFS") return "delete segment";
  if (key == "+" || key == "-" || key == " " || key == "e") return nullptr;
  return "change segment";
}

int SlotOfTrack(const World& w, const TrackSegment* seg) {
  if (!seg) return 0;
  for (int i = 1; i <= kMaxSlot; ++i)
    if (w.Tracks[i].get() == seg->Track) return i;
  return 0;
}

// An editor command changes the open or selected track, or the tracks of the cursor and
// the mark (a segment, its signals, a turnout between them).
Reach EditorReach(const App& app) {
  const Control& g = app.g;
  return Reach::Only({g.EditTrack, g.SelTrack, SlotOfTrack(app.world, g.CurSeg),
                      SlotOfTrack(app.world, g.MarkSeg)});
}

// Rows 5 to 9: the "(e)" commands, each under its row's condition.
void EditorRows(App& app) {
  Control& g = app.g;
  World& w = app.world;
  if (!g.Cmd.starts_with("(e)") || g.Cmd.size() <= 3) return;
  std::string key = g.Cmd.substr(3);
  bool allowed = false;
  bool needsTrack = false;
  if (key == "o" || key == "c")
    allowed = g.SelTrack != 0;
  else if (key == " " || key == "i" || key == "e")
    allowed = true;
  else if (IsCursorCommand(key, needsTrack))
    allowed = g.CurSeg != nullptr && (!needsTrack || SlotAt(w.Tracks, g.EditTrack));
  if (!allowed) return;
  auto run = [&] { RunEditorCommand(w, app.log, g, app.v(), UiOf(app)); };
  if (const char* label = EditorChangeLabel(key))
    UndoableChange(app, label, run, EditorReach(app));
  else
    run();
}

// Both files are written whatever became of the other; each failure is said on its own.
void SaveFiles(App& app) {
  Ui& ui = UiOf(app);
  if (ui.AskYesNo("Save File?") != "y" || !ConfirmLayoutSave(app)) return;
  // What the load left out of the opened layout would be gone with the file.
  if (app.desktop.PartlyRead &&
      ui.AskYesNo("traindat.txt was not read whole (see trainlog.txt). Replace it?") != "y")
    return;
  const bool data = SaveDataFile(app.world, app.g, app.v(), ui);
  const bool models = SaveModelFile(app.world, app.g, ui);
  if (data) app.desktop.PartlyRead = false;
  if (data && models) {
    SavedByUser(app);
    SetStatus(app.g, "Saved: " + FullPath(app.g.DataDir + "traindat.txt") + ", trainmod.txt");
  }
}

void LoadFiles(App& app) {
  Ui& ui = UiOf(app);
  if (ui.AskYesNo("Appand Tracks to existing Map?") != "y") return;
  AddLayout(app.world, app.log, app.g, app.v(), ui, {"trainmod.txt"}, {"traindat.txt"});
  app.g.Cmd.clear();
}

void WheelZoom(App& app) {
  Control& g = app.g;
  if (g.MouseView != 1 && g.MouseView != 2) return;
  int direction = g.Wheel > g.PrevWheel ? 1 : g.Wheel < g.PrevWheel ? -1 : 0;
  if (direction == 0) return;
  View& target = g.MouseView == 1 ? app.v() : app.views.overview;
  ZoomAtPointer(target, g, g.MouseX, g.MouseY, direction);
}

// Every 200 passes: the train view moves on to the next existing train; past slot 1000
// it wraps to 1 and stays there even when slot 1 is empty.
void AdvanceTrainView(App& app) {
  View& tv = app.views.train;
  int next = tv.Cam < 0 || tv.Cam > kMaxSlot ? 0 : tv.Cam;
  for (++next; next <= kMaxSlot; ++next)
    if (app.world.Trains[next]) break;
  tv.Cam = next > kMaxSlot ? 1 : next;
}

void StartLineInput(App& app) {
  Control& g = app.g;
  g.Cmd = "(i)";
  if (SlotAt(app.world.Tracks, g.SelTrack)) {
    BeginChange(app, kRenameTrack, Reach::Only({g.SelTrack}));  // ended with the line input
    BeginLineInput(app, "Track Name:", g.SelTrack, 100, 100, 20, 0xC0FFC0, 0x206020);
  } else {
    BeginLineInput(app, "LoopEdit test:", 0, 100, 100, 20, 0xC0FFC0, 0x206020);
  }
}

void TrainRows(App& app) {
  Control& g = app.g;
  World& w = app.world;
  View& v = app.v();
  if (g.Ctrl < 1) return;
  if (Whole(g, "t")) WatchTrack(v, w, g);
  if (Whole(g, "a")) ToggleAssist(w, g);
  if (Whole(g, "s")) ToggleStop(w, g);
  if (Whole(g, "b")) BeamTrain(w, g);
  if (Whole(g, ",")) ChangeSpeed(w, g, -1);
  if (Whole(g, ".")) ChangeSpeed(w, g, 1);
  if (Whole(g, "k")) ChangeSpeed(w, g, -10);
  if (Whole(g, "l")) ChangeSpeed(w, g, 10);
}

void KeyTable(App& app) {
  Control& g = app.g;
  World& w = app.world;
  View& v = app.v();
  const Log& log = app.log;
  if (Whole(g, "\xFF;")) ShowHelpScreen(app);
  if (Whole(g, "\xFF<")) g.HelpMan = (g.HelpMan + 1) % 3;
  if (Whole(g, "\xFF=")) g.OhdFps = (g.OhdFps + 1) % 3;
  if (Whole(g, "e") && g.SelTrack != 0) EnterEditor(w, g);
  EditorRows(app);
  if (Whole(g, "u") && g.Ctrl != 0) SwitchTurnoutAhead(w, g);
  if (Whole(g, "U") && g.Ctrl != 0) SwitchTurnoutBehind(w, g);
  if (Whole(g, "n"))
    UndoableChange(
        app, "", [&] { PlaceTrainOrItem(w, log, g, v, UiOf(app)); }, Reach::NoTrack());
  if (Whole(g, "+") || Whole(g, "-")) {
    const int delta = Whole(g, "+") ? 1 : -1;
    UndoableChange(
        app, g.SelItem ? "change item model" : "change train size",
        [&] {
          ChangeSize(w, g, delta);
          ChangeItemModel(w, g, delta);
        },
        Reach::NoTrack());
  }
  if (Whole(g, "\xFFS")) UndoableChange(app, "", [&] { DeleteSelected(w, log, g, v, UiOf(app)); });
  if (Whole(g, "\xFFR") && g.MouseView == 1)
    UndoableChange(app, "new track", [&] { PlaceNewTrack(w, log, g, v, UiOf(app)); });
  if ((Whole(g, "<") || Whole(g, ">")) && g.SelTrack != 0)
    UndoableChange(
        app, "rotate track", [&] { RotateTrack(w, g, Whole(g, "<") ? 8 : -8); },
        Reach::Only({g.SelTrack}));
  if (Whole(g, "g")) Toggle(v.GridOn);
  if (Whole(g, "M")) Toggle(v.MapActive);
  if (Whole(g, "m")) Toggle(v.LandMapActive);
  if (Whole(g, "d")) Toggle(v.Debug);
  if (End(g, "\xFFI")) ZoomIn(v, g);
  if (End(g, "\xFFQ")) ZoomOut(v, g);
  WheelZoom(app);
  if (Whole(g, "F")) SaveFiles(app);
  if (Whole(g, "f")) UndoableChange(app, "load", [&] { LoadFiles(app); });
  if (g.Cmd.size() == 1 && g.Cmd[0] >= '0' && g.Cmd[0] <= '9')
    SelectTrain(w, g, v, g.Cmd[0] == '0' ? 10 : g.Cmd[0] - '0');
  if (Whole(g, "\t")) NextTrain(w, g);
  if (Whole(g, "\xFF\x0F\t")) PrevTrain(w, g);
  if (Whole(g, "w") && TrainExists(w, g.Ctrl)) WatchTrain(v, w, g.Ctrl);
  if (g.FrameNo == 0) AdvanceTrainView(app);
  TrainRows(app);
  if (Whole(g, ";")) ChangeAllSpeeds(w, -1);
  if (Whole(g, ":")) ChangeAllSpeeds(w, 1);
  if (Whole(g, "K")) ChangeAllSpeeds(w, -10);
  if (Whole(g, "L")) ChangeAllSpeeds(w, 10);
  if (End(g, "\xFFH")) StepView(v, Direction::Up);
  if (End(g, "\xFFP")) StepView(v, Direction::Down);
  if (End(g, "\xFFK")) StepView(v, Direction::Left);
  if (End(g, "\xFFM")) StepView(v, Direction::Right);
  if (Whole(g, "i")) StartLineInput(app);
  // Not while a button is down: a drag would go on moving what the undo put back.
  if ((Whole(g, kKeyUndo) || Whole(g, "(e)" + kKeyUndo)) && g.Buttons == 0) UndoLast(app);
  if ((Whole(g, kKeyRedo) || Whole(g, "(e)" + kKeyRedo)) && g.Buttons == 0) RedoLast(app);
  if (Whole(g, "p")) SavePlanKey(app);
  if (End(g, kKeyF12.c_str())) ScreenshotKey(app);
}

}  // namespace

// [SECTION] KeyStep, UpdatePointer

void KeyStep(App& app) {
  Control& g = app.g;
  // Only a mode prefix survives the pass: a typed ")" must not stay in front of later keys.
  const bool prefix = g.Cmd.starts_with("(e)") || g.Cmd.starts_with("(i)");
  g.Cmd.resize(prefix ? 3 : 0);
  g.Cmd += app.platform.ReadKey(false);
  if (g.Cmd == kKeyShiftTab) g.Cmd += app.platform.ReadKey(false);
  KeyTable(app);
}

void UpdatePointer(App& app) {
  app.platform.ShowPointer(!(app.g.HoldFrames > app.g.Fps / 4));
}

}  // namespace velmora
