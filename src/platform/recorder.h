// Session recording: wraps a live platform and writes its input as an input script.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace velmora {

// Returns a platform that forwards to `inner` and records keys, pointer moves, button
// changes and wheel steps, with the passes between them, into `file` in the input-script
// format. Null (and a message on stderr) when the file cannot be created.
std::unique_ptr<Platform> MakeRecordingPlatform(std::unique_ptr<Platform> inner,
                                                const std::string& file);

}  // namespace velmora
