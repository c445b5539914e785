// [SECTION] Writing: number, colour and name lines, banners, the five record kinds
// [SECTION] Reading: one DataLoad per call, one function per record keyword
#include "io/data_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "io/line_reader.h"
#include "io/safe_file.h"
#include "world/editing.h"
#include "world/slots.h"
#include "world/track_language.h"
#include "world/turnouts.h"

namespace velmora {

namespace {

using std::to_string;

constexpr const char* kVersion = "0.34";
constexpr const char* kSeparator = "####################################";
constexpr size_t kDescriptionPiece = 32;
constexpr uint32_t kColorMask = 0xFFFFFF;
// A loaded track whose expanded description is longer than this is refused (memory).
constexpr int64_t kMaxExpandedDescription = 200000;

// [SECTION] Writing

// Appends in place: a save or an undo snapshot of a large world writes tens of thousands
// of lines, so no line builds temporary strings. With a file set, `text` is a buffer
// written out whenever it fills, so a save holds a few kilobytes of its text at a time.
struct Writer {
  static constexpr size_t kBuffer = 64 * 1024;
  std::string text;
  std::FILE* file = nullptr;
  bool ok = true;  // every buffer written so far went into the file whole

  void Line(std::string_view line) {
    text.append(line);
    text.append("\r\n");
    if (file && text.size() >= kBuffer) Flush();
  }
  bool Flush() {
    if (file && !text.empty()) {
      ok = ok && std::fwrite(text.data(), 1, text.size(), file) == text.size();
      text.clear();
    }
    return ok;
  }
  void Number(int64_t value, std::string_view comment) {
    char digits[24];
    const size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    text.append("  ");
    text.append(digits, n);
    if (n < 12) text.append(12 - n, ' ');
    text.append("# ");
    Line(comment);
  }
  // A colour holds 24 bits: always six digits.
  void Color(int32_t value, std::string_view comment) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(value) & kColorMask);
    text.append("  0x");
    text.append(hex);
    text.append("    # ");
    Line(comment);
  }
  void Name(std::string_view name) {
    text.append("  ");
    Line(name);
  }
  void Banner(std::string_view title) {
    for (std::string_view line : {std::string_view(kSeparator), std::string_view("#")}) Line(line);
    text.append("# ");
    Line(title);
    for (std::string_view line : {std::string_view("#"), std::string_view(kSeparator)}) Line(line);
  }
};

std::string ModelName(const World& w, int32_t model) {
  if (model < 0 || model > kMaxModelSlot || !w.Models[model]) return "";
  return w.Models[model]->Name;
}

// A record read with a model name no model had keeps that name: it is written back as
// it was read, not as the name of the model drawn in its place.
template <typename Record>
std::string RecordModelName(const World& w, const Record& r) {
  return r.UnknownModel.empty() ? ModelName(w, r.Model) : r.UnknownModel;
}

std::string TrackName(const TrackSegment* seg) {
  return seg && seg->Track ? seg->Track->Name : std::string();
}

// The link Last would have with every turnout straight: a switched turnout on the last
// segment must not hide that the track is closed.
const TrackSegment* StraightNext(const TrackSegment& seg) {
  const Turnout* t = seg.Turnout;
  if (!t) return seg.Next;
  if (t->SegA == &seg) return t->NextA;
  if (t->SegB == &seg) return t->NextB;
  return seg.Next;
}

// Symbols with their signal groups in build order, and "c" for a closed track. A bare
// "s" without signals is written "s(,)": read back alone it would get "stop" signals.
std::string TrackDescription(const Track& track) {
  std::string desc;
  size_t left = track.Segments.size();  // bounds the walk even on damaged links
  for (const TrackSegment* s = track.First; s && left > 0; s = s->BuildNext, --left) {
    desc.append(std::string_view(s->Symbol));
    if (!s->SigF.empty() || !s->SigR.empty() || s->Symbol == "s")
      desc.append("(").append(s->SigF.str()).append(",").append(s->SigR.str()).append(")");
    if (s == track.Last) break;
  }
  if (track.First && track.Last && StraightNext(*track.Last) == track.First) desc += "c";
  return desc;
}

