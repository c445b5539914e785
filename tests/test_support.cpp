#include "test_support.h"

#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace velmora::test {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& base) {
  std::error_code ec;
  const std::filesystem::path root =
      std::filesystem::is_directory(base, ec) ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  std::string tmpl = (root / "velmora-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Image ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  Image img(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height), 0);
  if (!png_image_finish_read(&png, nullptr, img.Pixels.data(), img.Pitch, nullptr)) return {};
  for (uint32_t& p : img.Pixels) p &= 0xFFFFFF;
  return img;
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

namespace {

RunResult RunCommand(const std::string& program, const std::string& args) {
  RunResult r;
  std::string cmd = program + " " + args + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
  int status = pclose(p);
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

namespace fs = std::filesystem;

// The temporary directories a command line names (velmora-XXXXXX under the temp dir):
// everything a run reads and writes lives in them.
std::vector<fs::path> TempDirsIn(const std::string& args) {
  const std::string root = (fs::temp_directory_path() / "velmora-").string();
  std::vector<fs::path> dirs;
  for (size_t at = args.find(root); at != std::string::npos; at = args.find(root, at + 1)) {
    const size_t end = args.find('/', at + root.size());
    const fs::path dir = args.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (fs::is_directory(dir) && std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  }
  return dirs;
}

// Every regular file below dir by its relative path, with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFile(e.path().string());
  return files;
}

// A plan the `p` key wrote: PNG and PDF where cairo is built, SVG where it is not.
bool IsPlanPicture(const std::string& name, const char* ext) {
  return name.starts_with("plan-") && name.ends_with(ext) && name.find('/') == std::string::npos;
}

// What differs between two runs of the same command line: the output, the exit status
// and the files each left in the directories.
std::string Differences(const RunResult& a, const RunResult& b, const std::vector<fs::path>& dirs,
                        const std::vector<std::map<std::string, std::string>>& aFiles) {
  std::string d;
  if (a.ExitCode != b.ExitCode)
    d += "exit status " + std::to_string(a.ExitCode) + " vs " + std::to_string(b.ExitCode) + "\n";
  if (a.Output != b.Output) d += "output differs:\n" + a.Output + "---\n" + b.Output + "\n";
  for (size_t i = 0; i < dirs.size(); ++i) {
    const auto bFiles = FilesBelow(dirs[i]);
    for (const auto& [name, bytes] : aFiles[i]) {
      if (IsPlanPicture(name, ".png") || IsPlanPicture(name, ".pdf")) continue;  // the twin writes SVG
      auto it = bFiles.find(name);
      if (it == bFiles.end()) d += (dirs[i] / name).string() + " missing in the second run\n";
      else if (it->second != bytes) d += (dirs[i] / name).string() + " differs\n";
    }
    for (const auto& [name, bytes] : bFiles)
      if (!aFiles[i].count(name) && !IsPlanPicture(name, ".svg"))
        d += (dirs[i] / name).string() + " only in the second run\n";
  }
  return d;
}

// Runs `program` on the command line again from the files as they were before the first
// run (DIR.before), at the same paths, and returns what differs from the first run; the
// first run's files are put back in place.
std::string RerunAndCompare(const std::string& program, const std::string& args,
                            const RunResult& first, const std::vector<fs::path>& dirs) {
  std::vector<std::map<std::string, std::string>> firstFiles;
  for (const fs::path& dir : dirs) {
    firstFiles.push_back(FilesBelow(dir));
    fs::rename(dir, fs::path(dir.string() + ".first"));
    fs::copy(fs::path(dir.string() + ".before"), dir, fs::copy_options::recursive);
  }
  const RunResult second = RunCommand(program, args);
  const std::string diff = Differences(first, second, dirs, firstFiles);
  for (const fs::path& dir : dirs) {
    fs::remove_all(dir);
    fs::rename(fs::path(dir.string() + ".first"), dir);
  }
  return diff;
}

// PNG and PDF plans are drawn with cairo, which only the desktop build has.
bool DesktopOnly(const std::string& args) {
  const size_t plan = args.find("--export-plan ");
  if (plan == std::string::npos) return false;
  return !args.substr(plan + 14, args.find(' ', plan + 14) - plan - 14).ends_with(".svg");
}

// A run without --seed starts from the clock: only one the desktop build repeats byte for
// byte is compared.
bool Unseeded(const std::string& args) {
  const bool runs =
      args.find("--export-plan ") != std::string::npos || args.find("--headless") != std::string::npos;
  return runs && args.find("--seed") == std::string::npos;
}

// With VELMORA_TWIN set (a command, such as the browser build under node), every run is
// repeated by that program from the same files at the same paths, and what it leaves must
// equal, byte for byte, what the program left; the program's own results stay in place
// for the test. VELMORA_TWIN_LOG names a file that lists each comparison.
void CompareWithTwin(const std::string& twin, const std::string& args, const RunResult& first,
                     const std::vector<fs::path>& dirs) {
  std::string verdict, diff;
  if (DesktopOnly(args)) {
    verdict = "skipped (PNG or PDF plan) ";
  } else if (Unseeded(args) && !RerunAndCompare(VELMORA_BINARY, args, first, dirs).empty()) {
    verdict = "skipped (random: no --seed) ";
  } else {
    diff = RerunAndCompare(twin, args, first, dirs);
    verdict = diff.empty() ? "same " : "DIFFERENT ";
  }
  if (const char* log = std::getenv("VELMORA_TWIN_LOG"))
    std::ofstream(log, std::ios::app) << verdict << args << "\n" << diff;
  if (!diff.empty()) ADD_FAILURE() << "The twin (" << twin << ") differs on: " << args << "\n" << diff;
}

}  // namespace

RunResult RunVelmora(const std::string& args) {
  const char* twin = std::getenv("VELMORA_TWIN");
  if (!twin || !*twin) return RunCommand(VELMORA_BINARY, args);
  const std::vector<fs::path> dirs = TempDirsIn(args);
  for (const fs::path& dir : dirs) fs::copy(dir, fs::path(dir.string() + ".before"), fs::copy_options::recursive);
  const RunResult r = RunCommand(VELMORA_BINARY, args);
  CompareWithTwin(twin, args, r, dirs);
  for (const fs::path& dir : dirs) fs::remove_all(fs::path(dir.string() + ".before"));
  return r;
}

}  // namespace velmora::test
