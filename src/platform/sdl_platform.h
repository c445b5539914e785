// The SDL2 window backend.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/platform.h"
#include "platform/window_fit.h"

namespace velmora {

struct WindowOptions {
  int Scale = 0;                      // window size in whole factors; 0: as large as fits
  Scaling Shown = Scaling::Whole;     // how the picture fills the window at the start
  Image Icon;                         // window icon; none when empty
  std::function<void(Scaling)> ScalingChanged;  // called when F11 switches the scaling
};

// Opens the 640 x 480 window. Alt+Enter switches full screen, F11 the scaling; both are
// handled here and never reach the program as keys. Null with `error` set when SDL or the
// window cannot be started.
std::unique_ptr<Platform> MakeSdlPlatform(const WindowOptions& options, std::string& error);

}  // namespace velmora
