// Fuzz harness helper: a private temporary directory for readers that need a file.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace velmora::fuzz {

// Directory created once per fuzzing process, ends with '/'. In memory where possible:
// the savers sync their files, which is slow on a disk.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    char shm[] = "/dev/shm/velmora-fuzz-XXXXXX";
    if (const char* made = mkdtemp(shm)) return std::string(made) + "/";
    char tmp[] = "/tmp/velmora-fuzz-XXXXXX";
    const char* made = mkdtemp(tmp);
    return std::string(made ? made : "/tmp") + "/";
  }();
  return dir;
}

// Writes the fuzzer's bytes to ScratchDir() + name.
inline void WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen((ScratchDir() + name).c_str(), "wb");
  if (!f) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace velmora::fuzz
