// Panels and overlays written over the main view.
//
// [SECTION] Numbers in texts
// [SECTION] DrawPanel
// [SECTION] Help panels
// [SECTION] Track editor panel and information box
// [SECTION] Overlay lines and status message
// [SECTION] Debug overlay
//
// All text is the small font in white; every background is a filled box in kPanel. The
// texts are built in the strings of a HudText, which keep their capacity from one frame
// to the next.
#include "render/hud.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "platform/number_text.h"
#include "render/trains.h"
#include "render/text.h"
#include "world/numeric.h"
#include "world/view.h"
#include "world/slots.h"

namespace velmora {

namespace {

constexpr uint32_t kPanel = 0x104020;
constexpr uint32_t kText = 0xFFFFFF;
// Panel text starts 2 pixels in and takes 6 pixels a character, so a line in the 158-pixel panels
// has room for 26 characters. DrawPanel neither wraps nor cuts, so a longer rule would run past
// the box.
constexpr std::string_view kRule = "-------------------------";

// [SECTION] Numbers in texts

// A number written by ShortNumber.
struct Short {
  // The wrapper picks the right Put overload: a bare double converts equally well to int64_t and
  // int32_t, so passing one to Append or Line does not compile.
  double x;
};

// Whole numbers below 9e15 are exact in a double and fit in int64_t, so they go out as plain
// integers: 12.0 gives "12", and negative zero gives "0". Fractions, larger values, infinities and
// NaN go to AppendShortestFixed.
void AppendShortNumber(std::string& out, double x) {
  char buf[400];
  if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 9e15) {
    out.append(buf, std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(x)).ptr);
    return;
  }
  AppendShortestFixed(out, x);
}

// The overloads decide how Append writes a piece. Literals, strings and Hex4 convert to
// string_view; a single char would be promoted to int and come out as its code number.
void Put(std::string& out, std::string_view text) { out.append(text); }
void Put(std::string& out, int64_t v) {
  // The longest int64_t, the minimum with its sign, takes 20 characters, so to_chars cannot run
  // out of room.
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
void Put(std::string& out, int32_t v) { Put(out, int64_t{v}); }
void Put(std::string& out, Short n) { AppendShortNumber(out, n.x); }

// Appends every piece: texts, integers and Short numbers.
template <typename... Pieces>
std::string& Append(std::string& out, const Pieces&... pieces) {
  (Put(out, pieces), ...);
  return out;
}

// The same into out emptied first.
template <typename... Pieces>
std::string& Build(std::string& out, const Pieces&... pieces) {
  // Clearing comes before any piece is read, so no piece may be a view into out itself.
  out.clear();
  return Append(out, pieces...);
}

// One panel line: the pieces followed by "|".
template <typename... Pieces>
void Line(std::string& panel, const Pieces&... pieces) {
  // The bar ends the line rather than separating it from the next: DrawPanel counts bars to size
  // the box, and text after the last one is not drawn.
  Append(panel, pieces..., std::string_view("|"));
}

void Lines(std::string& panel, std::initializer_list<std::string_view> lines) {
  for (const std::string_view l : lines) Line(panel, l);
}

// "m1": metres cut to one decimal.
Short M1(int64_t v) { return {std::floor(static_cast<double>(v) / 1000 * 10) / 10}; }
// "km": v / 1000 uncut.
Short Km(int64_t v) { return {static_cast<double>(v) / 1000}; }
// Rounds towards minus infinity, so -1500 gives -2 and not -1.
Short FloorK(int64_t v) { return {std::floor(static_cast<double>(v) / 1000)}; }

void Text(Image& target, std::string_view s, double x, double y) { DrawText6(target, s, x, y, kText); }

// Model slots count from 1. An index out of range or an empty slot gives an empty name, so callers
// can print the result unchecked. The view points into the model and is good only while that model
// exists.
std::string_view ModelName(const World& w, int i) {
  return i >= 1 && i <= kMaxModelSlot && w.Models[i] ? std::string_view(w.Models[i]->Name) : std::string_view();
}

// floor(Speed * 2 / 10): the speed shown to the user.
int64_t ShownSpeed(const Train& t) {
  // Widened before doubling, so no int32_t speed can overflow.
  const int64_t s = int64_t{t.Speed} * 2;
  // Integer division cuts towards zero, so the negative branch rounds by hand: Speed -3 gives s =
  // -6 and -((6 + 9) / 10) = -1, while Speed 3 gives 6 / 10 = 0.
  return s >= 0 ? s / 10 : -((-s + 9) / 10);
}

// The words depend on the shown speed, not the raw one: a train at Speed 4 shows 0 and already
// gets a standstill word. A crash takes precedence over the place, and a train without a segment
// counts as stopped on the track.
std::string_view StateWord(const Train& t, bool crashShown) {
  if (ShownSpeed(t) != 0) return "";
  if (crashShown && (t.Control & CtlCrashed)) return "Train Crashed";
  if (!t.Seg || t.Seg->Symbol != "s") return "Stop On Track";
  return "Rail Station";
}

// The stop flag shows only together with the assist flag; alone it gives no mark, so the combined
// case has to be tested first.
std::string_view AssistMark(const Train& t) {
  if ((t.Control & CtlAssist) && (t.Control & CtlStop)) return " (S)";
  if (t.Control & CtlAssist) return " (A)";
  return "";
}

// Four upper-case hexadecimal digits of the low 16 bits.
struct Hex4 {
  // Four digits and the terminating zero that snprintf writes.
  char digits[5];
  explicit Hex4(uint32_t v) { std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(v & 0xFFFF)); }
  // The view points into this object. A temporary Hex4 passed to Line lives until that call has
  // finished, which is long enough; a stored view would dangle.
  operator std::string_view() const { return std::string_view(digits, 4); }
};

