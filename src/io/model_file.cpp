#include "io/model_file.h"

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

void AppendCodeLines(std::string& out, std::string_view code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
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

// Reads the lines of a block up to "endmodel" or the end of the file into code (null
// skips them). False when the code grew past `room` bytes: the rest is read and dropped.
bool ReadCodeLines(LineReader& in, std::string* code, int64_t room) {
  bool fits = true;
  while (!in.AtEnd()) {
    std::string line = in.ReadTextLine();
    if (in.OverlongLine() || LowerCase(line) == "endmodel") break;
    if (!code || !fits) continue;
    AppendDecodedLine(*code, line);
    if (static_cast<int64_t>(code->size()) > room) {
      fits = false;
      code->clear();
      code->shrink_to_fit();
    }
  }
  return fits;
}

// One block. The code is read whole before the model takes it, so a block that passes
// the budget (or runs out of memory) leaves the table as it was. Returns the budget
// message when it passed, or "".
std::string LoadModelBlock(World& w, Ui& ui, LineReader& in, const std::string& modelLine) {
  ui.ConsolePrint(Numbered(in.LineNumber(), modelLine));
  if (in.AtEnd()) return "";  // "model" as the last line: no name, nothing to add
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
  const bool fits = ReadCodeLines(in, takes ? &code : nullptr, kMaxModelCodeBytes - (ModelCodeBytes(w) - held));
  std::string refusal;
  if (!fits) {
    refusal = "Model " + Printable(name) + " passes the budget of " + std::to_string(kMaxModelCodeBytes) +
              " bytes of model code - not loaded";
    ui.ConsolePrint(refusal);
  } else if (takes) {
    if (isNew) slot = NewModelSlot(w);
    if (slot != 0) {
      w.Models[slot]->Name = name;
      w.Models[slot]->Code = std::move(code);
    }
  }
  ui.ConsolePrint("");
  return refusal;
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

// The model blocks of an open reader, one after another; the first refusal (or the reason
// reading stopped) is shown once at the end.
void LoadModels(World& w, Ui& ui, LineReader& in) {
  // A model takes its code once its block is read, so running out of memory keeps the
  // table whole.
  std::string error;
  try {
    while (!in.AtEnd() && !in.OverlongLine()) {
      std::string line = in.ReadTextLine();
      if (in.OverlongLine() || LowerCase(line) != "model") continue;
      std::string refusal = LoadModelBlock(w, ui, in, line);
      if (error.empty()) error = std::move(refusal);
    }
  } catch (const std::bad_alloc&) {
    error = "Error while loading - out of memory in line " + std::to_string(in.LineNumber());
  }
  if (in.OverlongLine())
    error = "Error while loading - line " + std::to_string(in.OverlongLine()) +
            " is longer than " + std::to_string(LineReader::kMaxLineLength) + " characters";
  if (!error.empty()) {
    ui.ConsolePrint(error);
    ui.WaitKey();
  }
  ui.ConsoleClear();
  in.Close();
}

}  // namespace

void LoadModelFile(World& w, const Control& g, Ui& ui, const std::string& name) {
  LineReader in;
  ui.ConsoleClear();
  std::string path = g.DataDir + name;
  if (!in.Open(path)) {
    ui.ConsolePrint("Error - Can't open file " + path);
    ui.WaitKey();
    ui.ConsoleClear();
    return;
  }
  LoadModels(w, ui, in);
}

void LoadModelText(World& w, Ui& ui, const std::string& text) {
  LineReader in;
  ui.ConsoleClear();
  if (in.OpenText(text)) LoadModels(w, ui, in);
}

}  // namespace velmora
