/*
 * Runs the start-up command script: each command name stands alone on a line, and its arguments
 * follow one per line in a fixed order. RunIniScript opens the script and feeds lines to RunLine,
 * which finds the command in a table and calls its handler. The handlers share one IniRun, through
 * which they read arguments, echo the command, and change the world or control settings. Its error
 * count steers the flow: once it is nonzero, reads return empty values, handlers return early and
 * the loop ends. Changes made by earlier commands stay.
 */
#include "io/ini_script.h"

#include <algorithm>
#include <new>
#include <string>

#include "io/line_reader.h"
#include "render/maps.h"

namespace velmora {

namespace {

using std::to_string;

// One run of the script: the reader, the console and the error count.
struct IniRun {
  World& w;
  Control& g;
  Ui& ui;
  LineReader in;
  int errors = 0;

  // Reads a number argument; a malformed one is reported and counted (the value is 0).
  int32_t Number() {
    // After an error no further line is consumed, so one mistake gives one message. The 0 is a
    // filler; handlers test errors before using any argument.
    if (errors) return 0;
    NumberParse n = in.ReadNumberLine();
    // Tested before the value, because a cut line of digits could still parse as a number.
    if (Overlong()) return 0;
    if (n.Value) return *n.Value;
    ReportBadNumber(ui, in.LineNumber(), n.Shown);
    ++errors;
    return 0;
  }
  std::string Text() {
    if (errors) return std::string();
    std::string line = in.ReadTextLine();
    return Overlong() ? std::string() : line;
  }