// The help panel passes true for crashShown and the editor panel false, so in the editor a crashed
// train at rest shows its place instead.
void SpeedLine(std::string& panel, const Train& t, bool crashShown) {
  Line(panel, "Speed ", ShownSpeed(t), " ", StateWord(t, crashShown));
}

}  // namespace

std::string ShortNumber(double x) {
  std::string s;
  AppendShortNumber(s, x);
  return s;
}

// Fixed-width text: n characters before the point, padded with zeros, and m after it. With n = 3
// and m = 2, 12.5 gives "012.50" and -2.4 gives "-02.40".
std::string FormatFixed(double x, int n, int m) {
  n = std::clamp(n, 0, 18);  // the integer part must fit in int64
  // The minus sign takes the place of the first digit, so negative numbers have one digit less: n
  // = 3 accepts values above -100 and below 1000. Anything else, NaN included, gives the "#OE#"
  // text.
  if (!std::isfinite(x) || x >= std::pow(10.0, n) || -x >= std::pow(10.0, n - 1)) return "#OE#";
  const double whole = std::floor(std::fabs(x));
  // Puts n zeros in front and then keeps the last n characters: 12 with n = 3 becomes "00012" and
  // then "012".
  std::string s = std::string(static_cast<size_t>(n), '0') + std::to_string(static_cast<int64_t>(whole));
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

void DrawPanel(Image& target, const View& v, std::string_view text, int x1, int x2, int mode, uint32_t color) {
  // The panel grows upwards from the bottom edge, 10 pixels a line. For three lines in a view 480
  // high the box starts at 446 and the texts at 448, 458 and 468. Only mode 1 fills the
  // background; other modes write the text alone.
  const int64_t n = std::count(text.begin(), text.end(), '|');
  if (mode == 1) FillBox(target, x1, v.SizeY - 10.0 * n - 4, x2, v.SizeY, color);
  size_t begin = 0;
  for (int64_t k = 0; k < n; ++k) {
    // Always finds a bar, since the loop runs once per bar counted above.
    const size_t bar = text.find('|', begin);
    Text(target, text.substr(begin, bar - begin), x1 + 2, v.SizeY - 10.0 * (n - k) - 2);
    begin = bar + 1;
  }
}

// [SECTION] Help panels

namespace {

// Tested from the finest step to the coarsest, so the first limit that holds decides: Scale 500
// fails 100 and gives "(10m)".
std::string_view GridLabel(const View& v) {
  if (!v.GridOn) return "";
  if (v.Scale <= 100) return "(1m)";
  if (v.Scale <= 1000) return "(10m)";
  if (v.Scale <= 10000) return "(100m)";
  if (v.Scale <= 100000) return "(1km)";
  return "(10km)";
}

void LeftHelp(std::string& panel, const View& v) {
  Lines(panel, {"Velmora", kRule, "F1-F3 Display", " 0-9  Watch Train #", "  f   File Load", "  F   File Save"});
  Line(panel, "  g   Show Grid ", GridLabel(v));
  // The empty string still gets its bar and so leaves a blank row above ESC.
  Lines(panel, {"  m   Show Map", "  d   Debug View", " CURS Move Camera", " PAGE Up/Dn Zoom", "", " ESC  End Program"});
}

// Dereferences the slot directly, so index must name an existing item; both callers test it with
// SlotAt first.
void ItemLines(std::string& panel, const World& w, int index, std::string_view prefix) {
  Line(panel, prefix, "Item ", index, " ", ModelName(w, w.Items[index]->Model));
  Lines(panel, {kRule, "MOUSE Move/Size", " +/-  Change Model", " DEL  Delete"});
}

// The lines below a controlled train's speed line, from the rule on, as both panels show them.
constexpr std::string_view kTrainKeysTail[] = {" l/.  Speed Fwd",      " k/,  Speed Rev",   " u/U  Next/Prev Turnout",
                                               " TAB  Select Next Train", "  w   Watch Train", "  t   Watch Track",
                                               " +/-  Train Length",   "  b   Beam To Next Track"};

void TrainKeysTail(std::string& panel) {
  for (const std::string_view l : kTrainKeysTail) Line(panel, l);
}

// The order of the tests is the priority: a selected track hides a selected item, and either hides
// the controlled train. The general mouse help appears when none of the three exists.
void RightHelp(std::string& panel, const World& w, const Control& g) {
  if (const Track* t = SlotAt(w.Tracks, g.SelTrack)) {
    Line(panel, "Track ", g.SelTrack, " ", t->Name);
    Lines(panel, {kRule, "MOUSE Move", "  n   Place New Train", "  i   Input Track Name", "  e   Track Editor",
                  " </>  Rotate", " DEL  Delete Track"});
  } else if (SlotAt(w.Items, g.SelItem)) {
    ItemLines(panel, w, g.SelItem, "");
  } else if (const Train* t = SlotAt(w.Trains, g.Ctrl)) {
    Line(panel, "Train ", g.Ctrl, ":", t->Size, " ", ModelName(w, t->Model));
    SpeedLine(panel, *t, true);
    Line(panel, kRule);
    Line(panel, "  a   Assist Driver", AssistMark(*t));
    Line(panel, "  s   Stop - (Flags ", Hex4(t->Control), ")");
    TrainKeysTail(panel);
  } else {
    Lines(panel, {"MOUSE ", "CLICK Select Object", "DRAG  Move Map", "WHEEL Zoom", kRule, "  n   New Item @ Mousepos",
                  " INS  New Track @ Mousep.", " DEL  Delete World"});
  }
}

// Same priority as RightHelp, with the editor's keys. The caller draws the result in the same
// right-hand column, which is why DrawHelpPanels steps aside while Cmd starts with "(e)".
void EditorHelp(std::string& panel, const World& w, const Control& g) {
  if (const Track* t = SlotAt(w.Tracks, g.SelTrack)) {
    Line(panel, "Edit Track ", g.SelTrack, " ", t->Name);
    Lines(panel, {kRule, "MOUSE Move Track", " +/-  Move Track Cursor", " o/c  Open/Close Track",
                  " INS  New Track Segment", " DEL  Delete Track Seg.", " l/r  Track Left/Right",
                  " L/R  Sharp Left/Right", "  f   Track Forward", "  s   Rail Station", "  i   Input Signal F/R",
                  " 0-9  Length", "  e   End Track Editor"});
  } else if (SlotAt(w.Items, g.SelItem)) {
    ItemLines(panel, w, g.SelItem, "*");
  } else if (const Train* t = SlotAt(w.Trains, g.Ctrl)) {
    Line(panel, "*Train ", g.Ctrl, " ", ModelName(w, t->Model));
    SpeedLine(panel, *t, false);
    Lines(panel, {kRule, "  s   Stop", "  a   Auto Halt"});
    TrainKeysTail(panel);
  } else {
    Lines(panel, {"*MOUSE ", "CLICK To Select", "DRAG  Move Map", "WHEEL Zoom", kRule, "  n   New Item @ Mousepos",
                  " INS  New Track @ Mousep."});
  }
}

}  // namespace

// Both texts are built on every call, but they are drawn through text.Panels under a key made from
// them, so unchanged panels can be reused.
void DrawHelpPanels(Image& target, const World& w, const Control& g, const View& v, HudText& text) {
  if (g.HelpMan == 0 || g.Cmd.starts_with("(e)")) return;
  text.Panel.clear();
  LeftHelp(text.Panel, v);
  text.Right.clear();
  RightHelp(text.Right, w, g);
  // The key has to cover everything the drawing below depends on: both texts, the mode and the
  // view height that places the lines. Another input to the drawing must be added here too, or a
  // stale panel could be shown.
  Fingerprint key;
  key.Add(text.Panel);
  key.Add(text.Right);
  key.Add(g.HelpMan, v.SizeY);
  text.Panels.Draw(target, key.Value(), [&](Image& image) {
    DrawPanel(image, v, text.Panel, 0, 158, g.HelpMan, kPanel);
    DrawPanel(image, v, text.Right, 320, 479, g.HelpMan, kPanel);
  });
}

// [SECTION] Track editor panel and information box

void DrawEditorPanel(Image& target, const World& w, const Control& g, const View& v, HudText& text) {
  text.Panel.clear();
  EditorHelp(text.Panel, w, g);
  DrawPanel(target, v, text.Panel, 320, 479, g.HelpMan, kPanel);
  FillBox(target, 0, 48, 172, 162, kPanel);
  // One string serves every line of the box, so each text must be drawn before the next Build
  // overwrites it.
  std::string& l = text.Line;
  Text(target, Build(l, "** Track editor ** [", g.Cmd, "]"), 2, 50);
  if (const Track* t = SlotAt(w.Tracks, g.EditTrack)) Text(target, Build(l, " ", t->Name), 2, 60);
  const TrackSegment* s = g.CurSeg;
  // Without a current segment the box keeps only its heading and track name.
  if (!s) return;
  Text(target, Build(l, " #=", s->Index, " Name=", s->Symbol), 2, 80);
  Text(target, Build(l, " length=", M1(s->Length), " distance=", M1(s->Distance)), 2, 90);
  Text(target, s->Turnout ? " Turnout=1" : " Turnout=0", 2, 100);
  Text(target, Build(l, " X=", M1(s->X)), 2, 110);
  Text(target, Build(l, " Y=", M1(s->Y)), 2, 120);
  Text(target, Build(l, " Z=", M1(s->Z), " <=", s->Angle), 2, 130);
  Text(target, Build(l, " Fwd Signal=", s->SigF), 2, 140);
  Text(target, Build(l, " Rev Signal=", s->SigR), 2, 150);
}

// [SECTION] Overlay lines and status message

namespace {

// Metres as kilometres: the decimal text split before its last three characters.
void AppendGps(std::string& out, double metres) {
  // Only what is appended here counts towards the length, so the point cannot land in a label
  // already in out. 12345 becomes "12.345".
  const size_t start = out.size();
  AppendShortNumber(out, metres);
  const size_t len = out.size() - start;
  out.insert(out.size() - std::min<size_t>(len, 3), 1, '.');
}

}  // namespace

void DrawOverlayLines(Image& target, const World& w, const Control& g, const View& v, HudText& text) {
  // Mode 1 puts a background behind the lines; any other nonzero mode leaves the picture visible
  // behind them.
  if (g.OhdFps == 1) FillBox(target, 0, 0, v.SizeX - 1, 39, kPanel);
  std::string& l = text.Line;
  Text(target,
       Build(l, "FPS=", Short{std::floor(g.Fps)}, "/", Short{std::floor(g.FpsNow)}, " Skip=", g.Skip,
             " AvTm=", Short{std::floor(1000 * g.AvTm)}, " AMax=", Short{std::floor(1000 * g.AMax)}, " Scale=1/",
             v.Scale),
       0, 0);
  // The world point at the centre of the view: pixels from the origin's offset, times world units
  // per pixel, divided by 1000 for metres. With SizeX 478, OffX -100 and Scale 1000 this is 239 +
  // 100 = 339.
  const double gx = std::floor((v.SizeX / 2.0 - v.OffX) * v.Scale / 1000);
  const double gy = std::floor((v.SizeY / 2.0 - v.OffY) * v.Scale / 1000);
  Build(l, "GPS X=");
  AppendGps(l, gx);
  Append(l, " Y=");
  AppendGps(l, gy);
  Text(target, l, 320, 0);
  const Train* t = SlotAt(w.Trains, g.Ctrl);
  if (!t) return;
  // Unlike ShownSpeed this keeps the fraction: Speed 123 shows as "024.60".
  Build(l, "Train=", g.Ctrl, " Sp=", FormatFixed(int64_t{t->Speed} * 2 / 10.0, 3, 2), " Track=");
  if (t->Seg && t->Seg->Track) Append(l, t->Seg->Track->Name);
  if (v.Cam != 0 && v.Cam != g.Ctrl) Append(l, " (Watch train ", v.Cam, ")");
  Text(target, l, 0, 8);
}

// Tries the gentlest way first: break at a space, split inside a word, shorten the longest word,
// and last cut the middle of the text. In the first two cases text_ points into the caller's text,
// which must outlive this object; in the others it points into buffer_. The lower limit of 8 keeps
// width_ - 3 positive.
StatusLines::StatusLines(std::string_view text, size_t width) : width_(std::clamp<size_t>(width, 8, kMaxWidth)) {
  if (Break(text)) return;
  // Split inside a word: nothing lost.
  if (text.size() <= 2 * width_) {
    text_ = text.data();
    start_[1] = length_[0] = width_;
    length_[1] = text.size() - width_;
    count_ = 2;
    return;
  }
  // The longest word loses its middle, as little as lets the text break at its spaces.
  size_t wordFrom = 0, wordTo = 0;
  // The comparison is strict, so the first of several equally long words is chosen. A missing
  // space gives npos, which min turns into the end of the text.
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end - at > wordTo - wordFrom) wordFrom = at, wordTo = end;
    at = end + 1;
  }
  const size_t word = wordTo - wordFrom, others = text.size() - word;
  // Two lines hold 2 * width_ + 1 characters, because the space at the break is not drawn. The 9
  // stands for three dots and at least six kept letters; this test also keeps the unsigned
  // subtraction below from wrapping.
  if (word >= 7 && others + 9 <= 2 * width_ + 1) {
    // Starts with the most letters that can fit and gives up one at a time until a space falls
    // where both lines fit. With width 10, a 20-letter word and 5 other characters, keep starts at
    // min(19, 21 - 3 - 5) = 13: six letters before the dots and seven after.
    for (size_t keep = std::min(word - 1, 2 * width_ + 1 - 3 - others); keep >= 6; --keep) {
      if (Compose(text, wordFrom + keep / 2, wordTo - (keep - keep / 2)) && Break({buffer_, others + keep + 3}))
        return;
    }
  }
  // The middle of the whole text goes: the first line ends with "...", the second is the end.
  Compose(text, width_ - 3, text.size() - width_);
  // The composed text is exactly two full lines. With width 10 and 30 characters it is text[0, 7),
  // "..." and text[20, 30), so the split at width_ falls right after the dots.
  text_ = buffer_;
  start_[1] = length_[0] = width_;
  length_[1] = width_;
  count_ = 2;
}

