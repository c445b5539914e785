// Panels and overlays written over the main view.
//
// [SECTION] Numbers in texts
// [SECTION] DrawPanel
// [SECTION] Help panels
// [SECTION] Track editor panel and information box
// [SECTION] Overlay lines and status message
// [SECTION] Debug overlay
//
// All text is the small font in white; every background is a filled box in kPanel.
#include "render/hud.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "render/frame.h"
#include "render/text.h"
#include "world/numeric.h"
#include "world/view.h"
#include "world/slots.h"

namespace velmora {

namespace {

constexpr uint32_t kPanel = 0x104020;
constexpr uint32_t kText = 0xFFFFFF;
const char* const kRule = "-------------------------";

std::string Int(int64_t v) { return std::to_string(v); }

// "m1": metres cut to one decimal.
std::string M1(int64_t v) { return ShortNumber(std::floor(static_cast<double>(v) / 1000 * 10) / 10); }
// "km": v / 1000 uncut.
std::string Km(int64_t v) { return ShortNumber(static_cast<double>(v) / 1000); }
std::string FloorK(int64_t v) { return ShortNumber(std::floor(static_cast<double>(v) / 1000)); }

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "|";
  return out;
}

void Text(Image& target, const std::string& s, double x, double y) { DrawText6(target, s, x, y, kText); }

std::string ModelName(const World& w, int i) {
  return i >= 1 && i <= kMaxModelSlot && w.Models[i] ? w.Models[i]->Name : std::string();
}

// floor(Speed * 2 / 10): the speed shown to the user.
int64_t ShownSpeed(const Train& t) {
  const int64_t s = int64_t{t.Speed} * 2;
  return s >= 0 ? s / 10 : -((-s + 9) / 10);
}

std::string StateWord(const Train& t, bool crashShown) {
  if (ShownSpeed(t) != 0) return "";
  if (crashShown && (t.Control & CtlCrashed)) return "Train Crashed";
  if (!t.Seg || t.Seg->Symbol != "s") return "Stop On Track";
  return "Rail Station";
}

std::string AssistMark(const Train& t) {
  if ((t.Control & CtlAssist) && (t.Control & CtlStop)) return " (S)";
  if (t.Control & CtlAssist) return " (A)";
  return "";
}

std::string Hex4(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v & 0xFFFF));
  return buf;
}

std::string SpeedLine(const Train& t, bool crashShown) {
  return "Speed " + Int(ShownSpeed(t)) + " " + StateWord(t, crashShown);
}

}  // namespace

// [SECTION] Numbers in texts

std::string ShortNumber(double x) {
  if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 9e15)
    return std::to_string(static_cast<int64_t>(x));
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  if (r.ec != std::errc()) return "#";
  return std::string(buf, r.ptr);
}

std::string FormatFixed(double x, int n, int m) {
  n = std::clamp(n, 0, 18);  // the integer part must fit in int64
  if (!std::isfinite(x) || x >= std::pow(10.0, n) || -x >= std::pow(10.0, n - 1)) return "#OE#";
  const double whole = std::floor(std::fabs(x));
  std::string s = std::string(static_cast<size_t>(n), '0') + Int(static_cast<int64_t>(whole));
  s = s.substr(s.size() - static_cast<size_t>(n));
  s += ".";
  float f = static_cast<float>(std::fabs(x) - whole);
  for (int i = 0; i < m; ++i) {
    f = f * 10.0f;
    const double d = std::fmod(std::nearbyint(static_cast<double>(f)), 10.0);
    s += static_cast<char>('0' + (std::isfinite(d) ? static_cast<int>(d) : 0));
  }
  if (x < 0 && !s.empty()) s[0] = '-';
  return s;
}

// [SECTION] DrawPanel

void DrawPanel(Image& target, const View& v, const std::string& text, int x1, int x2, int mode,
               uint32_t color) {
  int64_t n = 0;
  for (const char c : text) n += c == '|' ? 1 : 0;
  if (mode == 1) FillBox(target, x1, v.SizeY - 10.0 * n - 4, x2, v.SizeY, color);
  size_t begin = 0;
  for (int64_t k = 0; k < n; ++k) {
    const size_t bar = text.find('|', begin);
    Text(target, text.substr(begin, bar - begin), x1 + 2, v.SizeY - 10.0 * (n - k) - 2);
    begin = bar + 1;
  }
}