// Where a description line may end: the reader trims every line, so no line may begin
// or end with a space, and a line reading "trackend" would end the description early.
bool GoodPiece(std::string_view desc, size_t pos, size_t end) {
  if (desc[end - 1] == ' ' || (end < desc.size() && desc[end] == ' ')) return false;
  constexpr std::string_view kEnd = "trackend";
  if (end - pos != kEnd.size()) return true;
  for (size_t i = 0; i < kEnd.size(); ++i)
    if ((desc[pos + i] | 0x20) != kEnd[i]) return true;
  return false;
}

// The description in lines of at most 32 characters where possible, split only where
// nothing is lost on reading; a piece with no such split point is written longer. At
// least one line, so an empty description is one line of two spaces.
void WriteDescription(Writer& out, std::string_view desc) {
  size_t pos = 0;
  do {
    size_t end = std::min(pos + kDescriptionPiece, desc.size());
    while (end > pos + 1 && !GoodPiece(desc, pos, end)) --end;
    while (end < desc.size() && !GoodPiece(desc, pos, end)) ++end;
    out.Name(desc.substr(pos, end - pos));
    pos = end;
  } while (pos < desc.size());
}

// The place of a segment along its track: 1 for First, counting along BuildNext. Equal
// to Index until the editor deletes a segment; the reader counts places.
int32_t SegmentPlace(const TrackSegment* seg) {
  if (!seg || !seg->Track) return 0;
  const Track& track = *seg->Track;
  int32_t place = 1;
  size_t left = track.Segments.size();
  for (const TrackSegment* s = track.First; s && left > 0; s = s->BuildNext, --left, ++place)
    if (s == seg) return place;
  return 0;
}

void WriteTrack(Writer& out, const Track& track, int slot) {
  out.Line("# Track " + to_string(slot) + ": " + track.Name);
  out.Line("track");
  out.Name(track.Name);
  out.Number(track.X, "X");
  out.Number(track.Y, "Y");
  out.Number(track.Z, "Z");
  out.Number(track.Angle, "Angle (0-511)");
  WriteDescription(out, TrackDescription(track));
  out.Line("trackend");
  out.Line("");
}

void WriteTurnout(Writer& out, const Turnout& t, int slot) {
  out.Line("# Turnout " + to_string(slot));
  out.Line("Turnout");
  out.Name(TrackName(t.SegA));
  out.Number(SegmentPlace(t.SegA), "Track Segment");
  out.Name(TrackName(t.SegB));
  out.Number(SegmentPlace(t.SegB), "Track Segment");
  out.Number(t.State, "Turn State");
  out.Line("");
}

void WriteTrain(Writer& out, const World& w, const Train& t, int slot) {
  out.Line("# Train " + to_string(slot));
  out.Line("Train");
  out.Name(RecordModelName(w, t));
  out.Name(TrackName(t.Seg));
  out.Number(t.Size, "Size");
  out.Number(SegmentPlace(t.Seg), "Track Segment");
  out.Number(t.Position, "Position");
  out.Number(t.Speed, "Speed");
  // Written signed so every bit pattern reads back as stored.
  out.Number(static_cast<int32_t>(t.Control), "Control");
  out.Line("");
}

void WriteItem(Writer& out, const World& w, const Item& item, int slot) {
  out.Line("# Item " + to_string(slot));
  out.Line("place");
  out.Name(RecordModelName(w, item));
  out.Number(item.AX, "AX");
  out.Number(item.AY, "AY");
  out.Number(item.AZ, "AZ");
  out.Number(item.BX, "BX");
  out.Number(item.BY, "BY");
  out.Number(item.BZ, "BZ");
  out.Color(item.Color, "Color");
  out.Number(item.ScaleType, "ScaleType");
  out.Line("");
}

void WriteView(Writer& out, const Control& g, const View& v) {
  out.Line("view");
  out.Number(v.Cam, "Cam");
  out.Number(v.MapActive, "MapActive");
  out.Number(v.LandMapActive, "LandMapActive");
  out.Number(v.Debug, "Debug");
  out.Number(v.GridOn, "GridOn");
  out.Number(v.Scale, "Scale");
  out.Number(v.OffX, "OffX");
  out.Number(v.OffY, "OffY");
  out.Number(g.Ctrl, "Ctrl");
  out.Number(g.HelpMan, "HelpMan");
  out.Number(g.OhdFps, "OhdFps");
}

