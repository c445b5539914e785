// Running out of memory in the middle of a load: the load stops with a message and the
// world stays as it was before the record that failed. This program replaces the global
// operator new so that a test can make large allocations fail on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "io/data_file.h"
#include "io/model_file.h"
#include "recording_ui.h"
#include "memory_limit.h"
#include "test_support.h"


namespace velmora {
namespace {

using test::ReadFile;
using test::RecordingUi;
using test::TempDir;
using test::WriteFile;

using test::MemoryLimit;

constexpr std::size_t kLimit = 64 * 1024;

TEST(OutOfMemory, DataFileLoadStopsAndKeepsTheWorld) {
  TempDir dir;
  Log log(dir.File("trainlog.txt"));
  log.Create();
  World w;
  Control g;
  g.DataDir = dir.Path();
  View v;
  RecordingUi ui;
  std::string big;
  for (int i = 0; i < 1000; ++i) big += "f*99 ";  // 99,000 segments: allocations past the limit
  WriteFile(dir.File("in.txt"),
            "track\nA\n0\n0\n0\n0\nf*10\ntrackend\n"
            "track\nBig\n0\n0\n0\n0\n" + big + "\ntrackend\n"
            "track\nC\n0\n0\n0\n0\nff\ntrackend\n");
  {
    MemoryLimit limit(kLimit);
    LoadDataFile(w, log, g, v, ui, "in.txt");
  }
  EXPECT_EQ(FindTrack(w, "A"), 1);
  EXPECT_EQ(FindTrack(w, "Big"), 0);
  EXPECT_EQ(FindTrack(w, "C"), 0);
  EXPECT_EQ(SegmentCount(w), 10);
  EXPECT_EQ(g.StatusText, "Error while loading - out of memory");
  EXPECT_TRUE(SaveDataFile(w, g, v, ui));  // the world is whole: it saves and loads again
  World back;
  LoadDataFile(back, log, g, v, ui, "traindat.txt");
  EXPECT_EQ(SegmentCount(back), 10);
}

TEST(OutOfMemory, ModelFileLoadStopsAndKeepsTheTable) {
  TempDir dir;
  World w;
  Control g;
  g.DataDir = dir.Path();
  RecordingUi ui;
  std::string code;
  for (int i = 0; i < 10000; ++i) code += "  00112233445566778899AABBCCDDEEFF\n";  // 160,000 bytes
  WriteFile(dir.File("trainmod.txt"), "model\nSmall\n0102\nendmodel\nmodel\nHuge\n" + code +
                                          "endmodel\nmodel\nLate\n03\nendmodel\n");
  {
    MemoryLimit limit(kLimit);
    LoadModelFile(w, g, ui, "trainmod.txt");
  }
  EXPECT_EQ(w.Models[1]->Code, "\x01\x02");
  EXPECT_EQ(FindModel(w, "Late"), 0);
  EXPECT_NE(ui.shown.find("Error while loading - out of memory in line"), std::string::npos);
}

}  // namespace
}  // namespace velmora