// [SECTION] Help panels

namespace {

std::string GridLabel(const View& v) {
  if (!v.GridOn) return "";
  if (v.Scale <= 100) return "(1m)";
  if (v.Scale <= 1000) return "(10m)";
  if (v.Scale <= 10000) return "(100m)";
  if (v.Scale <= 100000) return "(1km)";
  return "(10km)";
}

std::string LeftHelp(const View& v) {
  return Lines({"Velmora", kRule, "F1-F3 Display", " 0-9  Watch Train #", "  f   File Load",
                "  F   File Save", "  g   Show Grid " + GridLabel(v), "  m   Show Map",
                "  d   Debug View", " CURS Move Camera", " PAGE Up/Dn Zoom", "", " ESC  End Program"});
}

std::string ItemLines(const World& w, int index, const std::string& prefix) {
  return Lines({prefix + "Item " + Int(index) + " " + ModelName(w, w.Items[index]->Model), kRule,
                "MOUSE Move/Size", " +/-  Change Model", " DEL  Delete"});
}

std::string RightHelp(const World& w, const Control& g) {
  if (const Track* t = SlotAt(w.Tracks, g.SelTrack))
    return Lines({"Track " + Int(g.SelTrack) + " " + t->Name, kRule, "MOUSE Move", "  n   Place New Train",
                  "  i   Input Track Name", "  e   Track Editor", " </>  Rotate", " DEL  Delete Track"});
  if (SlotAt(w.Items, g.SelItem)) return ItemLines(w, g.SelItem, "");
  if (const Train* t = SlotAt(w.Trains, g.Ctrl))
    return Lines({"Train " + Int(g.Ctrl) + ":" + Int(t->Size) + " " + ModelName(w, t->Model),
                  SpeedLine(*t, true), kRule, "  a   Assist Driver" + AssistMark(*t),
                  "  s   Stop - (Flags " + Hex4(t->Control) + ")", " l/.  Speed Fwd", " k/,  Speed Rev",
                  " u/U  Next/Prev Turnout", " TAB  Select Next Train", "  w   Watch Train",
                  "  t   Watch Track", " +/-  Train Length", "  b   Beam To Next Track"});
  return Lines({"MOUSE ", "CLICK Select Object", "DRAG  Move Map", "WHEEL Zoom", kRule,
                "  n   New Item @ Mousepos", " INS  New Track @ Mousep.", " DEL  Delete World"});
}

std::string EditorHelp(const World& w, const Control& g) {
  if (const Track* t = SlotAt(w.Tracks, g.SelTrack))
    return Lines({"Edit Track " + Int(g.SelTrack) + " " + t->Name, kRule, "MOUSE Move Track",
                  " +/-  Move Track Cursor", " o/c  Open/Close Track", " INS  New Track Segment",
                  " DEL  Delete Track Seg.", " l/r  Track Left/Right", " L/R  Sharp Left/Right",
                  "  f   Track Forward", "  s   Rail Station", "  i   Input Signal F/R", " 0-9  Length",
                  "  e   End Track Editor"});
  if (SlotAt(w.Items, g.SelItem)) return ItemLines(w, g.SelItem, "*");
  if (const Train* t = SlotAt(w.Trains, g.Ctrl))
    return Lines({"*Train " + Int(g.Ctrl) + " " + ModelName(w, t->Model), SpeedLine(*t, false), kRule,
                  "  s   Stop", "  a   Auto Halt", " l/.  Speed Fwd", " k/,  Speed Rev",
                  " u/U  Next/Prev Turnout", " TAB  Select Next Train", "  w   Watch Train",
                  "  t   Watch Track", " +/-  Train Length", "  b   Beam To Next Track"});
  return Lines({"*MOUSE ", "CLICK To Select", "DRAG  Move Map", "WHEEL Zoom", kRule,
                "  n   New Item @ Mousepos", " INS  New Track @ Mousep."});
}

}  // namespace

