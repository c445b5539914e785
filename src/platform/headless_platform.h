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

// Parses a whole script. On the first malformed line returns false with `error` naming it.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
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
  MouseState ReadMouse() override { return mouse_; }
  void ShowPointer(bool visible) override { pointerVisible_ = visible; }
  double Timer() override { return clock_; }
  void Sleep(int ms) override { clock_ += ms / 1000.0; }

  bool PointerVisible() const { return pointerVisible_; }
  // Set when a screenshot could not be written (reported on stderr as well).
  bool Failed() const { return failed_; }

 private:
  // Executes one script line; a Pass line is executed only when `allowPass`.
  // Returns false at the end of the script or at a Pass line that was not executed.
  bool Step(bool allowPass);
  void Screenshot(const std::string& file);

  std::vector<ScriptCommand> script_;
  size_t next_ = 0;          // next script line to execute
  int passesLeft_ = 0;       // passes still to run before reading more lines
  std::deque<std::string> keys_;
  MouseState mouse_;
  const Image* window_ = nullptr;
  double clock_ = 0;
  bool pointerVisible_ = true;
  bool failed_ = false;
};

}  // namespace velmora