void WriteHeader(Writer& out) {
  out.Banner("velmora data file");
  out.Line("");
  for (const char* line : {kSeparator, "#", "# tracks", "#", "# angle:",
                           "#   0 = east,  128 = south", "# 256 = west,  384 = north", "#",
                           kSeparator, ""})
    out.Line(line);
  out.Line("version");
  out.Line(std::string("  ") + kVersion);
  out.Line("");
}

// [SECTION] Reading

// The low 24 bits of a colour line's number: hexadecimal digits are taken modulo 2^24
// (the number reader saturates long ones), decimal values are masked.
int32_t LowColorBits(const std::string& line, int32_t value) {
  std::string text;
  for (char c : line)
    if (c != '_') text += c;
  if (!text.starts_with("0x")) return static_cast<int32_t>(static_cast<uint32_t>(value) & kColorMask);
  uint32_t bits = 0;
  for (size_t i = 2; i < text.size() && HexDigit(text[i]) >= 0; ++i)
    bits = ((bits << 4) | static_cast<uint32_t>(HexDigit(text[i]))) & kColorMask;
  return static_cast<int32_t>(bits);
}

struct DataLoad {
  World& w;
  const Log& log;
  Control& g;
  View& v;
  Ui& ui;
  std::string name;
  std::string path;
  LineReader in;
  std::string record;  // keyword of the record being read
  bool stop = false;   // an error was counted: no further record is read
  bool statusSet = false;  // an error of this load is on the status line
  LoadSummary counts;  // what was added, dropped and said
  int records = 0;     // record keywords found
  int recordLine = 0;  // line of the record's keyword
  int fileSlot = 0;    // the slot the record's "# Train 7" comment line names, 0 none
  std::vector<std::pair<int, int>> trainSlots;  // file slot -> slot taken, per train

  void Status(const std::string& text) {
    SetStatus(g, text);
    statusSet = true;
  }
  // Listed for callers without a log, with the line of the record's keyword.
  // A hostile file of millions of bad records costs a count, not a list.
  void Problem(const std::string& text, int line = 0) {
    if (counts.Problems.size() < LoadSummary::kListedProblems)
      counts.Problems.push_back("line " + to_string(line ? line : recordLine) + ": " + text);
    else
      ++counts.ProblemsNotListed;
  }
  // A record not added: logged as `logText`, counted and listed as `why`.
  void Drop(const std::string& logText, const std::string& why) {
    ++counts.Dropped;
    log.Line(logText);
    Problem(why);
  }
  // An error that ends the load: logged with its line number, shown on the status line.
  void Stop(const std::string& text) {
    log.Line("  " + text + " (line " + to_string(in.LineNumber()) + ")");
    Problem(text, in.LineNumber());
    Status(text);
    stop = true;
  }
  // The file ended where the record needs another line.
  void EndsInsideRecord() { Stop("Error while loading - File ends inside a " + record + " record"); }
  // A line was cut at the reader's limit: its record cannot be trusted.
  bool Overlong() {
    if (in.OverlongLine() == 0) return false;
    if (!stop)
      Stop("Error while loading - line " + to_string(in.OverlongLine()) + " is longer than " +
           to_string(LineReader::kMaxLineLength) + " characters");
    return true;
  }
  // True when the record's next line can be read; at the end of the file the load stops.
  bool MoreLines() {
    if (stop || Overlong()) return false;
    if (!in.AtEnd()) return true;
    EndsInsideRecord();
    return false;
  }
  std::string Text() { return MoreLines() ? in.ReadTextLine() : std::string(); }
  // A malformed number shows its message, waits for a key and stops this load.
  int32_t Checked(const NumberParse& n) {
    if (n.Value) return *n.Value;
    ui.ConsoleClear();
    ReportBadNumber(ui, in.LineNumber(), n.Shown);
    ui.WaitKey();
    ui.ConsoleClear();
    stop = true;
    return 0;
  }
  int32_t Number() { return MoreLines() ? Checked(in.ReadNumberLine()) : 0; }
  // A colour line: the low 24 bits of its value, however many digits it has.
  int32_t Color() {
    if (!MoreLines()) return 0;
    const std::string line = in.ReadTextLine();
    const int32_t value = Checked(ParseNumberLine(line));
    return stop ? 0 : LowColorBits(line, value);
  }
  void SettingsError(const std::string& detail) {
    log.Line("");
    log.Line("Error on Loading Global Settings");
    log.Line(detail);
    log.Line(" - Check File " + path);
  }
};