void DrawHelpPanels(Image& target, const World& w, const Control& g, const View& v) {
  if (g.HelpMan == 0 || g.Cmd.starts_with("(e)")) return;
  DrawPanel(target, v, LeftHelp(v), 0, 158, g.HelpMan, kPanel);
  DrawPanel(target, v, RightHelp(w, g), 320, 479, g.HelpMan, kPanel);
}

// [SECTION] Track editor panel and information box

void DrawEditorPanel(Image& target, const World& w, const Control& g, const View& v) {
  DrawPanel(target, v, EditorHelp(w, g), 320, 479, g.HelpMan, kPanel);
  FillBox(target, 0, 48, 172, 162, kPanel);
  Text(target, "** Track editor ** [" + g.Cmd + "]", 2, 50);
  if (const Track* t = SlotAt(w.Tracks, g.EditTrack)) Text(target, " " + t->Name, 2, 60);
  const TrackSegment* s = g.CurSeg;
  if (!s) return;
  Text(target, " #=" + Int(s->Index) + " Name=" + s->Symbol, 2, 80);
  Text(target, " length=" + M1(s->Length) + " distance=" + M1(s->Distance), 2, 90);
  Text(target, std::string(" Turnout=") + (s->Turnout ? "1" : "0"), 2, 100);
  Text(target, " X=" + M1(s->X), 2, 110);
  Text(target, " Y=" + M1(s->Y), 2, 120);
  Text(target, " Z=" + M1(s->Z) + " <=" + Int(s->Angle), 2, 130);
  Text(target, " Fwd Signal=" + s->SigF, 2, 140);
  Text(target, " Rev Signal=" + s->SigR, 2, 150);
}

// [SECTION] Overlay lines and status message

namespace {

// Metres as kilometres: the decimal text split before its last three characters.
std::string GpsPart(double metres) {
  const std::string s = ShortNumber(metres);
  const size_t cut = s.size() > 3 ? s.size() - 3 : 0;
  return s.substr(0, cut) + "." + s.substr(cut);
}

}  // namespace

void DrawOverlayLines(Image& target, const World& w, const Control& g, const View& v) {
  if (g.OhdFps == 1) FillBox(target, 0, 0, v.SizeX - 1, 39, kPanel);
  Text(target,
       "FPS=" + ShortNumber(std::floor(g.Fps)) + "/" + ShortNumber(std::floor(g.FpsNow)) +
           " Skip=" + Int(g.Skip) + " AvTm=" + ShortNumber(std::floor(1000 * g.AvTm)) +
           " AMax=" + ShortNumber(std::floor(1000 * g.AMax)) + " Scale=1/" + Int(v.Scale),
       0, 0);
  const double gx = std::floor((v.SizeX / 2.0 - v.OffX) * v.Scale / 1000);
  const double gy = std::floor((v.SizeY / 2.0 - v.OffY) * v.Scale / 1000);
  Text(target, "GPS X=" + GpsPart(gx) + " Y=" + GpsPart(gy), 320, 0);
  const Train* t = SlotAt(w.Trains, g.Ctrl);
  if (!t) return;
  std::string line = "Train=" + Int(g.Ctrl) + " Sp=" + FormatFixed(int64_t{t->Speed} * 2 / 10.0, 3, 2) + " Track=";
  if (t->Seg && t->Seg->Track) line += t->Seg->Track->Name;
  if (v.Cam != 0 && v.Cam != g.Ctrl) line += " (Watch train " + Int(v.Cam) + ")";
  Text(target, line, 0, 8);
}

void DrawStatus(Image& target, Control& g, const View& v) {
  if (g.StatusTime <= 0) return;
  g.StatusTime -= 1;
  FillBox(target, 32, v.SizeY / 2.0 - 16, v.SizeX - 30, v.SizeY / 2.0 + 20, kPanel);
  const double len = static_cast<double>(g.StatusText.size());
  Text(target, g.StatusText, RoundHalfEven((v.SizeX - 6 * len) / 2), RoundHalfEven(v.SizeY / 2.0));
}

// [SECTION] Debug overlay

