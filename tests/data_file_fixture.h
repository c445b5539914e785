// A world with its control and view records, a log and a recording UI in a temporary
// data directory, for tests that load and save data files.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "io/data_file.h"
#include "recording_ui.h"
#include "test_support.h"
#include "world/control.h"
#include "world/log.h"
#include "world/world.h"

namespace velmora::test {

struct DataFileFixture {
  TempDir dir;
  Log log{dir.File("trainlog.txt")};
  World w;
  Control g;
  View v;
  RecordingUi ui;
  DataFileFixture() {
    g.DataDir = dir.Path();
    log.Create();
  }
  std::string Saved() {
    EXPECT_TRUE(SaveDataFile(w, g, v, ui));
    return ReadFile(dir.File("traindat.txt"));
  }
  void Load(const std::string& text) {
    WriteFile(dir.File("in.txt"), text);
    LoadDataFile(w, log, g, v, ui, "in.txt");
  }
  std::string LogText() { return ReadFile(log.Path()); }
};

}  // namespace velmora::test
