// The services the program needs from its surroundings: a window to show, keys, the
// mouse, the pointer, a seconds timer and sleep. Two backends: the SDL window
// (sdl_platform.cpp) and the headless input-script runner (headless_platform.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/image.h"

namespace velmora {

inline constexpr int kWindowWidth = 640;
inline constexpr int kWindowHeight = 480;

// Key codes as strings: "" none; one byte for a plain key (8 Backspace, 9 TAB, 13 Enter,
// 27 ESC); two bytes "\xFF" + code for an extended key.
inline const std::string kKeyEsc = "\x1b";
inline const std::string kKeyClose = "\xFFk";       // window close button, Alt+F4
inline const std::string kKeyShiftTab = "\xFF\x0F";  // followed by a separate TAB
inline const std::string kKeyUndo = "\x1a";         // Ctrl+Z
inline const std::string kKeyRedo = "\x19";         // Ctrl+Y, Ctrl+Shift+Z
inline const std::string kKeyF12 = "\xFF\x86";       // window screenshot

// A key that types a character: one byte 32..126 (ASCII) or 128..254 (code page 437
// letters and signs, see cp437.h). 0xFF only ever starts an extended key.
inline bool IsPrintableKey(const std::string& key) {
  if (key.size() != 1) return false;
  const auto c = static_cast<unsigned char>(key[0]);
  return (c >= 32 && c <= 126) || (c >= 128 && c <= 254);
}

struct MouseState {
  int X = -1;       // window pixels; -1 outside the window
  int Y = -1;
  int Wheel = 0;    // cumulative, rises when rolled forward
  int Buttons = 0;  // 1 left, 2 right, 4 middle
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Called by the main loop at the start of every pass (the headless backend runs its
  // script here).
  virtual void BeginPass() {}
  // Shows the window image. The backend may keep a pointer to it until the next call.
  virtual void Present(const Image& window) = 0;
  // One key without waiting; "" when none. `modal` is true for reads by dialogs, the help
  // screen and key waits (the headless backend then runs script lines to find a key).
  // A modal read starts a wait that lasts until the next ReadMouse.
  virtual std::string ReadKey(bool modal) = 0;
  // Button changes made during a wait belong to the wait and are never shown: a button
  // pressed then stays up for the program until it is let go. A button held since before
  // the wait and let go during it shows as up. Outside waits every change is shown, a
  // press and release between two reads as one click.
  virtual MouseState ReadMouse() = 0;
  virtual void ShowPointer(bool visible) = 0;
  // The window's title (the open layout); nothing without a window.
  virtual void SetTitle(const std::string&) {}
  // `save` is run when the program's surface is hidden or about to go away with no end of
  // its own (a browser tab hidden or closed), between passes or during a wait. The desktop
  // window ends through the main loop instead and never calls it.
  virtual void WhenHidden(std::function<void()> save) { (void)save; }
  // Seconds, sub-millisecond resolution.
  virtual double Timer() = 0;
  virtual void Sleep(int ms) = 0;
};

}  // namespace velmora
