// The real program, headless: undo and redo keys, the autosave files written on exit and
// the offer to restore them at the next start.
//
// Each run empties the built-in world and loads the small layout of e2e_layout.h.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "e2e_layout.h"
#include "platform/bmp.h"
#include "platform/image.h"
#include "test_support.h"

namespace velmora {
namespace {

using test::kLayout;
using test::kLoadLayout;
using test::kSaveAndQuit;

const char* kSelectNorth = "mouse 140 240 1\npass 1\nmouse 140 240 0\npass 1\n";

class DataDir : public test::LayoutDir {
 public:
  test::RunResult Run(const std::string& script) {
    test::WriteFile(File("script.txt"), script);
    return test::RunVelmora("--headless --seed 7 --data-dir " + Path() + " --script " + File("script.txt"));
  }
};

// A saved data file without its view record (the editor's cursor moves the view).
std::string LayoutOf(const std::string& saved) { return saved.substr(0, saved.find("\r\nview\r\n")); }

// The layout saved without any edit, for comparison.
std::string OriginalSave() {
  DataDir d;
  EXPECT_EQ(d.Run(std::string(kLoadLayout) + kSaveAndQuit).ExitCode, 0);
  return LayoutOf(d.Read("traindat.txt"));
}

TEST(EndToEndUndo, UndoneChangesSaveTheOriginalFile) {
  const std::string original = OriginalSave();
  struct Case {
    const char* name;
    std::string keys;
    const char* logged;
  } cases[] = {
      {"editor delete", std::string(kSelectNorth) +
                            "key e\npass 1\nkey -\npass 1\nkey Delete\npass 1\n"
                            "key Ctrl+Z\npass 1\nkey e\npass 1\n",
       "Undo: delete segment"},
      {"cleanup", "key Delete\nkey y\npass 2\nkey Ctrl+Z\npass 2\n", "Undo: cleanup the world"},
      {"rotate, undo, redo, undo", std::string(kSelectNorth) +
                                       "key <\npass 1\nkey Ctrl+Z\npass 1\nkey Ctrl+Y\npass 1\n"
                                       "key Ctrl+Z\npass 1\n",
       "Redo: rotate track"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir d;
    ASSERT_EQ(d.Run(std::string(kLoadLayout) + c.keys + kSaveAndQuit).ExitCode, 0);
    EXPECT_EQ(LayoutOf(d.Read("traindat.txt")), original);
    EXPECT_NE(d.Read("trainlog.txt").find(c.logged), std::string::npos);
    EXPECT_FALSE(d.Exists("autosave.traindat.txt"));  // the save removed it
  }
}

// ESC after an edit leaves the autosave files; the next start asks, and "y" brings the
// world back exactly as it was, view included.
TEST(EndToEndUndo, EscAfterAnEditLeavesAutosaveAndYesRestoresIt) {
  DataDir d;
  ASSERT_EQ(d.Run(std::string(kLoadLayout) + kSelectNorth + "key <\npass 2\n" +
                  "mouse 215 240 1\npass 1\nmouse 215 240 0\npass 1\nkey Esc\npass 1\n")
                .ExitCode,
            0);
  EXPECT_EQ(d.Read("traindat.txt"), kLayout);  // the user's file is untouched
  const std::string autosaved = d.Read("autosave.traindat.txt");
  ASSERT_NE(autosaved.find("  North\r\n  999900000   # X\r\n  1000000000  # Y\r\n  0           # Z\r\n"
                           "  8           # Angle"),
            std::string::npos);
  EXPECT_NE(d.Read("autosave.trainmod.txt").find("model\r\n  House\r\n"), std::string::npos);
  EXPECT_NE(d.Read("trainlog.txt").find("Autosave: unsaved work written to"), std::string::npos);

  ASSERT_NE(autosaved.find("  1           # Ctrl"), std::string::npos);  // the click on train 1
  ASSERT_EQ(d.Run(std::string("key y\npass 2\n") + kSaveAndQuit).ExitCode, 0);
  EXPECT_EQ(d.Read("traindat.txt"), autosaved);  // the view record's Ctrl included
  EXPECT_FALSE(d.Exists("autosave.traindat.txt"));
  EXPECT_FALSE(d.Exists("autosave.trainmod.txt"));
}

// The question stands alone in the window: no start-up progress lines, no boxes left over
// from loading the opened layout (each load box was wider than the question's).
TEST(EndToEndUndo, TheRestoreQuestionStandsAlone) {
  DataDir d;
  ASSERT_EQ(d.Run(std::string(kLoadLayout) + kSelectNorth + "key <\npass 2\nkey Esc\npass 1\n").ExitCode, 0);
  ASSERT_TRUE(d.Exists("autosave.traindat.txt"));
  test::WriteFile(d.Path() + "/q.txt", "screenshot " + d.Path() + "/q.bmp\nkey n\npass 1\nkey Esc\npass 1\n");
  ASSERT_EQ(test::RunVelmora("--headless --seed 7 --script " + d.Path() + "/q.txt " + d.Path()).ExitCode, 0);
  Image shot(640, 480, 0);
  ASSERT_TRUE(LoadBmpInto(d.Path() + "/q.bmp", shot));
  int white = 0, stray = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inBox = x >= 120 && x < 360 && y >= 215 && y < 265;
      if (inBox) white += GetPixel(shot, x, y) == 0xFFFFFFu;
      else stray += GetPixel(shot, x, y) != 0x204020u;
    }
  EXPECT_GT(white, 500) << "the question is shown";
  EXPECT_EQ(stray, 0) << "nothing else is";
}

TEST(EndToEndUndo, NoKeepsTheAutosaveFilesUnderTheOldNames) {
  DataDir d;
  ASSERT_EQ(d.Run(std::string(kLoadLayout) + "key Delete\nkey y\npass 1\nkey Close\npass 1\n").ExitCode, 0);
  const std::string data = d.Read("autosave.traindat.txt"), models = d.Read("autosave.trainmod.txt");
  ASSERT_NE(data, "");
  EXPECT_EQ(data.find("\r\ntrack\r\n"), std::string::npos);  // cleaned up: no tracks

  ASSERT_EQ(d.Run("key n\npass 2\nkey F\nkey y\npass 2\nkey Esc\npass 1\n").ExitCode, 0);
  EXPECT_FALSE(d.Exists("autosave.traindat.txt"));
  EXPECT_EQ(d.Read("autosave-old.traindat.txt"), data);
  EXPECT_EQ(d.Read("autosave-old.trainmod.txt"), models);
  // Started normally: the built-in world was saved, and the save kept the old pair.
  EXPECT_NE(d.Read("traindat.txt").find("  Big western\r\n"), std::string::npos);
}

// SIGHUP (the terminal closed) and SIGTERM end the program as the close button does: the
// unsaved edit is autosaved.
TEST(EndToEndUndo, HangupAndTerminateWriteTheExitAutosave) {
  for (const int signal : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal == SIGHUP ? "SIGHUP" : "SIGTERM");
    DataDir d;
    const std::string marker = d.Path() + "edited.bmp";
    test::WriteFile(d.Path() + "script.txt", std::string(kLoadLayout) + kSelectNorth +
                                                 "key <\npass 2\nscreenshot " + marker +
                                                 "\npass 100000000\n");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string dir = d.Path(), script = d.Path() + "script.txt";
      execl(VELMORA_BINARY, VELMORA_BINARY, "--headless", "--seed", "7", "--data-dir", dir.c_str(),
            "--script", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The program is in its long run of passes once the screenshot after the edit exists.
    for (int i = 0; i < 6000 && !std::filesystem::exists(marker); ++i) usleep(10000);
    ASSERT_TRUE(std::filesystem::exists(marker));
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(d.Read("autosave.traindat.txt").find("  8           # Angle"), std::string::npos);
    EXPECT_TRUE(d.Exists("autosave.pair.txt"));
  }
}

}  // namespace
}  // namespace velmora