namespace {

void DebugTrack(Image& target, const Control& g, const Track& t) {
  Text(target, "Track........:" + t.Name + " " + Km(t.Total) + " Meter", 0, 80);
  Text(target, "Coor X=" + Km(t.X) + " Y=" + Km(t.Y) + " Z=" + Km(t.Z) + " <=" + Int(t.Angle), 0, 88);
  Text(target,
       "Track size" + Int(g.Ctrl != 0 ? g.Ctrl : 1) + " X:" + FloorK(t.MinX) + "-" + FloorK(t.MaxX) +
           " Y:" + FloorK(t.MinY) + "-" + FloorK(t.MaxY),
       0, 96);
  Text(target, "Track build..:" + t.Desc, 0, 104);
}

void DebugSegment(Image& target, const TrackSegment& s) {
  Text(target, "Current track segment", 0, 112);
  Text(target,
       "Tr." + Int(s.Index) + " N=" + s.Symbol + " X=" + FloorK(s.X) + " Y=" + FloorK(s.Y) +
           " L=" + Km(s.Length) + " <=" + Int(s.Angle),
       0, 120);
  Text(target, "Distance=" + Km(s.Distance) + " SigF=" + s.SigF + " SigR=" + s.SigR, 0, 128);
  Text(target, std::string("Turn=") + (s.Turnout ? "-1" : "0"), 0, 136);
}

void DebugTrainList(Image& target, const World& w, const Control& g, const View& v) {
  for (int t = 1; t <= 10; ++t) {
    const Train* tr = w.Trains[t].get();
    if (!tr) continue;
    std::string s = std::string(t == g.Ctrl ? "* " : "- ") + (t == v.Cam ? "w " : "- ");
    s += "T:" + Int(t) + " Sp=" + ShortNumber(int64_t{tr->Speed} * 2 / 10.0);
    s += CountVisiblePoints(w, v, t) > 0 ? " */" : " ./";
    const Track* track = tr->Seg ? tr->Seg->Track : nullptr;
    const bool boxSeen = track && BoxVisible(v, track->MinX, track->MinY, track->MaxX, track->MaxY);
    s += boxSeen ? "* " : ". ";
    Text(target, s, 0, 144 + 8 * t);
  }
}

std::string KeyText(const std::string& cmd) {
  if (cmd.empty() || static_cast<unsigned char>(cmd[0]) != 0xFF) return "Key=" + cmd;
  if (cmd.size() < 2) return "FnKey=";
  return "FnKey=" + cmd.substr(1, 1) + Int(static_cast<unsigned char>(cmd[1]));
}

}  // namespace

void DrawDebugOverlay(Image& target, const World& w, const Control& g, const View& v) {
  DrawBox(target, -v.MarginX, -v.MarginY, v.MarginX + v.SizeX, v.MarginY + v.SizeY, 0x808080);
  const WorldPoint m = ScreenToWorld(v, g.MouseX, g.MouseY);
  Text(target, "Mouse: X=" + ShortNumber(m.X / 1000.0) + "/" + ShortNumber(m.Y / 1000.0), 0, 64);
  std::string mouse = "...... X=" + Int(g.MouseX) + " Y=" + Int(g.MouseY) + " W=" + Int(g.Wheel) +
                      " B=" + Int(g.Buttons);
  if (g.HoldFrames > g.Fps / 4) mouse += " *DRAG*";
  Text(target, mouse, 0, 72);

  const double cx = v.SizeX / 2.0, cy = v.SizeY / 2.0;
  constexpr uint32_t kCross = 0xA0A000;
  DrawLine(target, cx, cy - 10, cx, cy - 5, kCross);
  DrawLine(target, cx, cy + 10, cx, cy + 5, kCross);
  DrawLine(target, cx - 10, cy, cx - 5, cy, kCross);
  DrawLine(target, cx + 10, cy, cx + 5, cy, kCross);

  if (const Track* t = SlotAt(w.Tracks, g.SelTrack)) DebugTrack(target, g, *t);
  if (const Train* t = SlotAt(w.Trains, g.Ctrl); t && t->Seg) DebugSegment(target, *t->Seg);
  if (SlotAt(w.Items, g.SelItem)) Text(target, "Item........:" + Int(g.SelItem), 0, 144);
  DebugTrainList(target, w, g, v);
  Text(target, KeyText(g.Cmd), RoundHalfEven(v.SizeX / 2.0), 8);
}

}  // namespace velmora
