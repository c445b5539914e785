// Session recording: wraps a live platform and writes its input as an input script.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace velmora {

// Returns a platform that forwards to `inner` and records keys, pointer moves, button
// changes and wheel steps, with the passes between them, into `file` in the input-script
// format. Null (and a message on stderr) when the file cannot be created.
// Its Timer() is the headless backend's virtual clock (the sum of the program's sleeps,
// not counting those spent waiting in a modal read that found no key), so the replay
// measures the same pass rate and takes the same click, drag and frame-skip decisions.
std::unique_ptr<Platform> MakeRecordingPlatform(std::unique_ptr<Platform> inner,
                                                const std::string& file);

}  // namespace velmora
