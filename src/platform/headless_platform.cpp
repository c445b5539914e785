/*
 * Plays a text script in place of a user: lines become commands, and commands become queued keys,
 * mouse state, wheel movement and screenshots. The commands come from a list in memory or, one at
 * a time, from a file; Peek and Advance hide the difference. BeginPass runs lines until a "pass"
 * grants the program some passes, and ReadKey then drains the queued keys. A modal ReadKey pulls
 * further lines itself, since no pass begins while it waits. Once the script has run out, reads
 * return Esc so that the program can finish.
 */
#include "platform/headless_platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "platform/bmp.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace velmora {

namespace {

struct NamedKey {
  const char* Name;
  const char* Code;
};

// Extended keys are two bytes, 0xFF and a second one. The literals for F7 to F10 are split because
// a hex escape would otherwise take the following A to D as more hex digits.
constexpr NamedKey kNamedKeys[] = {
    {"Space", " "},      {"Enter", "\r"},        {"Esc", "\x1b"},     {"Tab", "\t"},
    {"Backspace", "\b"}, {"Up", "\xFFH"},        {"Down", "\xFFP"},   {"Left", "\xFFK"},
    {"Right", "\xFFM"},  {"Insert", "\xFFR"},    {"Delete", "\xFFS"}, {"Home", "\xFFG"},
    {"End", "\xFFO"},    {"PageUp", "\xFFI"},    {"PageDown", "\xFFQ"}, {"F1", "\xFF;"},
    {"F2", "\xFF<"},     {"F3", "\xFF="},        {"F4", "\xFF>"},     {"F5", "\xFF?"},
    {"F6", "\xFF@"},     {"F7", "\xFF" "A"},     {"F8", "\xFF" "B"},  {"F9", "\xFF" "C"},
    {"F10", "\xFF" "D"}, {"F12", "\xFF\x86"},  {"Close", "\xFFk"},    {"Ctrl+Z", "\x1a"},
    {"Ctrl+Y", "\x19"},
};

// Accepts a decimal number only if it fills the whole string, so "12x" fails. A number too large
// for long is clamped by strtol and then fails the range check. On failure out keeps its value.
bool ParseInt(const std::string& s, long lo, long hi, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// The words of a line, split at white space as a stream would split them.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  const char* kSpace = " \t\n\v\f\r";
  for (size_t at = text.find_first_not_of(kSpace); at != std::string::npos;) {
    const size_t end = text.find_first_of(kSpace, at);
    words.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? end : text.find_first_not_of(kSpace, end);
  }
  return words;
}

}  // namespace

// The reverse of KeysForName for a single key code; empty when the code has no script name.
// ShiftTab is recognised by the first of its two codes alone, so the "\t" that follows it is named
// Tab.
std::string ScriptKeyName(const std::string& code) {
  if (code == "\xFF\x0F") return "ShiftTab";
  for (const NamedKey& k : kNamedKeys)
    if (code == k.Code) return k.Name;
  if (code.size() == 1 && static_cast<unsigned char>(code[0]) >= 128) return Cp437ToUtf8(code[0]);
  if (code.size() == 1 && static_cast<unsigned char>(code[0]) > 32) return code;
  return {};
}

// Table names are tried before single characters. ShiftTab is the one name that yields two keys. A
// name of several bytes is accepted only if it decodes to exactly one code page 437 character, so
// a misspelt name such as "Entr" gives an empty result.
std::vector<std::string> KeysForName(const std::string& name) {
  if (name == "ShiftTab") return {"\xFF\x0F", "\t"};
  for (const NamedKey& k : kNamedKeys)
    if (name == k.Name) return {k.Code};
  if (name.size() == 1 && static_cast<unsigned char>(name[0]) > 32) return {name};
  int skipped = 0;
  std::vector<std::string> letter = Cp437Keys(name, &skipped);  // "ä" in UTF-8
  if (letter.size() == 1 && skipped == 0) return letter;
  return {};
}

