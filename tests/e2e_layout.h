// The small layout most end-to-end runs load, and the script pieces around it.
//
// Its view puts world point (1e9, 1e9) at window pixel (240, 240), Scale 1000 (one pixel
// per metre):
//   track North: root (140, 240), eight straights "f" heading east, 25 px each
//   track South: root (140, 250), "ffffffLf" (segment 7 turns 16 to the left)
//   train 1 on North and train 2 on South, standing at segment 4: heads at (215, 240/250)
//   item 1, a House, point A at (340, 140), point B at (360, 140)
#pragma once

#include <filesystem>
#include <string>

#include "test_support.h"

namespace velmora::test {

inline const char* kLayout =
    "version\r\n  0.34\r\n"
    "track\r\n  North\r\n  999900000\r\n  1000000000\r\n  0\r\n  0\r\n  ffffffff\r\ntrackend\r\n"
    "track\r\n  South\r\n  999900000\r\n  1000010000\r\n  0\r\n  0\r\n  ffffffLf\r\ntrackend\r\n"
    "Train\r\n  Blue Train\r\n  North\r\n  0\r\n  4\r\n  0\r\n  0\r\n  0\r\n"
    "Train\r\n  Red Train\r\n  South\r\n  0\r\n  4\r\n  0\r\n  0\r\n  0\r\n"
    "place\r\n  House\r\n  1000100000\r\n  999900000\r\n  0\r\n  1000120000\r\n  999900000\r\n"
    "  0\r\n  0xC00000\r\n  4\r\n"
    "view\r\n  0\r\n  0\r\n  0\r\n  0\r\n  0\r\n  1000\r\n  -999760\r\n  -999760\r\n  0\r\n"
    "  1\r\n  0\r\n";

// Empties the built-in world and loads the layout above.
inline const char* kLoadLayout =
    "pass 2\n"
    "key Delete\nkey y\npass 2\n"  // nothing selected: "Cleanup the World?"
    "key f\nkey y\npass 3\n";      // "Appand Tracks to existing Map?"

inline const char* kSaveAndQuit = "key F\nkey y\npass 2\nkey Esc\npass 1\n";

// A temporary data directory holding the layout above as its saved layout, an ini script
// without maps and a model file without models.
class LayoutDir {
 public:
  LayoutDir() {
    WriteFile(dir_.File("trainini.txt"), "# no maps\r\n");
    WriteFile(dir_.File("traindat.txt"), kLayout);
    WriteFile(dir_.File("trainmod.txt"), "# no models\r\n");
  }
  const std::string& Path() const { return dir_.Path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string Read(const std::string& name) const { return ReadFile(dir_.File(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_.File(name)); }

 private:
  TempDir dir_;
};

}  // namespace velmora::test
