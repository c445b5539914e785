/*
 * Turns the argument list into an Options record, or into false and one error message at the first
 * problem. ParseOptions walks the arguments once, hands values to the small parsers, and checks
 * how options combine only after the walk, so their order on the command line does not matter to
 * those checks. Parsers write their result only on success, but the record keeps what earlier
 * arguments stored, so a caller should not use it after a false return.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "plan/sheet.h"

namespace velmora {

namespace {

// Decimal digits only (no sign, no spaces), at most 20 of them, within 64 bits.
bool ParseSeed(const std::string& text, uint64_t& seed) {
  // The length limit counts leading zeros, so 21 digits are refused even when the number is small.
  if (text.empty() || text.size() > 20) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, because unsigned overflow would wrap silently. With value
    // 1844674407370955161, digit 5 passes and gives exactly UINT64_MAX; for digit 6 the limit
    // drops to 1844674407370955160, so it is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  seed = value;
  return true;
}

std::string WithSlash(std::string dir) {
  // Must come first: back() on an empty string is undefined. An empty directory becomes "./".
  if (dir.empty()) dir = ".";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string LowerCase(std::string text) {
  // std::tolower is undefined for negative values other than EOF, which a plain char can hold for
  // non-ASCII bytes, hence the unsigned char cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "1:N" with N a number from 1 to 10^9 (decimals allowed, "1:2.5").
bool ParseRatio(const std::string& text, double& ratio) {
  if (text.size() < 3 || text.compare(0, 2, "1:") != 0) return false;
  const std::string n = text.substr(2);
  // Keeps out what strtod would otherwise accept: signs, spaces, exponents, hex, "inf" and "nan".
  if (n.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  const double v = std::strtod(n.c_str(), &end);
  // A second point stops strtod early: "1:2.5.1" leaves ".1" unread and is refused, as is "1:."
  // where nothing is converted.
  if (*end != '\0' || !(v >= 1 && v <= 1e9)) return false;
  ratio = v;
  return true;
}

}  // namespace

bool IsPlanFileName(const std::string& path) {
  const std::string name = LowerCase(std::filesystem::path(path).filename().string());
  for (const char* ext : {".png", ".svg", ".pdf"}) {
    const size_t n = std::strlen(ext);
    // Strictly longer than the extension, so a bare ".png" is no plan name while "A.PNG" is.
    if (name.size() > n && name.compare(name.size() - n, n, ext) == 0) return true;
  }
  return false;
}

bool LayoutDirectory(const std::string& arg, std::string& dir, std::string& error) {
  struct stat st{};
  if (arg.empty() || stat(arg.c_str(), &st) != 0) {
    // An empty argument never reaches stat, so ENOENT stands in for errno.
    error = "can't open layout '" + arg + "': " + std::strerror(arg.empty() ? ENOENT : errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    dir = WithSlash(arg);
    return true;
  }
  const std::filesystem::path file(arg);
  if (S_ISREG(st.st_mode) && file.filename() == "traindat.txt") {
    // A bare "traindat.txt" has an empty parent path, which WithSlash turns into "./".
    dir = WithSlash(file.parent_path().string());
    return true;
  }
  error = "'" + arg + "' is not a layout: give its data directory or the traindat.txt in it";
  return false;
}

// The ranges in this text repeat the limits passed to number() in ParseOptions; change both
// together.
const char* UsageText() {
  return "usage: velmora [options] [LAYOUT]\n"
         "  LAYOUT           a data directory, or the traindat.txt in one: start on it with its\n"
         "                   saved layout in place of the built-in world\n"
         "  --data-dir DIR   data directory (ini, data, model and log files); default ./data/\n"
         "  --seed N         fixed random seed (default: from the clock)\n"
         "  --headless       no window; input from --script, virtual clock\n"
         "  --script FILE    input script for --headless (see README)\n"
         "  --record FILE    write this session's input as an input script\n"
         "  --scale N        window scale factor 1..8 (default: as large as fits)\n"
         "  --export-plan FILE  write the layout plan (*.png, *.svg or *.pdf) and exit\n"
         "  --plan-width N   pixels of the plan's larger side, 256..16384 (default 4096)\n"
         "  --paper NAME     paper of a PDF or SVG plan: A4 (default), A3, A2, A1, A0, Letter, Tabloid\n"
         "  --portrait, --landscape  turn the paper so (default: whichever fits better)\n"
         "  --plan-scale 1:N ratio of a PDF or SVG plan (default: the largest round one on one page)\n"
         "  --plan-layers L  comma list of tracks,names,trains,items,maps,grid\n"
         "  --help           this text\n";
}

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
  bool layout = false;  // a layout argument seen
  std::string planOption;  // the first option that only a plan export reads
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      // Advances the loop's own index, so the value is not read again as an option. It is taken
      // even when it starts with '-'.
      v = argv[++i];
      return true;
    };
    // The option's value as a whole number in lo..hi.
    auto number = [&](long lo, long hi, int& n) {
      std::string v;
      if (!value(v)) return false;
      char* end = nullptr;
      long s = std::strtol(v.c_str(), &end, 10);
      // strtol stops at the first character it can't use, so "4x" fails on *end, and an empty
      // value needs its own test. Overflow returns LONG_MIN or LONG_MAX, which the bounds refuse.
      if (v.empty() || *end != '\0' || s < lo || s > hi) {
        error = a + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + v + "'";
        return false;
      }
      n = static_cast<int>(s);
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a later bad argument still makes the call fail.
      out.Help = true;
    } else if (a == "--headless") {
      out.Headless = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      out.DataDir = WithSlash(v);
      out.HasDataDir = true;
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
      if (!number(1, 8, out.Scale)) return false;
    } else if (a == "--export-plan") {
      if (!value(out.ExportPlan)) return false;
      // An empty ExportPlan means no export was asked for, so an empty name can't be let through.
      if (out.ExportPlan.empty()) {
        error = "--export-plan needs a file name";
        return false;
      }
      if (!IsPlanFileName(out.ExportPlan)) {
        error = "--export-plan writes .png, .svg or .pdf files, not '" + out.ExportPlan + "'";
        return false;
      }
    } else if (a == "--plan-width") {
      if (!number(256, 16384, out.PlanWidth)) return false;
      planOption = a;
    } else if (!a.empty() && a[0] != '-' && !layout) {
      layout = true;
      if (!LayoutDirectory(a, out.DataDir, error)) return false;
      out.OpenLayout = true;
    } else if (!a.empty() && a[0] != '-') {
      error = "one layout at a time, not also '" + a + "'";
      return false;
    } else if (a == "--paper") {
      planOption = a;
      if (!value(v)) return false;
      const PaperSize* paper = FindPaper(v);
      if (!paper) {
        error = "--paper needs A4, A3, A2, A1, A0, Letter or Tabloid, not '" + v + "'";
        return false;
      }
      // Stores the name from the entry found, not the text as typed.
      out.Paper = paper->Name;
    } else if (a == "--portrait" || a == "--landscape") {
      planOption = a;
      // The later of the two wins when both are given.
      out.PlanOrientation = a == "--portrait" ? PaperOrientation::Portrait : PaperOrientation::Landscape;
    } else if (a == "--plan-scale") {
      planOption = a;
      if (!value(v)) return false;
      if (!ParseRatio(v, out.PlanRatio)) {
        error = "--plan-scale needs a ratio 1:N with N from 1 to 1000000000, not '" + v + "'";
        return false;
      }
    } else if (a == "--plan-layers") {
      planOption = a;
      if (!value(v)) return false;
      std::string why;
      if (!ParsePlanLayers(v, out.PlanLayers, why)) {
        error = "--plan-layers: " + why;
        return false;
      }
    } else {
      // An empty argument also ends up here, since the layout branches need a first character.
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (!out.Script.empty() && !out.Headless) {
    error = "--script needs --headless";
    return false;
  }
  // planOption holds the last such option given: "--paper A3 --portrait" alone reports --portrait.
  if (!planOption.empty() && out.ExportPlan.empty()) {
    error = planOption + " needs --export-plan";
    return false;
  }
  // Must run before layout is merged into HasDataDir below; after the merge, any layout argument
  // would be refused here.
  if (layout && out.HasDataDir) {
    error = "a layout and --data-dir name two data directories; give one";
    return false;
  }
  out.HasDataDir = out.HasDataDir || layout;
  return true;
}

}  // namespace velmora