// Turns one line into a command. Blank lines and those starting with '#' return Nothing and leave
// c alone; for other lines c is reset first, so no field survives from an earlier command. After
// an Error, c may be partly filled.
ScriptLine ParseScriptLine(std::string line, int lineNo, ScriptCommand& c, std::string& error) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return ScriptLine::Nothing;
  std::string body = line.substr(start);
  std::vector<std::string> args = Words(body);
  // args can be empty even here: a line of only a vertical tab passes the blank test above but
  // holds no word, and ends as an unknown command.
  const std::string cmd = args.empty() ? std::string() : args.front();
  if (!args.empty()) args.erase(args.begin());
  c = ScriptCommand();
  c.Line = lineNo;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why + ": " + body;
    return ScriptLine::Error;
  };
  if (cmd == "pass") {
    c.kind = ScriptCommand::Kind::Pass;
    if (args.size() != 1 || !ParseInt(args[0], 0, 100000000, c.Count))
      return fail("expected 'pass N' with N >= 0");
  } else if (cmd == "key") {
    c.kind = ScriptCommand::Kind::Keys;
    if (args.size() != 1) return fail("expected 'key K'");
    c.Keys = KeysForName(args[0]);
    if (c.Keys.empty()) return fail("unknown key name");
  } else if (cmd == "text") {
    c.kind = ScriptCommand::Kind::Keys;
    // The text is cut from body rather than taken from args, so that its inner and trailing spaces
    // survive. One space after the command is the separator and further ones are typed: "text  a"
    // gives a space and then "a". A tab has no code page 437 key here and makes the line fail.
    size_t at = body.find("text") + 4;
    if (at < body.size() && body[at] == ' ') ++at;
    int skipped = 0;
    c.Keys = Cp437Keys(body.substr(std::min(at, body.size())), &skipped);
    if (skipped) return fail("text holds a character outside code page 437");
    if (c.Keys.empty()) return fail("expected 'text S'");
  } else if (cmd == "mouse") {
    c.kind = ScriptCommand::Kind::Mouse;
    if (args.size() == 1 && args[0] == "out") {
      // -1, -1 lies outside the range that coordinates in a script can take, which marks the
      // pointer as out of the window.
      c.Mouse.X = c.Mouse.Y = -1;
    } else if ((args.size() == 2 || args.size() == 3) &&
               ParseInt(args[0], 0, kWindowWidth - 1, c.Mouse.X) &&
               ParseInt(args[1], 0, kWindowHeight - 1, c.Mouse.Y) &&
               (args.size() == 2 || ParseInt(args[2], 0, 7, c.Mouse.Buttons))) {
    } else {
      return fail("expected 'mouse X Y [B]' inside the 640 x 480 window, or 'mouse out'");
    }
  } else if (cmd == "wheel") {
    c.kind = ScriptCommand::Kind::Wheel;
    if (args.size() != 1 || !ParseInt(args[0], -1000000, 1000000, c.Count))
      return fail("expected 'wheel N'");
  } else if (cmd == "screenshot") {
    c.kind = ScriptCommand::Kind::Screenshot;
    if (args.size() != 1) return fail("expected 'screenshot FILE'");
    c.File = args[0];
    auto endsWith = [&](const char* ext) {
      // The length test demands a name before the extension, so ".png" alone is refused.
      return c.File.size() > 4 && c.File.compare(c.File.size() - 4, 4, ext) == 0;
    };
    if (!endsWith(".bmp") && !endsWith(".png"))
      return fail("screenshot file must end in .bmp or .png");
  } else {
    return fail("unknown command");
  }
  return ScriptLine::Command;
}

// Stops at the first bad line; commands parsed before it stay in out.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  ScriptCommand c;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    switch (ParseScriptLine(line, lineNo, c, error)) {
      case ScriptLine::Nothing:
        break;
      case ScriptLine::Command:
        // Moving from c is fine because ParseScriptLine assigns a fresh command before filling it
        // again.
        out.push_back(std::move(c));
        break;
      case ScriptLine::Error:
        return false;
    }
  }
  return true;
}

namespace {

// The next line of a script file without its LF, or false at its end (or on a line
// past kMaxScriptLine, which sets `tooLong`).
bool ReadScriptLine(std::FILE* f, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  int ch;
  while ((ch = getc_unlocked(f)) != EOF && ch != '\n') {
    // Tested before the byte is added, so a line of exactly kMaxScriptLine bytes still passes, and
    // memory stays bounded however long the line is.
    if (line.size() == kMaxScriptLine) return tooLong = true, false;
    line.push_back(static_cast<char>(ch));
  }
  // A last line without LF still counts as a line; only an end with nothing read returns false.
  return ch != EOF || !line.empty();
}

}  // namespace

ScriptFile::ScriptFile(std::FILE* file) : file_(file) {}

ScriptFile::~ScriptFile() {
  if (file_) std::fclose(file_);
}

// Next returns false both at the end and on an error, and only a filled error tells them apart, so
// the caller must pass error in empty. On each failure after the open, the unique_ptr closes the
// file.
std::unique_ptr<ScriptFile> ScriptFile::Open(const std::string& path, std::string& error) {
  std::FILE* f = OpenRegularFile(path);
  if (!f) {
    error = "cannot read script " + path + " (it must be a readable regular file)";
    return nullptr;
  }
  std::unique_ptr<ScriptFile> script(new ScriptFile(f));
  // Every line is checked before the first runs, as for a script held in memory.
  ScriptCommand c;
  while (script->Next(c, error)) {
  }
  if (!error.empty() || std::ferror(f) || std::fseek(f, 0, SEEK_SET) != 0) {
    error = error.empty() ? "cannot read script " + path : path + ": " + error;
    return nullptr;
  }
  // The check has counted every line, so the count restarts along with the file position to keep
  // later messages right.
  script->lineNo_ = 0;
  return script;
}

bool ScriptFile::Next(ScriptCommand& c, std::string& error) {
  std::string line;
  bool tooLong = false;
  while (ReadScriptLine(file_, line, tooLong)) {
    switch (ParseScriptLine(line, ++lineNo_, c, error)) {
      case ScriptLine::Nothing:
        break;
      case ScriptLine::Command:
        return true;
      case ScriptLine::Error:
        return false;
    }
  }
  // The overlong line never reached ParseScriptLine, so lineNo_ still names the line before it.
  if (tooLong)
    error = "line " + std::to_string(lineNo_ + 1) + " is longer than " +
            std::to_string(kMaxScriptLine) + " characters";
  return false;
}

