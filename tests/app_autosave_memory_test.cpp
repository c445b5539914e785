// The exit autosave of a big world with little memory: it streams into its files, and
// when even that fails it says so and leaves the previous pair and the world alone. This
// program replaces the global operator new so that a test can make large allocations fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "app/app.h"
#include "app_fake_platform.h"
#include "io/data_file.h"
#include "memory_limit.h"
#include "test_support.h"
#include "world/track_language.h"
#include "world/view.h"


namespace velmora {
namespace {

using test::FakePlatform;

using test::MemoryLimit;

// 200 tracks of 1000 segments with unsaved changes: a data file of about 300 KB.
struct BigWorld {
  test::TempDir dir;
  FakePlatform platform;
  App app{platform, 1};

  BigWorld() {
    app.ui = std::make_unique<NullUi>("y");
    app.g.DataDir = dir.Path();
    app.views.main = MainViewInit();
    std::string desc;
    for (int i = 0; i < 10; ++i) desc += "f*99 ";
    desc += "f*10";
    for (int i = 1; i <= 200; ++i)
      app.world.Tracks[i] = BuildTrack(Log(), "T" + std::to_string(i), desc, 0, i * 1000, 0, 0);
    app.undo.Unsaved = true;
  }
};

TEST(AutosaveMemory, ExitAutosaveStreamsABigWorldWithLittleMemory) {
  BigWorld f;
  const std::string whole = DataFileText(f.app.world, f.app.g, f.app.v());
  ASSERT_GT(whole.size(), 2u * 96 * 1024);
  {
    MemoryLimit limit(96 * 1024);  // formatting the whole text first would fail
    AutosaveOnExit(f.app);
  }
  EXPECT_EQ(test::ReadFile(f.dir.File("autosave.traindat.txt")), whole);
  const std::string manifest = test::ReadFile(f.dir.File("autosave.pair.txt"));
  EXPECT_NE(manifest.find("autosave.traindat.txt " + std::to_string(whole.size()) + " "), std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("records 200\r\n"), std::string::npos) << manifest;
}

TEST(AutosaveMemory, OutOfMemoryWhileSavingKeepsTheOldPairAndTheWorld) {
  BigWorld f;
  for (const char* name : {"autosave.traindat.txt", "autosave.trainmod.txt", "autosave.pair.txt"})
    test::WriteFile(f.dir.File(name), std::string("old ") + name);
  {
    MemoryLimit limit(512);  // not even the write buffer
    AutosaveOnExit(f.app);
  }
  EXPECT_EQ(f.app.g.StatusText, "Autosave failed: out of memory while saving");
  for (const char* name : {"autosave.traindat.txt", "autosave.trainmod.txt", "autosave.pair.txt"})
    EXPECT_EQ(test::ReadFile(f.dir.File(name)), std::string("old ") + name);
  ASSERT_TRUE(f.app.world.Tracks[200]);
  EXPECT_EQ(f.app.world.Tracks[200]->Name, "T200");
  AutosaveOnExit(f.app);  // with memory back the pair is written
  EXPECT_EQ(test::ReadFile(f.dir.File("autosave.traindat.txt")),
            DataFileText(f.app.world, f.app.g, f.app.v()));
}

}  // namespace
}  // namespace velmora
