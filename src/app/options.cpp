#include "app/options.h"

#include <cstdint>
#include <cstdlib>

namespace velmora {

namespace {

// Decimal digits only (no sign, no spaces), at most 20 of them, within 64 bits.
bool ParseSeed(const std::string& text, uint64_t& seed) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  seed = value;
  return true;
}

}  // namespace

const char* UsageText() {
  return "usage: velmora [options]\n"
         "  --data-dir DIR   data directory (ini, data, model and log files); default ./data/\n"
         "  --seed N         fixed random seed (default: from the clock)\n"
         "  --headless       no window; input from --script, virtual clock\n"
         "  --script FILE    input script for --headless (see README)\n"
         "  --record FILE    write this session's input as an input script\n"
         "  --scale N        window scale factor 1..8 (default: as large as fits)\n"
         "  --help           this text\n";
}

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      out.Help = true;
    } else if (a == "--headless") {
      out.Headless = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      if (v.empty()) v = ".";
      if (v.back() != '/') v += '/';
      out.DataDir = v;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseSeed(v, out.Seed)) {
        error = "--seed needs a whole number of at most 20 digits, not '" + v + "'";
        return false;
      }
      out.HasSeed = true;
    } else if (a == "--script") {
      if (!value(out.Script)) return false;
    } else if (a == "--record") {
      if (!value(out.Record)) return false;
    } else if (a == "--scale") {
      if (!value(v)) return false;
      char* end = nullptr;
      long s = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || s < 1 || s > 8) {
        error = "--scale needs a number from 1 to 8, not '" + v + "'";
        return false;
      }
      out.Scale = static_cast<int>(s);
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (!out.Script.empty() && !out.Headless) {
    error = "--script needs --headless";
    return false;
  }
  return true;
}

}  // namespace velmora
