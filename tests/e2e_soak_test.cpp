// Random sessions of keys, clicks, drags and wheel steps against the real program: it
// must neither crash nor hang, whatever the order of commands and answers (run under
// ASan + UBSan by `make sanitize`).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace velmora {
namespace {

// A small linear congruential generator, so that a session depends on its seed and not on a
// library's random engine.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  // Returns 0 to n - 1; n must not be 0. The state wraps modulo 2^32, and the shift drops its low
  // bits, which repeat after short periods.
  uint32_t Below(uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }

 private:
  uint32_t state_;
};

// Builds a script of 300 steps from one generator, so an added or removed draw changes everything
// after it. Esc is in neither key list.
std::string RandomSession(uint32_t seed) {
  const std::vector<std::string> keys = {
      "n", "N", "y", "+", "-", "<", ">", "g", "M", "m", "d", "F", "f", "1", "5", "8", "0",
      "w", "t", "a", "s", "b", "u", "U", ",", ".", "k", "l", "K", "L", ";", ":", "i", "e",
      "o", "c", "Tab", "ShiftTab", "Delete", "Insert", "PageUp", "PageDown", "Up", "Down",
      "Left", "Right", "F1", "F2", "F3", "Enter", "Backspace", "Home", "End", "Space"};
  const std::vector<std::string> editorKeys = {"+", "-", "f", "s", "l", "r", "L", "R", "E",
                                               "3", "9", "d", "u", "Space", "Insert", "Delete"};
  Lcg r(seed);
  std::string s;
  for (int i = 0; i < 300; ++i) {
    // Out of 100: 50 keys, 30 mouse lines, 8 wheel steps, 2 "mouse out"; 90 to 99 add only the
    // pass below.
    uint32_t c = r.Below(100);
    if (c < 50) {
      const std::string& k = keys[r.Below(static_cast<uint32_t>(keys.size()))];
      s += "key " + k + "\n";
      bool asks = k == "n" || k == "F" || k == "f" || k == "Delete" || k == "Insert";
      // Six in ten questions get "y" at once; otherwise the next random input meets the question.
      if (asks && r.Below(10) < 6) s += "key y\n";
      if (k == "i") s += "text Renamed\nkey Enter\n";
      if (k == "e")
        for (uint32_t j = r.Below(12); j > 0; --j)
          s += "key " + editorKeys[r.Below(static_cast<uint32_t>(editorKeys.size()))] + "\n";
    } else if (c < 80) {
      s += "mouse " + std::to_string(r.Below(640)) + " " + std::to_string(r.Below(480)) + " " +
           std::to_string(r.Below(3) == 0 ? 0 : 1) + "\n";
    } else if (c < 88) {
      // The cast comes before the subtraction: a draw of 0 gives -3, where unsigned arithmetic
      // would wrap to 4294967293.
      s += "wheel " + std::to_string(static_cast<int>(r.Below(7)) - 3) + "\n";
    } else if (c < 90) {
      s += "mouse out\n";
    }
    s += "pass " + std::to_string(1 + r.Below(20)) + "\n";
  }
  return s;
}

TEST(SoakTest, RandomSessionsEndNormally) {
  for (uint32_t seed : {3u, 14u, 10u, 16u}) {
    test::TempDir dir;
    // Works on a copy, since the session's "F" and "y" can save over the data files.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VELMORA_SOURCE_DIR) + "/data"))
      std::filesystem::copy_file(entry.path(), dir.File(entry.path().filename().string()));
    test::WriteFile(dir.File("s.txt"), RandomSession(seed));
    test::RunResult r = test::RunVelmora("--headless --seed " + std::to_string(seed) +
                                         " --script " + dir.File("s.txt") + " --data-dir " +
                                         dir.Path());
    // The seed in the message is enough to rebuild the failing script.
    EXPECT_EQ(r.ExitCode, 0) << "seed " << seed << "\n" << r.Output;
    EXPECT_GT(test::ReadFile(dir.File("trainlog.txt")).size(), 1000u) << "seed " << seed;
  }
}

}  // namespace
}  // namespace velmora
