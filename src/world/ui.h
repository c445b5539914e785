// What world and file operations need from the user interface.
//
// The application implements it with the modal boxes and the text console drawn in
// the window; tests implement it with scripted answers. Nothing here draws.
#pragma once

#include <string>

namespace velmora {

class Ui {
 public:
  virtual ~Ui() = default;
  // "y", "n" or "\x1b" (ESC); callers act only on "y".
  virtual std::string AskYesNo(const std::string& prompt) = 0;
  // Lets the user edit text (changed in place as well); returns the final text.
  virtual std::string InputBox(const std::string& prompt, std::string& text) = 0;
  // Shows text and waits for any key.
  virtual void MessageWait(const std::string& text) = 0;
  // Shows text and returns at once (progress messages).
  virtual void MessageShow(const std::string& text) = 0;
  // Text console in the window (start-up and file readers).
  virtual void ConsolePrint(const std::string& line) = 0;
  virtual void ConsoleClear() = 0;
  virtual void WaitKey() = 0;
};

// A Ui that answers every question with a fixed answer and records what was shown.
// Used by tests and by code paths that run without a window.
class NullUi : public Ui {
 public:
  explicit NullUi(std::string answer = "n") : answer_(std::move(answer)) {}
  std::string AskYesNo(const std::string& prompt) override {
    shown += "?" + prompt + "\n";
    return answer_;
  }
  std::string InputBox(const std::string& prompt, std::string& text) override {
    shown += ">" + prompt + "\n";
    return text;
  }
  void MessageWait(const std::string& text) override { shown += "!" + text + "\n"; }
  void MessageShow(const std::string& text) override { shown += "=" + text + "\n"; }
  void ConsolePrint(const std::string& line) override { shown += line + "\n"; }
  void ConsoleClear() override {}
  void WaitKey() override {}

  std::string shown;  // every prompt, message and console line, one per line

 private:
  std::string answer_;
};

}  // namespace velmora