// text as one line, or two broken at the space nearest the middle that lets both fit.
bool StatusLines::Break(std::string_view text) {
  // Set even when the break fails; the constructor then replaces it on each path that follows.
  text_ = text.data();
  if (text.size() <= width_) {
    length_[0] = text.size();
    count_ = 1;
    return true;
  }
  size_t space = std::string_view::npos, longer = text.size();
  // Visits only positions where both parts fit: at <= width_ for the first line, at >= size -
  // width_ - 1 for the second. For 15 characters and width 10 that is 4 to 10; above 2 * width_ +
  // 1 characters the range is empty.
  for (size_t at = text.size() - std::min(text.size(), width_ + 1); at <= width_ && at < text.size(); ++at) {
    const size_t longest = std::max(at, text.size() - at - 1);
    // The best space is the one whose longer part is shortest; on a tie the earlier one stays.
    if (text[at] == ' ' && longest < longer) space = at, longer = longest;
  }
  if (space == std::string_view::npos) return false;
  length_[0] = space;
  // Skips the space itself, which belongs to neither line.
  start_[1] = space + 1;
  length_[1] = text.size() - space - 1;
  count_ = 2;
  return true;
}

// text[0, cutFrom) + "..." + text[cutTo, end) into buffer_; false when it does not fit.
bool StatusLines::Compose(std::string_view text, size_t cutFrom, size_t cutTo) {
  const size_t tail = text.size() - cutTo;
  // Checked before anything is copied, so a text that does not fit leaves buffer_ untouched.
  if (cutFrom + 3 + tail > sizeof buffer_) return false;
  std::copy_n(text.data(), cutFrom, buffer_);
  std::copy_n("...", 3, buffer_ + cutFrom);
  std::copy_n(text.data() + cutTo, tail, buffer_ + cutFrom + 3);
  return true;
}