// A record read into `slot` moves to the slot its comment line names when that slot is
// free (and below `last`), so a file loaded into an empty world gives every record its
// slot back: the view's Cam and Ctrl and the undo history name records by slot. Records
// keep their addresses. Returns the slot the record ends in.
template <typename T, size_t N>
int KeepFileSlot(const DataLoad& d, SlotTable<T, N>& table, int slot, int last) {
  const int want = d.fileSlot;
  if (want < 1 || want > last || want == slot || table[static_cast<size_t>(want)] ||
      slot < 1 || slot >= static_cast<int>(N) || !table[static_cast<size_t>(slot)])
    return slot;
  table[static_cast<size_t>(want)] = std::move(table[static_cast<size_t>(slot)]);
  return want;
}

void LoadVersion(DataLoad& d) {
  std::string version = d.Text();
  if (!d.stop && version != kVersion) d.ui.MessageWait("Incompatible File Version " + Printable(version));
}

// A signal text holding ",", "(" or ")" could not be written back as it stands: the
// group it is written in would end early and read back as something else. A load drops
// those characters, one log line for every text changed, so a loaded world saves what
// it holds.
void DropGroupCharacters(DataLoad& d, Track& track) {
  for (const auto& seg : track.Segments) {
    for (SignalString* text : {&seg->SigF, &seg->SigR}) {
      if (text->str().find_first_of(",()") == std::string::npos) continue;
      std::string kept;
      for (char c : text->str())
        if (c != ',' && c != '(' && c != ')') kept += c;
      d.log.Line("Load Track [" + track.Name + "] segment " + to_string(seg->Index) +
                 (text == &seg->SigF ? ": forward" : ": reverse") + " signal \"" + text->str() +
                 "\" loaded as \"" + kept + "\" (\",\", \"(\" and \")\" are not kept)");
      *text = kept;
    }
  }
}

// Lines up to "trackend"; false (and the load stopped) when the file ends first.
bool ReadDescription(DataLoad& d, std::string& desc) {
  while (d.MoreLines()) {
    std::string line = d.in.ReadTextLine();
    if (LowerCase(line) == "trackend") return true;
    desc += line;
  }
  return false;
}

void LoadTrack(DataLoad& d) {
  std::string name = d.Text();
  if (d.stop) return;
  d.ui.MessageShow("Load Track " + name);
  d.log.Line("");
  d.log.Line("Load Track [" + name + "]");
  int32_t x = d.Number(), y = d.Number(), z = d.Number(), angle = d.Number();
  std::string desc;
  if (!ReadDescription(d, desc)) return;
  if (FindTrack(d.w, name) != 0) {
    const std::string error = "Error while loading - Track with same name exist: " + Printable(name);
    d.Drop("Load Track [" + name + "] - a track with this name exists, load stopped.", error);
    d.Status(error);
    d.stop = true;
    return;
  }
  int slot = LowestEmptySlot(d.w.Tracks, 1, kMaxSlot);
  if (slot == 0) {
    d.Drop("Load Track [" + name + "] - no free track slot, not built.",
           "Track " + Printable(name) + " dropped: no free track slot");
    return;
  }
  // Measured before it is built: a few lines of "f9*99" would expand to gigabytes.
  const int64_t expanded = ExpandedLength(desc);
  if (expanded > kMaxExpandedDescription) {
    d.Drop("Load Track [" + name + "] - description too long (" + to_string(expanded) +
               " characters expanded), not built.",
           "Track " + Printable(name) + " dropped: description too long");
    return;
  }
  std::unique_ptr<Track> track = BuildTrack(d.log, name, desc, x, y, z, WrapAngle(angle));
  const int64_t segments = SegmentCount(d.w) + static_cast<int64_t>(track->Segments.size());
  if (segments > d.w.Budget.MaxSegments) {
    ++d.counts.Dropped;
    d.Stop("Error while loading - Track " + Printable(name) + " passes the memory budget of " +
           to_string(d.w.Budget.MaxSegments) + " segments");
    return;
  }
  DropGroupCharacters(d, *track);
  d.w.Tracks[slot] = std::move(track);
  ++d.counts.Tracks;
  KeepFileSlot(d, d.w.Tracks, slot, kMaxSlot);
  d.log.Line("Load Track [" + name + "] done.");
}

