// Waits: every modal wait ends the program on SIGTERM as a pass does, with the exit
// autosave; mouse buttons pressed while a wait runs are never replayed after it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "app_fake_platform.h"
#include "e2e_layout.h"
#include "platform/headless_platform.h"
#include "test_support.h"

namespace velmora {
namespace {

// Keys for the program; SIGTERM is raised at modal read number `signalAt` (counted from
// 1), which then finds no key. Every modal read after it is counted: none may happen.
class SignalPlatform : public test::FakePlatform {
 public:
  explicit SignalPlatform(int signalAt) : signalAt_(signalAt) {
    onBeginPass = [this](int pass) {
      if (pass == 200) keys.push_back("\x1b");  // a run the signal did not end
    };
  }
  std::string ReadKey(bool modal) override {
    if (!modal) return FakePlatform::ReadKey(false);
    ++modal_;
    if (signalled_) ++readsAfterSignal;
    if (modal_ == signalAt_) {
      signalled_ = true;
      std::raise(SIGTERM);
      return "";
    }
    return FakePlatform::ReadKey(true);
  }
  int readsAfterSignal = 0;

 private:
  int signalAt_, modal_ = 0;
  bool signalled_ = false;
};

struct WaitCase {
  const char* name;
  std::vector<std::string> keys;
  int signalAt;           // the modal read that gets the signal
  bool iniFile = true;    // else start-up waits for a key after "can't open ini file"
  bool savedFile = false;  // traindat.txt of another version: a load shows a message
  bool autosavePair = false;  // unsaved work from last time: the restore question
  bool editAutosaved;     // the exit autosave holds the cleaned-up world
};

// Runs the program in this (forked) process and says on stderr what went wrong; the
// exit status is 0 when nothing did.
void RunCase(const WaitCase& c) {
  test::TempDir dir;
  if (c.iniFile) test::WriteFile(dir.File("trainini.txt"), "# no maps\r\n");
  if (c.savedFile) test::WriteFile(dir.File("traindat.txt"), "version\r\n  9.99\r\n");
  const std::string earlier = "version\r\n  0.34\r\n";
  if (c.autosavePair) test::WriteFile(dir.File("autosave.traindat.txt"), earlier);
  SignalPlatform platform(c.signalAt);
  for (const std::string& k : c.keys) platform.keys.push_back(k);
  Options opt;
  opt.DataDir = dir.Path();
  opt.HasSeed = true;
  opt.Seed = 7;
  bool ok = true;
  auto check = [&ok](bool good, const char* what) {
    if (!good) std::fprintf(stderr, "failed: %s\n", what), ok = false;
  };
  check(RunApp(platform, opt) == 0, "exit status 0");
  check(platform.readsAfterSignal == 0, "no key read after the signal");
  check(platform.passes < 200, "the signal ended the run");
  const std::string autosaved = test::ReadFile(dir.File("autosave.traindat.txt"));
  if (c.editAutosaved) {
    check(!autosaved.empty() && autosaved.find("\r\ntrack\r\n") == std::string::npos,
          "the autosave holds the cleaned-up world");
    check(test::ReadFile(dir.File("trainlog.txt")).find("Autosave: unsaved work written") != std::string::npos,
          "the exit autosave is logged");
  }
  if (c.autosavePair) {
    check(autosaved == earlier, "the pair from last time is kept as it was");
    check(!std::filesystem::exists(dir.File("autosave-old.traindat.txt")), "the pair is not set aside");
  }
  std::fflush(stderr);
  std::_Exit(ok ? 0 : 1);
}

TEST(WaitEndDeathTest, EveryWaitEndsOnSigtermAndTheExitAutosaveHoldsTheEdit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const WaitCase cases[] = {
      // Delete + y cleans up the world (the edit), then the wait under test.
      {"help page", {"\xFFS", "y", "\xFF;"}, 2, true, false, false, true},
      {"yes/no box", {"\xFFS", "y", "\xFFS"}, 2, true, false, false, true},
      {"load message", {"\xFFS", "y", "f", "y"}, 3, true, true, false, true},
      {"restore question", {}, 1, true, false, true, false},
      {"start-up key wait", {}, 1, false, false, false, false},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(RunCase(c), ::testing::ExitedWithCode(0), "");
  }
}

// InputBox and WaitKey of the window's Ui: a signal in the middle ends them, the text
// typed so far stays, and every later wait returns without reading.
TEST(WaitEndDeathTest, InputBoxAndKeyWaitEndOnTheSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    SignalPlatform platform(3);
    platform.keys = {"a", "b", "c"};
    App app(platform, 1);
    std::unique_ptr<Ui> ui = MakeWindowUi(app);
    CatchEndSignals();
    std::string text;
    const std::string got = ui->InputBox("(1) Input Fwd Signal", text);
    ui->WaitKey();
    ui->MessageWait("Incompatible File Version 9.99");
    const bool ok = got == "ab" && text == "ab" && app.closing && platform.readsAfterSignal == 0 &&
                    ui->AskYesNo("Save File?") == "\x1b" && platform.keys.size() == 1;
    std::_Exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// The headless backend: a button pressed by script lines a modal read runs stays hidden
// until it is let go; one held from before the wait and let go in it shows as up.
TEST(WaitMouseTest, ButtonsPressedDuringAWaitAreNeverShown) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<int> shown;  // buttons read before the wait, after it, in each pass after
  } cases[] = {
      {"press and release in the wait", "pass 1\nmouse 10 10 1\nmouse 10 10 0\nkey n\npass 1\npass 1\n",
       {0, 0, 0, 0, 0}},
      {"press in the wait, release after", "pass 1\nmouse 10 10 1\nkey n\npass 1\nmouse 10 10 0\npass 1\n",
       {0, 0, 0, 0, 0}},
      {"held through the wait, another pressed after",
       "pass 1\nmouse 10 10 1\nkey n\npass 1\nmouse 10 10 3\npass 1\nmouse 10 10 2\npass 1\n", {0, 0, 0, 2, 2}},
      {"held before, let go in the wait", "mouse 10 10 1\npass 1\nmouse 10 10 0\nkey n\npass 1\npass 1\n",
       {1, 0, 0, 0, 0}},
      {"after the wait clicks count", "pass 1\nkey n\npass 1\nmouse 10 10 1\npass 1\nmouse 10 10 0\npass 1\n",
       {0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript(c.script, commands, error)) << error;
    HeadlessPlatform p(std::move(commands));
    std::vector<int> shown;
    p.BeginPass();
    shown.push_back(p.ReadMouse().Buttons);
    EXPECT_EQ(p.ReadKey(true), "n");
    shown.push_back(p.ReadMouse().Buttons);
    for (int pass = 0; pass < 3; ++pass) {
      p.BeginPass();
      shown.push_back(p.ReadMouse().Buttons);
    }
    EXPECT_EQ(shown, c.shown);
  }
}

// With train 1 controlled, Delete opens "Delete selected train?"; a click on the box
// over train 2, "n", "n" ("Cleanup the World?"). The click belongs to the box: train 1
// stays controlled, in the run and in the replay of its recording.
TEST(WaitMouseTest, ClickOnABoxIsNotReplayedAfterIt) {
  test::TempDir dir;
  test::WriteFile(dir.File("trainini.txt"), "# no maps\r\n");
  test::WriteFile(dir.File("traindat.txt"), test::kLayout);
  test::WriteFile(dir.File("trainmod.txt"), "# no models\r\n");
  const std::string script = std::string(test::kLoadLayout) +
                             "key 1\npass 2\n"
                             "key Delete\npass 1\nmouse 215 250 1\nkey n\nkey n\npass 1\n"
                             "mouse 215 250 0\npass 3\nkey F\nkey y\npass 2\nkey Esc\npass 1\n";
  test::WriteFile(dir.File("script.txt"), script);
  const std::string run = "--headless --seed 7 --data-dir " + dir.Path() + " --script ";
  ASSERT_EQ(test::RunVelmora(run + dir.File("script.txt") + " --record " + dir.File("rec.txt")).ExitCode, 0);
  const std::string saved = test::ReadFile(dir.File("traindat.txt"));
  EXPECT_NE(saved.find("  1           # Ctrl"), std::string::npos) << saved;
  EXPECT_EQ(test::ReadFile(dir.File("rec.txt")).find("mouse 215 250 1"), std::string::npos);

  // The recording replayed on the saved layout: the same train stays controlled.
  test::WriteFile(dir.File("traindat.txt"), test::kLayout);
  ASSERT_EQ(test::RunVelmora(run + dir.File("rec.txt")).ExitCode, 0);
  EXPECT_EQ(test::ReadFile(dir.File("traindat.txt")), saved);
}

}  // namespace
}  // namespace velmora
