// Saving files: every file the program writes goes through SafeFileWrite or
// WriteFileSafely (platform/files.h), which never leave a file half written.
#pragma once

#include <string>

#include "platform/files.h"
#include "world/ui.h"

namespace velmora {

// WriteFileSafely with a finished content.
bool ReplaceFile(const std::string& path, const std::string& content);

// Why a save of path just failed, in the system's words: errno as the failed save left it
// (clear errno before saving; call on the thread that saved), else what stands at path.
std::string SaveFailureReason(const std::string& path);

// "Error - Can't save file " + path on a cleared console, a key press, console cleared.
void ReportSaveError(Ui& ui, const std::string& path);

}  // namespace velmora