// The segment `number` (1-based) counted along BuildNext, stopping at Last; null for a
// track without segments.
TrackSegment* SegmentByNumber(Track& track, int32_t number) {
  TrackSegment* seg = track.First;
  for (int64_t i = 1; seg && i < number && seg != track.Last && seg->BuildNext; ++i)
    seg = seg->BuildNext;
  return seg;
}

int32_t SegmentOffset(const Track& track, int32_t number) {
  int64_t offset = static_cast<int64_t>(number) - 1;
  return static_cast<int32_t>(std::clamp<int64_t>(offset, 0, track.Segments.size()));
}

void PlaceLoadedTurnout(DataLoad& d, int a, int32_t sa, int b, int32_t sb, int32_t state) {
  Track& ta = *d.w.Tracks[a];
  Track& tb = *d.w.Tracks[b];
  TrackSegment* segA = SegmentByNumber(ta, sa);
  TrackSegment* segB = SegmentByNumber(tb, sb);
  // A turnout needs a following segment on both sides to switch.
  if (!segA || !segB || !segA->Next || !segB->Next) {
    d.Drop("  Turnout dropped: segment without a following segment",
           "Turnout dropped: segment without a following segment");
    return;
  }
  int slot = PlaceTurnout(d.w, d.log, ta, SegmentOffset(ta, sa), tb, SegmentOffset(tb, sb));
  if (slot < 1 || slot > kMaxSlot || !d.w.Turnouts[slot]) {
    ++d.counts.Dropped;  // PlaceTurnout logged why
    d.Problem("Turnout dropped: it can't be placed there (see the log)");
    return;
  }
  ++d.counts.Turnouts;
  if (state == 2) SwitchTurnout(*d.w.Turnouts[slot]);
  KeepFileSlot(d, d.w.Turnouts, slot, kMaxSlot);
}

void LoadTurnout(DataLoad& d) {
  d.ui.MessageShow("Add Turnout");
  std::string nameA = d.Text();
  int32_t sa = d.Number();
  std::string nameB = d.Text();
  int32_t sb = d.Number();
  int32_t state = d.Number();
  if (d.stop) return;
  int a = FindTrack(d.w, nameA), b = FindTrack(d.w, nameB);
  if (a >= 1 && b >= 1) {
    PlaceLoadedTurnout(d, a, sa, b, sb, state);
  } else {
    d.Drop("  Turnout dropped: unknown track", "Turnout dropped: unknown track");
  }
  d.log.Line("Load Turnout [" + nameA + ", " + to_string(a) + ", " + to_string(sa) + ", " +
             nameB + ", " + to_string(b) + ", " + to_string(sb) + "] done.");
}

// A train or item whose model no model has is kept: drawn as model 1 and saved under the
// name it was read with, so nothing of the file is lost. Logged, counted and listed.
template <typename Record>
void KeepUnknownModel(DataLoad& d, Record& r, const char* kind, const std::string& modelName) {
  r.UnknownModel = modelName;
  ++d.counts.UnknownModels;
  const std::string shown = ModelName(d.w, 1).empty() ? "nothing" : ModelName(d.w, 1);
  d.log.Line("  " + std::string(kind) + " kept: unknown model [" + modelName + "], drawn as " + shown +
             ", saved with its own name");
  d.Problem(std::string(kind) + " kept: unknown model " + Printable(modelName) + ", drawn as " + Printable(shown));
}

// Why a train record cannot be placed, or "" when it can.
std::string TrainRefusal(const DataLoad& d, int track) {
  if (track >= 1 && d.w.Tracks[track]->Segments.size() < 2)
    return "track has fewer than two segments";
  return "";
}

