#include "io/model_file.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "io/line_reader.h"
#include "io/safe_file.h"
#include "world/numeric.h"
#include "world/slots.h"

namespace velmora {

namespace {

constexpr const char* kSeparator = "####################################";
constexpr size_t kBytesPerLine = 16;

void AppendCodeLines(std::string& out, const std::string& code) {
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

// Reads the lines of a block up to "endmodel" or the end of the file; null `code` skips.
void ReadCodeLines(LineReader& in, std::string* code) {
  while (!in.AtEnd()) {
    std::string line = in.ReadTextLine();
    if (in.OverlongLine() || LowerCase(line) == "endmodel") return;
    if (code) AppendDecodedLine(*code, line);
  }
}

void LoadModelBlock(World& w, Ui& ui, LineReader& in, const std::string& modelLine) {
  ui.ConsolePrint(Numbered(in.LineNumber(), modelLine));
  if (in.AtEnd()) return;  // "model" as the last line: no name, nothing to add
  std::string name = in.ReadTextLine();
  ui.ConsolePrint(Numbered(in.LineNumber(), name));
  int slot = FindModelHighest(w, name);
  if (slot == 0) {
    ui.ConsolePrint("Model is new");
    slot = NewModelSlot(w);
    if (slot == 0) ui.ConsolePrint("No free model slot - model skipped");
  } else {
    ui.ConsolePrint("Model already exist (index=" + std::to_string(slot) + ")");
  }
  Model* model = slot ? w.Models[slot].get() : nullptr;
  if (model) {
    model->Name = name;
    model->Code.clear();
  }
  ReadCodeLines(in, model ? &model->Code : nullptr);
  ui.ConsolePrint("");
}

}  // namespace

std::string ModelFileText(const std::vector<const Model*>& models) {
  std::string out;
  for (const char* line : {kSeparator, "#", "# velmora vector model file", "#", kSeparator, ""})
    out += std::string(line) + "\r\n";
  for (const Model* m : models) {
    if (!m || m->Code.empty()) continue;
    out += "\r\nmodel\r\n  " + m->Name + "\r\n";
    AppendCodeLines(out, m->Code);
    out += "endmodel\r\n";
  }
  return out;
}

bool SaveModelFile(const World& w, const Control& g, Ui& ui) {
  std::vector<const Model*> models;
  for (const auto& m : w.Models) models.push_back(m.get());
  std::string path = g.DataDir + "trainmod.txt";
  if (ReplaceFile(path, ModelFileText(models))) return true;
  ReportSaveError(ui, path);
  return false;
}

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
  // Blocks are read into models already in the table, so running out of memory keeps
  // the table whole (the model being read may keep part of its code).
  std::string error;
  try {
    while (!in.AtEnd() && !in.OverlongLine()) {
      std::string line = in.ReadTextLine();
      if (!in.OverlongLine() && LowerCase(line) == "model") LoadModelBlock(w, ui, in, line);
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

}  // namespace velmora
