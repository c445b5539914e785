// Opening outside files for reading: regular files only.
#pragma once

#include <cstdio>
#include <string>

namespace velmora {

// Opens path for binary reading when it is a regular file (a symbolic link to one
// counts). A FIFO, a device, a directory or a socket gives nullptr without blocking,
// as does a missing file.
std::FILE* OpenRegularFile(const std::string& path);

}  // namespace velmora
