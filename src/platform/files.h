// Opening outside files for reading: regular files only.
#pragma once

#include <cstdio>
#include <string>

namespace velmora {

// Opens path for binary reading when it is a regular file (a symbolic link to one
// counts). A FIFO, a device, a directory or a socket gives nullptr without blocking,
// as does a missing file.
std::FILE* OpenRegularFile(const std::string& path);
// The whole content of a regular file (as OpenRegularFile opens it); false when it cannot
// be opened or read.
bool ReadRegularFile(const std::string& path, std::string& text);

}  // namespace velmora