// Each call that draws also uses up one step of StatusTime, so a value of 3 shows the message for
// three calls. That countdown is why g is not const here, and why this must run once per frame.
void DrawStatus(Image& target, Control& g, const View& v) {
  if (g.StatusTime <= 0) return;
  g.StatusTime -= 1;
  const double top = v.SizeY / 2.0 - 16, bottom = v.SizeY / 2.0 + 20;
  FillBox(target, 32, top, v.SizeX - 30, bottom, kPanel);
  // As many characters as the box holds: 69 in the 478-pixel view.
  const StatusLines lines(g.StatusText, static_cast<size_t>(std::max(v.SizeX - 62, 0)) / 6);
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string_view line = lines.Line(i);
    // One line in the middle; two 12 pixels apart, in the middle of the box.
    const double y = lines.Count() == 1 ? v.SizeY / 2.0 : (top + bottom) / 2 - 10 + 12 * i;
    // Centred by character count at 6 pixels each. A full line of 69 in the 478-pixel view starts
    // at (478 - 414) / 2 = 32, the left edge of the box.
    Text(target, line, RoundHalfEven((v.SizeX - 6 * static_cast<double>(line.size())) / 2), RoundHalfEven(y));
  }
}

// [SECTION] Debug overlay

namespace {

void DebugTrack(Image& target, const Control& g, const Track& t, std::string& l) {
  Text(target, Build(l, "Track........:", t.Name, " ", Km(t.Total), " Meter"), 0, 80);
  Text(target, Build(l, "Coor X=", Km(t.X), " Y=", Km(t.Y), " Z=", Km(t.Z), " <=", t.Angle), 0, 88);
  Text(target,
       Build(l, "Track size", g.Ctrl != 0 ? g.Ctrl : 1, " X:", FloorK(t.MinX), "-", FloorK(t.MaxX), " Y:",
             FloorK(t.MinY), "-", FloorK(t.MaxY)),
       0, 96);
  Text(target, Build(l, "Track build..:", t.Desc), 0, 104);
}

// Positions are cut to whole metres, while length and distance keep their decimals.
void DebugSegment(Image& target, const TrackSegment& s, std::string& l) {
  Text(target, "Current track segment", 0, 112);
  Text(target,
       Build(l, "Tr.", s.Index, " N=", s.Symbol, " X=", FloorK(s.X), " Y=", FloorK(s.Y), " L=", Km(s.Length), " <=",
             s.Angle),
       0, 120);
  Text(target, Build(l, "Distance=", Km(s.Distance), " SigF=", s.SigF, " SigR=", s.SigR), 0, 128);
  Text(target, s.Turnout ? "Turn=-1" : "Turn=0", 0, 136);
}

void DebugTrainList(Image& target, const World& w, const Control& g, const View& v, std::string& l) {
  for (int t = 1; t <= 10; ++t) {
    const Train* tr = w.Trains[t].get();
    if (!tr) continue;
    Build(l, t == g.Ctrl ? "* " : "- ", t == v.Cam ? "w " : "- ");
    Append(l, "T:", t, " Sp=", Short{int64_t{tr->Speed} * 2 / 10.0});
    Append(l, CountVisiblePoints(w, v, t) > 0 ? " */" : " ./");
    const Track* track = tr->Seg ? tr->Seg->Track : nullptr;
    // Tests the track's bounding box, not its line, so the mark can be set while no part of the
    // track is in view.
    const bool boxSeen = track && BoxVisible(v, track->MinX, track->MinY, track->MaxX, track->MaxY);
    Append(l, boxSeen ? "* " : ". ");
    // The row follows the slot number, so an empty slot leaves a gap and the other trains keep
    // their places. Slot 1 lands at 152, just below the item line at 144.
    Text(target, l, 0, 144 + 8 * t);
  }
}

void KeyText(std::string& l, const std::string& cmd) {
  // A leading 0xFF byte marks a function key, with its code in the next byte. The cast matters:
  // where char is signed, the byte would compare as -1 and never match.
  if (cmd.empty() || static_cast<unsigned char>(cmd[0]) != 0xFF) {
    Build(l, "Key=", cmd);
  } else if (cmd.size() < 2) {
    Build(l, "FnKey=");
  } else {
    // Shows the code both as a character and as a number: 0xFF followed by 'H' gives "FnKey=H72".
    Build(l, "FnKey=", std::string_view(cmd).substr(1, 1), int32_t{static_cast<unsigned char>(cmd[1])});
  }
}

}  // namespace

