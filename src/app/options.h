// The command line.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

struct Options {
  std::string DataDir = "./data/";  // always ends with '/'
  bool HasSeed = false;
  uint64_t Seed = 0;
  bool Headless = false;
  std::string Script;               // input script (headless)
  std::string Record;               // record the session's input here
  int Scale = 0;                    // window scale; 0 = as large as the desktop allows
  bool Help = false;
};

// False with `error` set for unknown options or bad values.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

}  // namespace velmora