// Shows the next command without using it up; repeated calls give the same one until Advance. From
// a file it is held in pending_, and fileEnded_ prevents reading on after the end or an error.
const ScriptCommand* HeadlessPlatform::Peek() {
  if (!file_) return next_ < script_.size() ? &script_[next_] : nullptr;
  if (!havePending_ && !fileEnded_) {
    std::string error;
    havePending_ = file_->Next(pending_, error);
    fileEnded_ = !havePending_;
    if (!error.empty()) {  // the file changed since it was checked
      std::fprintf(stderr, "velmora: script %s\n", error.c_str());
      failed_ = true;
    }
  }
  return havePending_ ? &pending_ : nullptr;
}

void HeadlessPlatform::Advance() {
  if (file_)
    havePending_ = false;
  else
    ++next_;
}

// Runs one command and moves past it. False means that nothing was run: either the script is at
// its end or a "pass" was met with allowPass false. That "pass" stays next, so the caller has to
// Advance over it.
bool HeadlessPlatform::Step(bool allowPass) {
  const ScriptCommand* next = Peek();
  if (!next) return false;
  const ScriptCommand& c = *next;
  switch (c.kind) {
    case ScriptCommand::Kind::Pass:
      if (!allowPass) return false;
      passesLeft_ = c.Count;
      break;
    case ScriptCommand::Kind::Keys:
      keys_.insert(keys_.end(), c.Keys.begin(), c.Keys.end());
      break;
    case ScriptCommand::Kind::Mouse:
      mouse_.X = c.Mouse.X;
      mouse_.Y = c.Mouse.Y;
      // Marks buttons that go down during a modal wait, which ReadMouse then hides. This must come
      // before mouse_.Buttons is overwritten, as only buttons that were up count: going from 1 to
      // 3 marks just 2.
      if (inWait_) pressedInWait_ |= c.Mouse.Buttons & ~mouse_.Buttons;
      pressedInWait_ &= c.Mouse.Buttons;  // a hidden press ends with its release
      mouse_.Buttons = c.Mouse.Buttons;
      break;
    case ScriptCommand::Kind::Wheel:
      // The counter stops at the ends of its range: only its changes are read.
      mouse_.Wheel = static_cast<int>(std::clamp<int64_t>(int64_t{mouse_.Wheel} + c.Count,
                                                           std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max()));
      break;
    case ScriptCommand::Kind::Screenshot:
      Screenshot(c.File);
      break;
  }
  Advance();
  return true;
}

// passesLeft_ includes the pass now running. With "pass 3" the first call sets it to 3, the next
// two lower it to 2 and 1 and return, and the fourth reaches 0 and runs further lines. "pass 0"
// does not end the loop.
void HeadlessPlatform::BeginPass() {
  if (passesLeft_ > 0) {
    --passesLeft_;
    if (passesLeft_ > 0) return;
  }
  // Run lines up to and including the next "pass N" (N > 0), which this pass starts.
  while (const ScriptCommand* next = Peek()) {
    bool isPass = next->kind == ScriptCommand::Kind::Pass;
    Step(true);
    if (isPass && passesLeft_ > 0) return;
  }
}

std::string HeadlessPlatform::ReadKey(bool modal) {
  if (keys_.empty() && modal) {
    // A modal wait runs further script lines (passing over "pass") until a key arrives.
    inWait_ = true;
    while (keys_.empty() && Peek()) {
      // Peek found a command, so Step can only have refused a "pass"; its count is dropped and
      // passesLeft_ stays as it was.
      if (!Step(false)) Advance();
    }
    inWait_ = false;
  }
  if (!keys_.empty()) {
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
  }
  // The script is exhausted when no line is left and (for the main loop's read) no pass
  // of the last batch is still to run; a modal wait cannot run passes, so for it an empty
  // queue at the end of the script is always the end.
  bool exhausted = !Peek() && (modal || passesLeft_ <= 1);
  // An empty string means no key for now, which only a non-modal read can return: a modal one
  // leaves its loop with a key or at the script's end.
  return exhausted ? std::string("\x1b") : std::string();
}

// A button pressed during a modal wait reads as up until a later mouse line releases it, so the
// main loop does not take it for a new press.
MouseState HeadlessPlatform::ReadMouse() {
  MouseState m = mouse_;
  m.Buttons &= ~pressedInWait_;
  return m;
}

// Without a window image a black one of window size is saved. A failed write is reported and
// remembered in failed_, but the script goes on.
void HeadlessPlatform::Screenshot(const std::string& file) {
  Image blank(kWindowWidth, kWindowHeight, 0);
  const Image& img = window_ ? *window_ : blank;
  bool png = file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0;
  bool ok = png ? SavePng(file, img) : SaveBmp24(file, img);
  if (!ok) {
    std::fprintf(stderr, "velmora: cannot write screenshot %s\n", file.c_str());
    failed_ = true;
  }
}

}  // namespace velmora
