// A scratch directory for a benchmark's files, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace velmora {

struct BenchDir {
  std::string path;  // ends with "/"
  BenchDir() {
    char tmpl[] = "/tmp/velmora-bench-XXXXXX";
    path = std::string(mkdtemp(tmpl)) + "/";
  }
  ~BenchDir() { std::filesystem::remove_all(path); }
};

}  // namespace velmora
