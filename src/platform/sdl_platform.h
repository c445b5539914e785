// The SDL2 window backend.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace velmora {

// Opens the 640 x 480 window, integer-scaled by `scale` (0: the largest factor the desktop
// allows). Null with `error` set when SDL or the window cannot be started.
std::unique_ptr<Platform> MakeSdlPlatform(int scale, std::string& error);

}  // namespace velmora
