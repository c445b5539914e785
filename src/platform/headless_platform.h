// The headless backend: no window, a virtual clock that advances only by the program's
// own sleeps, input from an input script, screenshots on request.
//
// Script format, one command per line ('#' starts a comment, blank lines skipped):
//   pass N            run N passes of the main loop with the current input
//   key K             queue one key: a printable character or a name (Space, Enter, Esc,
//                     Tab, ShiftTab, Backspace, Up, Down, Left, Right, Insert, Delete,
//                     Home, End, PageUp, PageDown, F1..F10, F12, Close, Ctrl+Z, Ctrl+Y)
//   text S            queue every character of the rest of the line
//   mouse X Y [B]     pointer at window pixel (X, Y) with button bits B (default 0)
//   mouse out         pointer outside the window
//   wheel N           add N to the wheel counter
//   screenshot FILE   write the window as BMP (.bmp) or PNG (.png)
#pragma once

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace velmora {

struct ScriptCommand {
  enum class Kind { Pass, Keys, Mouse, Wheel, Screenshot } kind = Kind::Pass;
  int Line = 0;                   // 1-based line in the script file
  int Count = 0;                  // Pass: N; Wheel: N
  std::vector<std::string> Keys;  // Keys: the keys to queue
  MouseState Mouse;               // Mouse: new state (Wheel ignored)
  std::string File;               // Screenshot
};

// Parses one line of a script (lineNo counts from 1): a command, nothing (a blank line
// or a comment), or an error naming the line in `error`.
enum class ScriptLine { Command, Nothing, Error };
ScriptLine ParseScriptLine(std::string line, int lineNo, ScriptCommand& c, std::string& error);
// Parses a whole script. On the first malformed line returns false with `error` naming it.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

// A script read from its file a line at a time as it runs, so that its memory is bounded
// by its longest line (at most kMaxScriptLine bytes), whatever the file's size.
inline constexpr size_t kMaxScriptLine = size_t{1} << 20;
class ScriptFile {
 public:
  ~ScriptFile();
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  // Opens a script (a regular file) and checks every line of it before anything runs.
  // nullptr with `error` set when it cannot be read or a line is malformed.
  static std::unique_ptr<ScriptFile> Open(const std::string& path, std::string& error);
  // The next command; false at the end of the file, or with `error` set at a bad line.
  bool Next(ScriptCommand& c, std::string& error);

 private:
  explicit ScriptFile(std::FILE* file);
  std::FILE* file_;
  int lineNo_ = 0;  // lines read so far
};
// The key codes a `key` word queues (ShiftTab gives two); empty when unknown.
std::vector<std::string> KeysForName(const std::string& name);
// The `key` word for a key code; "" when a script cannot express it. ShiftTab names the
// first half (0xFF 0x0F) of the pair.
std::string ScriptKeyName(const std::string& code);

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::vector<ScriptCommand> script) : script_(std::move(script)) {}

  void BeginPass() override;
  void Present(const Image& window) override { window_ = &window; }
  std::string ReadKey(bool modal) override;
  // Mouse lines run by a modal read are in its wait: the buttons they press stay hidden
  // until a later line lets them go.
  MouseState ReadMouse() override;
  void ShowPointer(bool visible) override { pointerVisible_ = visible; }
  double Timer() override { return clock_; }
  void Sleep(int ms) override { clock_ += ms / 1000.0; }

  // Runs the commands of a script file, read as they are needed, in place of the ones
  // given to the constructor.
  void RunScriptFile(std::unique_ptr<ScriptFile> script) { file_ = std::move(script); }

  bool PointerVisible() const { return pointerVisible_; }
  // Set when a screenshot could not be written or the script file could not be read
  // (reported on stderr as well).
  bool Failed() const { return failed_; }

 private:
  // Executes one script line; a Pass line is executed only when `allowPass`.
  // Returns false at the end of the script or at a Pass line that was not executed.
  bool Step(bool allowPass);
  // The next script command (nullptr at the end) and the move past it.
  const ScriptCommand* Peek();
  void Advance();
  void Screenshot(const std::string& file);

  std::vector<ScriptCommand> script_;  // a script held in memory, or
  std::unique_ptr<ScriptFile> file_;   // one read as it runs
  ScriptCommand pending_;              // file_: the command Peek read
  bool havePending_ = false, fileEnded_ = false;
  size_t next_ = 0;          // next script line to execute
  int passesLeft_ = 0;       // passes still to run before reading more lines
  std::deque<std::string> keys_;
  MouseState mouse_;
  const Image* window_ = nullptr;
  double clock_ = 0;
  bool pointerVisible_ = true;
  bool failed_ = false;
  bool inWait_ = false;      // script lines are being run by a modal read
  int pressedInWait_ = 0;    // buttons pressed by such lines, hidden until let go
};

}  // namespace velmora