void LoadTrain(DataLoad& d) {
  std::string modelName = d.Text();
  if (d.stop) return;
  d.ui.MessageShow("Load Train " + modelName);
  std::string trackName = d.Text();
  int32_t size = d.Number(), number = d.Number(), position = d.Number(), speed = d.Number();
  int32_t control = d.Number();
  if (d.stop) return;
  int track = FindTrack(d.w, trackName);
  const bool known = FindModel(d.w, modelName) != 0;
  const int model = known ? FindModel(d.w, modelName) : 1;
  // A size out of range is brought into it rather than losing the train.
  if (size < 0 || size > kMaxSlot) {
    const int32_t kept = std::clamp<int32_t>(size, 0, kMaxSlot);
    d.log.Line("Load Train [" + modelName + "] Size " + to_string(size) + " outside 0.." +
               to_string(kMaxSlot) + ", set to " + to_string(kept));
    size = kept;
  }
  std::string refusal = TrainRefusal(d, track);
  if (!refusal.empty()) {
    d.Drop("Load Train [" + modelName + "] dropped: " + refusal, "Train dropped: " + refusal);
  } else {
    int slot = NewTrain(d.w, d.log, track, speed, model, size, d.fileSlot);
    bool placed = slot >= 1 && slot <= kMaxSlot - 1 && d.w.Trains[slot];
    if (placed) {
      ++d.counts.Trains;
    } else {
      ++d.counts.Dropped;  // NewTrain logged why
      d.Problem("Train dropped: " + std::string(track == 0 ? "unknown track " + Printable(trackName)
                                                            : "no free train slot"));
    }
    if (placed && !known) KeepUnknownModel(d, *d.w.Trains[slot], "Train", modelName);
    if (placed && d.w.Trains[slot]->Seg) {
      Train& t = *d.w.Trains[slot];
      // The segment at that place; a number that names none puts it on the last one.
      Track& owner = *d.w.Tracks[track];
      t.Seg = number >= 1 ? SegmentByNumber(owner, number) : owner.Last;
      t.Position = position;
      t.Control = static_cast<uint32_t>(control);
      d.trainSlots.emplace_back(d.fileSlot, KeepFileSlot(d, d.w.Trains, slot, kMaxSlot - 1));
    }
  }
  d.log.Line("Load Train [" + modelName + "] done.");
}

void LoadItem(DataLoad& d) {
  std::string modelName = d.Text();
  if (d.stop) return;
  d.ui.MessageShow("Load Item " + modelName);
  int32_t f[8];  // AX, AY, AZ, BX, BY, BZ, Color, ScaleType
  for (int i = 0; i < 8; ++i) f[i] = i == 6 ? d.Color() : d.Number();
  if (d.stop) return;
  int slot = LowestEmptySlot(d.w.Items, 1, kMaxSlot);
  const int model = FindModel(d.w, modelName);
  if (slot >= 1 && slot < kMaxSlot) {
    CreateItem(d.w, d.log, slot, f[0], f[1], f[3], f[4], model != 0 ? model : 1, f[6], f[7]);
  }
  if (slot >= 1 && slot < kMaxSlot && d.w.Items[slot]) {
    ++d.counts.Items;
    if (model == 0) KeepUnknownModel(d, *d.w.Items[slot], "Item", modelName);
    KeepFileSlot(d, d.w.Items, slot, kMaxSlot - 1);
  } else {
    d.Drop("  Item dropped: no free item slot", "Item dropped: no free item slot");
  }
  d.log.Line("Load and placed Item [" + modelName + "] done.");
}

bool HoldsTrain(const World& w, int32_t slot) {
  return slot >= 1 && slot <= kMaxSlot && w.Trains[slot] != nullptr;
}

// The slot of the train a view record names: where the train of that file slot went,
// or the slot itself for a train not read by this load.
int32_t TrainSlot(const DataLoad& d, int32_t n) {
  for (const auto& [fileSlot, slot] : d.trainSlots)
    if (fileSlot == n && fileSlot != 0) return slot;
  return n;
}

