#include "app/options.h"

#include <cstdlib>
#include <string>

namespace velmora {

const char* UsageText() {
  return "usage: velmora [options]\n"
         "  --data-dir DIR   data directory (ini, data, model and log files); default ./data/\n"
         "  --seed N         fixed random seed (default: from the clock)\n"
         "  --headless       no window; input from --script, virtual clock\n"
         "  --script FILE    input script for --headless (see README)\n"
         "  --record FILE    write this session's input as an input script\n"
         "  --scale N        window scale factor 1..8 (default: as large as fits)\n"
         "  --export-plan FILE  write the layout plan (PNG, or SVG for *.svg) and exit\n"
         "  --plan-width N   pixels of the plan's larger side, 256..16384 (default 4096)\n"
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
    // The option's value as a whole number in lo..hi.
    auto number = [&](long lo, long hi, int& n) {
      std::string v;
      if (!value(v)) return false;
      char* end = nullptr;
      long s = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || s < lo || s > hi) {
        error = a + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + v + "'";
        return false;
      }
      n = static_cast<int>(s);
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
      out.HasDataDir = true;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      unsigned long long s = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || v[0] == '-') {
        error = "--seed needs a whole number, not '" + v + "'";
        return false;
      }
      out.HasSeed = true;
      out.Seed = s;
    } else if (a == "--script") {
      if (!value(out.Script)) return false;
    } else if (a == "--record") {
      if (!value(out.Record)) return false;
    } else if (a == "--scale") {
      if (!number(1, 8, out.Scale)) return false;
    } else if (a == "--export-plan") {
      if (!value(out.ExportPlan)) return false;
      if (out.ExportPlan.empty()) {
        error = "--export-plan needs a file name";
        return false;
      }
    } else if (a == "--plan-width") {
      if (!number(256, 16384, out.PlanWidth)) return false;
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
