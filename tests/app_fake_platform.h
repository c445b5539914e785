// A platform for app tests: keys from a queue, a settable mouse, a virtual clock, and a
// record of what the program did with the window and the pointer.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "world/ui.h"

namespace velmora::test {

class FakePlatform : public Platform {
 public:
  void BeginPass() override {
    ++passes;
    if (onBeginPass) onBeginPass(passes);
  }
  void Present(const Image& window) override {
    ++presents;
    presented = window;
  }
  // A modal read with nothing queued answers ESC, so a dialog under test cannot hang.
  std::string ReadKey(bool modal) override {
    (modal ? modalReads : plainReads) += 1;
    if (keys.empty()) return modal ? std::string("\x1b") : std::string();
    std::string k = keys.front();
    keys.pop_front();
    return k;
  }
  MouseState ReadMouse() override { return mouse; }
  void ShowPointer(bool visible) override { pointerVisible = visible; }
  double Timer() override { return clock; }
  void Sleep(int ms) override { clock += ms / 1000.0; }

  std::deque<std::string> keys;
  MouseState mouse;
  std::function<void(int)> onBeginPass;  // called with the 1-based pass number
  int passes = 0;
  int presents = 0;
  int modalReads = 0;
  int plainReads = 0;
  bool pointerVisible = true;
  double clock = 0;
  Image presented;  // copy of the window at the last Present
};

// Answers "y" and types "stop" into input boxes.
class YesUi : public NullUi {
 public:
  YesUi() : NullUi("y") {}
  std::string InputBox(const std::string& prompt, std::string& text) override {
    NullUi::InputBox(prompt, text);
    text = "stop";
    return text;
  }
};

}  // namespace velmora::test
