// Session recording: a platform that forwards to the live one and writes what the program
// read as an input script for the headless backend.
//
// The script gives each pass's input before the "pass" line that runs it: the events
// read during a pass are written first, then "pass N" covers that pass and the quiet
// passes after it. Keys read by modal waits (dialogs, help screen) are written where they
// were read, inside the block of the pass that opened the wait, so the replay queues them
// before that pass starts and the wait takes them from the queue. Mouse buttons pressed
// during a wait never reach the program (the backends hide them until let go), so the
// script holds none of them either and the replay shows the same buttons.
//
// The program runs on the replay's clock while it is recorded: Timer() is the sum of its
// own sleeps, as on the headless backend, so the pass rate, the click threshold and the
// frame-skip level come out the same in the replay. Sleeps that follow a modal read that
// found no key are not counted: the replay hands the key at once and never makes them.
#include "platform/recorder.h"

#include "platform/files.h"

#include "platform/headless_platform.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace velmora {

namespace {

class RecordingPlatform : public Platform {
 public:
  RecordingPlatform(std::unique_ptr<Platform> inner, std::FILE* out)
      : inner_(std::move(inner)), out_(out) {
    std::fputs("# recorded session\n", out_);
  }

  ~RecordingPlatform() override {
    if (started_) ++quietPasses_;  // the last pass
    WritePasses();
    std::fclose(out_);
  }

  void BeginPass() override {
    if (started_) ++quietPasses_;
    started_ = true;
    inner_->BeginPass();
  }

  void Present(const Image& window) override { inner_->Present(window); }

  std::string ReadKey(bool modal) override {
    std::string key = inner_->ReadKey(modal);
    waitingForKey_ = modal && key.empty();
    if (key.empty()) return key;
    if (swallowTab_) {
      swallowTab_ = false;
      if (key == "\t") return key;  // already in the script as the second half of ShiftTab
    }
    std::string name = ScriptKeyName(key);
    if (!modal) WritePasses();
    if (name.empty())
      Write("# key " + std::to_string(static_cast<unsigned char>(key[0])) + " has no script name");
    else
      Write("key " + name);
    swallowTab_ = key == kKeyShiftTab;
    return key;
  }

  MouseState ReadMouse() override {
    MouseState m = inner_->ReadMouse();
    bool out = m.X < 0 || m.Y < 0;
    MouseState now = out ? MouseState{} : m;
    if (!out) {
      now.X = std::clamp(m.X, 0, kWindowWidth - 1);
      now.Y = std::clamp(m.Y, 0, kWindowHeight - 1);
      now.Buttons = m.Buttons & 7;
    }
    bool moved = now.X != last_.X || now.Y != last_.Y || now.Buttons != last_.Buttons;
    if (moved) {
      WritePasses();
      if (out)
        Write("mouse out");
      else
        Write("mouse " + std::to_string(now.X) + " " + std::to_string(now.Y) + " " +
              std::to_string(now.Buttons));
      last_.X = now.X;
      last_.Y = now.Y;
      last_.Buttons = now.Buttons;
    }
    if (m.Wheel != last_.Wheel) {
      WritePasses();
      Write("wheel " + std::to_string(static_cast<int64_t>(m.Wheel) - last_.Wheel));
      last_.Wheel = m.Wheel;
    }
    return m;
  }

  void ShowPointer(bool visible) override { inner_->ShowPointer(visible); }
  void SetTitle(const std::string& title) override { inner_->SetTitle(title); }
  void WhenHidden(std::function<void()> save) override { inner_->WhenHidden(std::move(save)); }
  double Timer() override { return clock_; }
  void Sleep(int ms) override {
    if (!waitingForKey_) clock_ += ms / 1000.0;  // the same sum as the headless clock
    inner_->Sleep(ms);
  }

 private:
  // Covers the passes completed since the last "pass" line.
  void WritePasses() {
    if (quietPasses_ > 0) Write("pass " + std::to_string(quietPasses_));
    quietPasses_ = 0;
  }

  void Write(const std::string& line) {
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);  // complete on disk even if the program is killed
  }

  std::unique_ptr<Platform> inner_;
  std::FILE* out_;
  bool started_ = false;   // a pass has begun
  int64_t quietPasses_ = 0;  // completed passes not yet covered by a "pass" line
  bool swallowTab_ = false;  // the TAB that follows a Shift+TAB code
  MouseState last_;        // the input state the replay has reached: starts outside
  double clock_ = 0;       // seconds, the replay's clock
  bool waitingForKey_ = false;  // the last read was modal and found no key
};

}  // namespace

std::unique_ptr<Platform> MakeRecordingPlatform(std::unique_ptr<Platform> inner,
                                                const std::string& file) {
  std::string why;
  std::FILE* out = CreatePlainFile(file, why);
  if (!out) {
    std::fprintf(stderr, "velmora: cannot create recording %s: %s\n", file.c_str(), why.c_str());
    return nullptr;
  }
  return std::make_unique<RecordingPlatform>(std::move(inner), out);
}

}  // namespace velmora