void LoadView(DataLoad& d) {
  d.ui.MessageShow("Load Global View Setup");
  int32_t f[11];  // Cam, MapActive, LandMapActive, Debug, GridOn, Scale, OffX, OffY,
                  // Ctrl, HelpMan, OhdFps
  for (int32_t& value : f) value = d.Number();
  if (d.stop) return;
  d.counts.HasView = true;
  d.v.Cam = TrainSlot(d, f[0]);
  if (!HoldsTrain(d.w, d.v.Cam)) {
    d.v.Cam = 0;
    d.SettingsError(" - Invalid Index v.Cam");
  }
  d.v.MapActive = f[1];
  d.v.LandMapActive = f[2];
  d.v.Debug = f[3];
  d.v.GridOn = f[4];
  if (f[5] > 0)
    d.v.Scale = f[5];
  else
    d.SettingsError(" - Invalid Scale " + to_string(f[5]) + ", kept " + to_string(d.v.Scale));
  d.v.OffX = f[6];
  d.v.OffY = f[7];
  d.g.Ctrl = TrainSlot(d, f[8]);
  d.g.HelpMan = f[9];
  d.g.OhdFps = f[10];
  if (!HoldsTrain(d.w, d.g.Ctrl)) {
    d.g.Ctrl = 0;
    d.SettingsError(" - Invalid Index g.Ctrl");
  }
}

struct RecordKind {
  const char* keyword;
  void (*load)(DataLoad&);
};
constexpr RecordKind kRecords[] = {
    {"version", LoadVersion}, {"track", LoadTrack}, {"turnout", LoadTurnout},
    {"train", LoadTrain},     {"place", LoadItem},  {"view", LoadView},
};

// The slot a record comment names ("# Track 7: Name", "# Train 7", ...), 0 for any
// other line.
int CommentSlot(const std::string& line, const std::string& keyword) {
  static constexpr std::pair<const char*, const char*> kComments[] = {
      {"track", "# Track "}, {"turnout", "# Turnout "}, {"train", "# Train "}, {"place", "# Item "}};
  for (const auto& [kind, prefix] : kComments) {
    if (keyword != kind || !line.starts_with(prefix)) continue;
    int slot = 0;
    const char* digits = line.c_str() + std::string_view(prefix).size();
    std::from_chars(digits, line.c_str() + line.size(), slot);
    return slot;
  }
  return 0;
}

void LoadRecords(DataLoad& d) {
  std::string comment;  // the line before the record's keyword
  while (!d.stop && !d.in.AtEnd()) {
    std::string line = d.in.ReadTextLine();
    std::string key = LowerCase(line);
    if (d.Overlong()) break;
    for (const RecordKind& kind : kRecords) {
      if (key != kind.keyword) continue;
      d.record = kind.keyword;
      d.recordLine = d.in.LineNumber();
      ++d.records;
      d.fileSlot = CommentSlot(comment, kind.keyword);
      kind.load(d);
      break;
    }
    comment = std::move(line);
  }
}

template <typename WriteFn>
std::string Block(WriteFn write) {
  Writer out;
  out.text.reserve(512);  // most records fit: one allocation each
  write(out);
  return out.text;
}

}  // namespace

std::string TrackBlock(const Track& track, int slot) {
  return Block([&](Writer& out) { WriteTrack(out, track, slot); });
}
std::string TurnoutBlock(const Turnout& t, int slot) {
  return Block([&](Writer& out) { WriteTurnout(out, t, slot); });
}
std::string TrainBlock(const World& w, const Train& t, int slot) {
  return Block([&](Writer& out) { WriteTrain(out, w, t, slot); });
}
std::string ItemBlock(const World& w, const Item& item, int slot) {
  return Block([&](Writer& out) { WriteItem(out, w, item, slot); });
}

namespace {

void WriteWorld(Writer& out, const World& w, const Control& g, const View& v) {
  WriteHeader(out);
  for (int i = 0; i <= kMaxSlot; ++i)
    if (w.Tracks[i]) WriteTrack(out, *w.Tracks[i], i);
  out.Line("");
  out.Banner("Turnouts");
  out.Line("");
  for (int i = 0; i <= kMaxSlot; ++i)
    if (w.Turnouts[i]) WriteTurnout(out, *w.Turnouts[i], i);
  out.Line("");
  out.Banner("Trains");
  out.Line("");
  for (int i = 0; i <= kMaxSlot; ++i)
    if (w.Trains[i]) WriteTrain(out, w, *w.Trains[i], i);
  out.Line("");
  out.Line("");
  out.Banner("placed vector graphics objects");
  out.Line("");
  for (int i = 0; i <= kMaxSlot; ++i)
    if (w.Items[i]) WriteItem(out, w, *w.Items[i], i);
  out.Line("");
  out.Line("");
  out.Banner("global settings");
  out.Line("");
  WriteView(out, g, v);
}

}  // namespace

