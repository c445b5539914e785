// Replacing a file without ever leaving it half written.
#pragma once

#include <string>

#include "world/ui.h"

namespace velmora {

// Writes content to a temporary file beside the file it replaces (created exclusively,
// with that file's permissions), syncs it and renames it over that file. A symbolic
// link at path is written through: its target is replaced, the link stays. Refuses a
// read-only file, a dangling link and anything that is not a regular file. False on
// any failure; the file is then untouched and the temporary file removed.
bool ReplaceFile(const std::string& path, const std::string& content);
// "Error - Can't save file " + path on a cleared console, a key press, console cleared.
void ReportSaveError(Ui& ui, const std::string& path);

}  // namespace velmora
