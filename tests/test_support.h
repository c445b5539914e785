// Shared helpers for the tests: temporary directories, files, running the binary.
#pragma once

#include <string>

#include "platform/image.h"

namespace velmora::test {

// A fresh empty directory under the system temp dir, removed when the object dies.
class TempDir {
 public:
  TempDir();
  // Under `base` instead of the system temp dir (when it is a directory).
  explicit TempDir(const std::string& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }  // ends with '/'
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
// RGB pixels of a PNG file (0xRRGGBB); an empty image on failure.
Image ReadPng(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

struct RunResult {
  int ExitCode = -1;
  std::string Output;  // stdout and stderr
};
// Runs the real program binary with the given arguments (shell-quoted by the caller).
RunResult RunVelmora(const std::string& args);

}  // namespace velmora::test