std::string DataFileText(const World& w, const Control& g, const View& v) {
  Writer out;
  WriteWorld(out, w, g, v);
  return std::move(out.text);
}

bool WriteDataFile(std::FILE* file, const World& w, const Control& g, const View& v) {
  Writer out;
  out.file = file;
  out.text.reserve(Writer::kBuffer + 1024);
  WriteWorld(out, w, g, v);
  return out.Flush();
}

bool SaveWithReport(Ui& ui, const std::string& path, const std::function<bool()>& save) {
  bool ok = false;
  try {
    ok = save();
  } catch (const std::bad_alloc&) {
    ui.ConsoleClear();
    ui.ConsolePrint("Error - out of memory while saving " + path);
    ui.WaitKey();
    ui.ConsoleClear();
    return false;
  }
  if (!ok) ReportSaveError(ui, path);
  return ok;
}

bool SaveDataFile(const World& w, const Control& g, const View& v, Ui& ui) {
  const std::string path = g.DataDir + "traindat.txt";
  return SaveWithReport(ui, path, [&] {
    return WriteFileSafely(path, [&](std::FILE* f) { return WriteDataFile(f, w, g, v); });
  });
}

namespace {

std::string Count(int n, const std::string& what) {
  return to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Records are added whole, so running out of memory keeps the world as it stands.
void ReadRecords(DataLoad& d) {
  try {
    LoadRecords(d);
  } catch (const std::bad_alloc&) {
    d.Stop("Error while loading - out of memory");
  }
  d.Overlong();
}

// Logs what the load added and, when records were dropped or kept with an unknown model
// without an error of their own on the status line, sums it up there.
void Summarize(DataLoad& d) {
  const LoadSummary& c = d.counts;
  std::string text = "Loaded: " + Count(c.Tracks, "track") + ", " + Count(c.Turnouts, "turnout") +
                     ", " + Count(c.Trains, "train") + ", " + Count(c.Items, "item");
  std::string said;
  if (c.Dropped > 0) said = Count(c.Dropped, "record") + " dropped";
  if (c.UnknownModels > 0)
    said += (said.empty() ? "" : ", ") + Count(c.UnknownModels, "record") + " with an unknown model";
  if (!said.empty()) text += " - " + said + ", see trainlog.txt";
  d.log.Line(text);
  if (!said.empty() && !d.statusSet) SetStatus(d.g, text);
  // A binary file, one without line ends or one of NUL bytes yields no record at all.
  if (d.records == 0 && !d.statusSet) {
    d.counts.Problems.push_back("no records found");
    d.log.Line("No records found in " + d.path);
    SetStatus(d.g, "Error while loading - no records found in " + d.name);
  }
}

}  // namespace

LoadSummary LoadDataFile(World& w, const Log& log, Control& g, View& v, Ui& ui,
                         const std::string& name) {
  DataLoad d{w, log, g, v, ui, name, g.DataDir + name, {}, {}, false, false, {}, 0, 0, 0, {}};
  log.Line("");
  log.Line("LoadDataFile (" + name + ")");
  if (!d.in.Open(d.path)) {
    ui.ConsoleClear();
    ui.ConsolePrint("Error - Can't open file " + d.path);
    ui.WaitKey();
    ui.ConsoleClear();
  } else {
    d.counts.Opened = true;
    ReadRecords(d);
    d.in.Close();
    Summarize(d);
  }
  d.counts.Stopped = d.stop;
  g.MarkSeg = nullptr;
  return d.counts;
}

LoadSummary LoadDataText(World& w, const Log& log, Control& g, View& v, Ui& ui, const std::string& text,
                         const std::string& name) {
  const std::string path = name.empty() ? "" : g.DataDir + name;
  DataLoad d{w, log, g, v, ui, name, path, {}, {}, false, false, {}, 0, 0, 0, {}};
  d.counts.Opened = d.in.OpenText(text);
  if (d.counts.Opened) ReadRecords(d);
  d.counts.Stopped = d.stop;
  g.MarkSeg = nullptr;
  return d.counts;
}

}  // namespace velmora
