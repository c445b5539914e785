#include "io/model_file.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "io/data_file.h"
#include "io/line_reader.h"
#include "io/safe_file.h"
#include "models/model_code.h"
#include "world/numeric.h"
#include "world/slots.h"

namespace velmora {

namespace {

constexpr const char* kSeparator = "####################################";
constexpr size_t kBytesPerLine = 16;
constexpr char kHex[] = "0123456789ABCDEF";

void AppendCodeLines(std::string& out, std::string_view code) {
  for (size_t pos = 0; pos < code.size(); pos += kBytesPerLine) {
    out += "  ";
    for (size_t i = pos; i < code.size() && i < pos + kBytesPerLine; ++i) {
      auto byte = static_cast<unsigned char>(code[i]);
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
    out += "\r\n";
  }
}

// One pair of characters read as a hex number: stops at the first non-digit, 0 if none.
char PairValue(const std::string& line, size_t at) {
  int value = 0;
  for (size_t i = at; i < at + 2 && i < line.size(); ++i) {
    int d = HexDigit(line[i]);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return static_cast<char>(value);
}

// Pairs from the start; an odd length rounds half to even: "7AF" gives 7A 0F, "7AF0F" 7A F0.
void AppendDecodedLine(std::string& code, const std::string& line) {
  int32_t pairs = RoundHalfEven(static_cast<double>(line.size()) / 2.0);
  for (int32_t i = 0; i < pairs; ++i) code += PairValue(line, 2 * static_cast<size_t>(i));
}

std::string Numbered(int lineNo, const std::string& text) {
  char number[16];
  std::snprintf(number, sizeof number, "%5d", lineNo);
  return std::string(number) + " " + text;
}

// The model named exactly `name` in the highest slot, 0 when none.
int FindModelHighest(const World& w, const std::string& name) {
  for (int i = kMaxModelSlot; i >= 0; --i)
    if (w.Models[i] && w.Models[i]->Name == name) return i;
  return 0;
}

int NewModelSlot(World& w) {
  const int slot = LowestEmptySlot(w.Models, 1, kMaxModelSlot);
  if (slot != 0) w.Models[slot] = std::make_unique<Model>();
  return slot;
}

// Code warnings: what a block's code does not say as its writer meant.

std::string HexByte(unsigned char byte) { return {kHex[byte >> 4], kHex[byte & 15]}; }

// A code line's own problem, "" when none: a character that is no hex digit (its pair
// reads as the digits before it), or an odd length (the pair rule reads the last digit
// alone or drops it).
std::string LineProblem(const std::string& line) {
  for (char c : line)
    if (HexDigit(c) < 0) return "\"" + Printable(std::string(1, c)) + "\" is not a hex digit";
  if (line.size() % 2 == 0) return "";
  const bool alone =
      2 * static_cast<size_t>(RoundHalfEven(static_cast<double>(line.size()) / 2.0)) > line.size();
  return "odd number of hex digits (" + std::to_string(line.size()) + "), the last one is " +
         (alone ? "read as a byte alone" : "dropped");
}

std::string FaultText(const CodeFault& f) {
  if (!f.CutShort) return "byte " + HexByte(f.Byte) + " is no instruction and is passed over";
  return "instruction " + HexByte(f.Byte) + " is cut short (" + std::to_string(f.Has) + " of its " +
         std::to_string(f.Needs) + " bytes), not drawn";
}

// The problems of one block: the first in file order with its line, and how many.
struct CodeCheck {
  // The first code byte of each line that adds bytes, and the line's number.
  std::vector<std::pair<size_t, int>> starts;
  int line = 0;
  std::string problem;
  size_t count = 0;

  void Note(int lineNo, const std::string& text, size_t problems = 1) {
    if (count == 0 || lineNo < line) line = lineNo, problem = text;
    count += problems;
  }
  // Before the line's bytes are appended to code of `size` bytes; `added` after.
  void Line(const std::string& text, int lineNo, size_t size, size_t added) {
    if (std::string p = LineProblem(text); !p.empty()) Note(lineNo, p);
    if (added > 0) starts.emplace_back(size, lineNo);
  }
  // The faults of the decoded code, placed on the lines their bytes came from.
  void Code(const std::string& code) {
    const CodeFaults faults = FindCodeFaults(code);
    if (faults.Count == 0) return;
    auto after =
        std::upper_bound(starts.begin(), starts.end(), faults.First.Offset,
                         [](size_t at, const std::pair<size_t, int>& s) { return at < s.first; });
    const int lineNo = after == starts.begin() ? 0 : std::prev(after)->second;
    Note(lineNo, FaultText(faults.First), faults.Count);
  }
  // "Model [Name] line 12: ..." once for the model, or "" when its code is sound.
  std::string Warning(const std::string& name) const {
    if (count == 0) return "";
    std::string text =
        "Model [" + Printable(name) + "] line " + std::to_string(line) + ": " + problem;
    if (count > 1)
      text += " (" + std::to_string(count - 1) + " more problem" + (count > 2 ? "s" : "") + ")";
    return text;
  }
};

// Reads the lines of a block up to "endmodel" or the end of the file into code (null
// skips them), noting in `check` what the lines hold that is not read as hex pairs.
// False when the code grew past `room` bytes: the rest is read and dropped.
bool ReadCodeLines(LineReader& in, std::string* code, int64_t room, CodeCheck& check) {
  bool fits = true;
  while (!in.AtEnd()) {
    std::string line = in.ReadTextLine();
    if (in.OverlongLine() || LowerCase(line) == "endmodel") break;
    if (!code || !fits) continue;
    const size_t before = code->size();
    AppendDecodedLine(*code, line);
    check.Line(line, in.LineNumber(), before, code->size() - before);
    if (static_cast<int64_t>(code->size()) > room) {
      fits = false;
      code->clear();
      code->shrink_to_fit();
    }
  }
  return fits;
}

// What one block said beside its progress lines.
struct BlockReport {
  std::string refusal;  // the budget message when the block passed it
  std::string warning;  // the model's code warning
};

// One block. The code is read whole before the model takes it, so a block that passes
// the budget (or runs out of memory) leaves the table as it was. A model whose code does
// not read as written is taken as it reads, and said once in the console and the log.
BlockReport LoadModelBlock(World& w, Ui& ui, const Log& log, LineReader& in,
                           const std::string& modelLine) {
  ui.ConsolePrint(Numbered(in.LineNumber(), modelLine));
  if (in.AtEnd()) return {};  // "model" as the last line: no name, nothing to add
  std::string name = in.ReadTextLine();
  ui.ConsolePrint(Numbered(in.LineNumber(), name));
  int slot = FindModelHighest(w, name);
  const bool isNew = slot == 0;
  bool takes = true;  // false: no slot for it, the block is read and dropped
  if (isNew) {
    ui.ConsolePrint("Model is new");
    takes = LowestEmptySlot(w.Models, 1, kMaxModelSlot) != 0;
    if (!takes) ui.ConsolePrint("No free model slot - model skipped");
  } else {
    ui.ConsolePrint("Model already exist (index=" + std::to_string(slot) + ")");
  }
  const int64_t held = isNew ? 0 : static_cast<int64_t>(w.Models[slot]->Code.size());
  std::string code;
  CodeCheck check;
  const bool fits = ReadCodeLines(in, takes ? &code : nullptr,
                                  kMaxModelCodeBytes - (ModelCodeBytes(w) - held), check);
  BlockReport report;
  if (!fits) {
    report.refusal = "Model " + Printable(name) + " passes the budget of " +
                     std::to_string(kMaxModelCodeBytes) + " bytes of model code - not loaded";
    ui.ConsolePrint(report.refusal);
  } else if (takes) {
    check.Code(code);
    report.warning = check.Warning(name);
    if (!report.warning.empty()) {
      ui.ConsolePrint(report.warning);
      log.Line(report.warning);
    }
    if (isNew) slot = NewModelSlot(w);
    if (slot != 0) {
      w.Models[slot]->Name = name;
      w.Models[slot]->Code = std::move(code);
    }
  }
  ui.ConsolePrint("");
  return report;
}

// The header, then one block for every model with code.
void AppendHeader(std::string& out) {
  for (const char* line : {kSeparator, "#", "# velmora vector model file", "#", kSeparator, ""})
    out.append(line).append("\r\n");
}
void AppendBlockStart(std::string& out, const Model& m) {
  out.append("\r\nmodel\r\n  ").append(m.Name).append("\r\n");
}
constexpr const char* kBlockEnd = "endmodel\r\n";

}  // namespace

std::vector<const Model*> TableModels(const World& w) {
  std::vector<const Model*> models;
  for (const auto& m : w.Models) models.push_back(m.get());
  return models;
}

std::string ModelFileText(const std::vector<const Model*>& models) {
  std::string out;
  AppendHeader(out);
  for (const Model* m : models) {
    if (!m || m->Code.empty()) continue;
    AppendBlockStart(out, *m);
    AppendCodeLines(out, m->Code);
    out += kBlockEnd;
  }
  return out;
}

bool WriteModelFile(std::FILE* file, const std::vector<const Model*>& models) {
  constexpr size_t kChunk = 256 * kBytesPerLine;  // code bytes per write: 256 lines
  std::string text;
  bool ok = true;
  auto write = [&] {
    ok = ok && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    text.clear();
  };
  AppendHeader(text);
  write();
  for (const Model* m : models) {
    if (!m || m->Code.empty()) continue;
    AppendBlockStart(text, *m);
    for (size_t pos = 0; pos < m->Code.size(); pos += kChunk) {
      AppendCodeLines(text, std::string_view(m->Code).substr(pos, kChunk));
      write();
    }
    text += kBlockEnd;
    write();
  }
  return ok;
}

bool SaveModelFile(const World& w, const Control& g, Ui& ui) {
  const std::string path = g.DataDir + "trainmod.txt";
  return SaveWithReport(ui, path, [&] {
    const std::vector<const Model*> models = TableModels(w);
    return WriteFileSafely(path, [&](std::FILE* f) { return WriteModelFile(f, models); });
  });
}

namespace {

// The status line after models with code warnings: the warning itself for one model.
void WarningStatus(Control& g, const Log& log, int models, const std::string& first) {
  if (models == 1) {
    SetStatus(g, first);
    return;
  }
  SetStatus(g,
            "Model code errors in " + std::to_string(models) + " models" +
                (log.Path().empty() ? std::string(", the first: ") + first : ", see trainlog.txt"));
}

// The model blocks of an open reader, one after another; the first refusal (or the reason
// reading stopped) is shown once at the end, code warnings on the status line (with g).
void LoadModels(World& w, Ui& ui, const Log& log, Control* g, LineReader& in) {
  // A model takes its code once its block is read, so running out of memory keeps the
  // table whole.
  std::string error, firstWarning;
  int warned = 0;
  try {
    while (!in.AtEnd() && !in.OverlongLine()) {
      std::string line = in.ReadTextLine();
      if (in.OverlongLine() || LowerCase(line) != "model") continue;
      BlockReport report = LoadModelBlock(w, ui, log, in, line);
      if (error.empty()) error = std::move(report.refusal);
      if (!report.warning.empty() && warned++ == 0) firstWarning = std::move(report.warning);
    }
  } catch (const std::bad_alloc&) {
    error = "Error while loading - out of memory in line " + std::to_string(in.LineNumber());
  }
  if (in.OverlongLine())
    error = "Error while loading - line " + std::to_string(in.OverlongLine()) +
            " is longer than " + std::to_string(LineReader::kMaxLineLength) + " characters";
  if (g && warned > 0) WarningStatus(*g, log, warned, firstWarning);
  if (!error.empty()) {
    ui.ConsolePrint(error);
    ui.WaitKey();
  }
  ui.ConsoleClear();
  in.Close();
}

}  // namespace

void LoadModelFile(World& w, Control& g, Ui& ui, const std::string& name, const Log& log) {
  LineReader in;
  ui.ConsoleClear();
  std::string path = g.DataDir + name;
  if (!in.Open(path)) {
    ui.ConsolePrint("Error - Can't open file " + path);
    ui.WaitKey();
    ui.ConsoleClear();
    return;
  }
  LoadModels(w, ui, log, &g, in);
}

void LoadModelText(World& w, Ui& ui, const std::string& text) {
  LineReader in;
  ui.ConsoleClear();
  if (in.OpenText(text)) LoadModels(w, ui, Log(), nullptr, in);
}

}  // namespace velmora