// Each block has fixed rows: mouse 64 to 72, track 80 to 104, segment 112 to 136, item 144, trains
// from 152. A block without a subject is left out and the others do not move.
void DrawDebugOverlay(Image& target, const World& w, const Control& g, const View& v, HudText& text) {
  std::string& l = text.Line;
  DrawBox(target, -v.MarginX, -v.MarginY, v.MarginX + v.SizeX, v.MarginY + v.SizeY, 0x808080);
  const WorldPoint m = ScreenToWorld(v, g.MouseX, g.MouseY);
  Text(target, Build(l, "Mouse: X=", Short{m.X / 1000.0}, "/", Short{m.Y / 1000.0}), 0, 64);
  Build(l, "...... X=", g.MouseX, " Y=", g.MouseY, " W=", g.Wheel, " B=", g.Buttons);
  // Counts as a drag once the button is held for more than a quarter of a second's frames: at 40
  // frames per second, from the 11th.
  if (g.HoldFrames > g.Fps / 4) Append(l, " *DRAG*");
  Text(target, l, 0, 72);

  const double cx = v.SizeX / 2.0, cy = v.SizeY / 2.0;
  constexpr uint32_t kCross = 0xA0A000;
  // Four short strokes from 10 to 5 pixels off the centre, so the middle of the view stays
  // uncovered.
  DrawLine(target, cx, cy - 10, cx, cy - 5, kCross);
  DrawLine(target, cx, cy + 10, cx, cy + 5, kCross);
  DrawLine(target, cx - 10, cy, cx - 5, cy, kCross);
  DrawLine(target, cx + 10, cy, cx + 5, cy, kCross);

  if (const Track* t = SlotAt(w.Tracks, g.SelTrack)) DebugTrack(target, g, *t, l);
  // A train can be without a segment, and DebugSegment takes a reference, so both are tested here.
  if (const Train* t = SlotAt(w.Trains, g.Ctrl); t && t->Seg) DebugSegment(target, *t->Seg, l);
  if (SlotAt(w.Items, g.SelItem)) Text(target, Build(l, "Item........:", g.SelItem), 0, 144);
  DebugTrainList(target, w, g, v, l);
  KeyText(l, g.Cmd);
  Text(target, l, RoundHalfEven(v.SizeX / 2.0), 8);
}

}  // namespace velmora