  void Fail(const std::string& detail) {
    ui.ConsolePrint("*** Error");
    ui.ConsolePrint("*** " + detail);
    ++errors;
  }
  // A line cut at the reader's limit is an error of the script.
  bool Overlong() {
    if (in.OverlongLine() == 0) return false;
    Fail("line " + to_string(in.OverlongLine()) + " is longer than " +
         to_string(LineReader::kMaxLineLength) + " characters");
    return true;
  }
  void OverBudget(const std::string& bitmap) {
    // Four bytes per pixel, then a shift from bytes to whole MiB: 1048576 pixels give 4.
    Fail("can't load " + bitmap + ": map bitmaps would pass their memory budget of " +
         to_string(w.Budget.MaxBitmapPixels * 4 >> 20) + " MiB");
  }
  // Bitmap and map slots index fixed tables: refuse anything outside them.
  bool SlotOk(int32_t slot) {
    if (slot >= 0 && slot <= kMaxMapSlot) return true;
    Fail("invalid slot " + to_string(slot) + " (0.." + to_string(kMaxMapSlot) + ") in line " +
         to_string(in.LineNumber()));
    return false;
  }
};

void LoadBmpCommand(IniRun& r) {
  int32_t slot = r.Number();
  std::string file = r.Text();
  if (r.errors) return;
  // A NUL would cut the name the system opens: show it, and refuse the name.
  const bool hasNul = file.find('\0') != std::string::npos;
  std::string shown;
  for (char c : file) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  r.ui.ConsolePrint("Exec LoadBmp(" + to_string(slot) + "," + shown + ")");
  if (!r.SlotOk(slot)) return;
  if (hasNul) return r.Fail("can't load " + shown + ": the file name holds a NUL byte");
  int result = LoadBmp(r.w, r.g.DataDir, slot, file);
  if (result == kBitmapOverBudget) r.OverBudget(file);
  else if (result != 0) r.Fail("can't load " + file);
}

void ColorBmpCommand(IniRun& r) {
  int32_t slot = r.Number();
  std::string name = r.Text();
  int32_t width = r.Number(), height = r.Number();
  int32_t c[4];
  // Hex input saturates at 2147483647, so a colour with the top bit set is written as a negative
  // decimal: -1 becomes 4294967295 in the casts below.
  for (int32_t& color : c) color = r.Number();
  if (r.errors) return;
  std::string line = "Exec ColorBmp(" + to_string(slot) + "," + name + "," + to_string(width) +
                     "," + to_string(height);
  for (int32_t color : c) line.append(",").append(to_string(color));
  r.ui.ConsolePrint(line + ")");
  if (!r.SlotOk(slot)) return;
  if (ColorBmp(r.w, slot, name, width, height, static_cast<uint32_t>(c[0]),
               static_cast<uint32_t>(c[1]), static_cast<uint32_t>(c[2]),
               static_cast<uint32_t>(c[3])) == kBitmapOverBudget)
    r.OverBudget(name);
}

void NewMapCommand(IniRun& r) {
  int32_t mapSlot = r.Number();
  std::string text = r.Text();
  int32_t a[6];  // bitmap slot, x0, y0, res, min scale, max scale
  for (int32_t& value : a) value = r.Number();
  if (r.errors) return;
  std::string line = "Exec NewMap(" + to_string(mapSlot) + "," + text;
  for (int32_t value : a) line.append(",").append(to_string(value));
  r.ui.ConsolePrint(line + ")");
  // Both numbers are table indexes, the map's own slot and the bitmap it shows, so both are
  // checked before NewMap.
  if (!r.SlotOk(mapSlot) || !r.SlotOk(a[0])) return;
  if (a[3] == 0) {  // millimetres per bitmap pixel: a divisor; a negative one mirrors
    r.Fail("invalid map resolution 0 in line " + to_string(r.in.LineNumber()));
    return;
  }
  NewMap(r.w, mapSlot, a[0], a[1], a[2], a[3], a[4], a[5]);
}

void BitmapTimeCommand(IniRun& r) {
  int32_t ms = r.Number();
  if (r.errors) return;
  r.ui.ConsolePrint("Set Bitmap time limit(" + to_string(ms) + ")");
  r.g.BitmapTime = ms;
}

void ZoomLimitCommand(IniRun& r) {
  int32_t a = r.Number(), b = r.Number();
  if (r.errors) return;
  a = std::clamp(a, 10, 10000);
  b = std::clamp(b, 1000, 1000000);
  // The two clamp ranges overlap, so the limits can still be reversed: 5000 and 2000 both pass,
  // then b becomes 50000. The largest result, 100000, stays within b's range.
  if (b < a) b = a * 10;
  r.ui.ConsolePrint("Set zoom limit(" + to_string(a) + "," + to_string(b) + ")");
  r.g.ZoomMin = a;
  r.g.ZoomMax = b;
}

void GroundColorCommand(IniRun& r) {
  int32_t color = r.Number();
  if (r.errors) return;
  r.ui.ConsolePrint("Set GroundColor(" + to_string(color) + ")");
  r.g.GroundColor = static_cast<uint32_t>(color);
}

struct IniCommand {
  const char* name;
  void (*run)(IniRun&);
};
// Names must be lower case here, because RunLine compares them with the lower-cased line.
constexpr IniCommand kCommands[] = {
    {"loadbmp", LoadBmpCommand},       {"colorbmp", ColorBmpCommand},
    {"newmap", NewMapCommand},         {"bitmaptime", BitmapTimeCommand},
    {"zoomlimit", ZoomLimitCommand},   {"groundcolor", GroundColorCommand},
};

void RunLine(IniRun& r, const std::string& line) {
  std::string key = LowerCase(line);
  for (const IniCommand& command : kCommands) {
    // The whole line must match, so "loadbmp 3" counts as an unknown command.
    if (key != command.name) continue;
    r.ui.ConsolePrint("processing line " + to_string(r.in.LineNumber()) + ": " + line);
    command.run(r);
    return;
  }
  // Blank and # lines are skipped only between commands; inside one they would be read as
  // arguments. An overlong line also arrives here as "", with its error already counted.
  if (line.empty() || line[0] == '#') return;
  r.ui.ConsolePrint("Error in trainini.txt, line " + to_string(r.in.LineNumber()));
  r.ui.ConsolePrint(" " + line);
  ++r.errors;
}

}  // namespace

IniResult RunIniScript(World& w, Control& g, View& /*mainView*/, Ui& ui) {
  IniRun r{w, g, ui, {}, 0};
  std::string path = g.DataDir + "trainini.txt";
  if (!r.in.Open(path)) {
    for (const char* line : {"", "Error: can't open ini file"}) ui.ConsolePrint(line);
    ui.ConsolePrint(path);
    for (const char* line : {"", "Proceed with default values", " <press Enter>"})
      ui.ConsolePrint(line);
    // Waits so the message can be read before the console is cleared.
    ui.WaitKey();
    ui.ConsoleClear();
    return IniResult::Ok;
  }
  try {
    while (!r.in.AtEnd() && r.errors == 0) RunLine(r, r.Text());
  } catch (const std::bad_alloc&) {
    r.Fail("out of memory in line " + to_string(r.in.LineNumber()));
  }
  r.in.Close();
  if (r.errors == 0) return IniResult::Ok;
  ui.WaitKey();
  return IniResult::Fatal;
}

}  // namespace velmora
