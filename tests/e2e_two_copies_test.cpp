// Two copies of the program on one data directory: the lock that tells the second, files
// the first wrote never replaced unasked, and the recovery pair kept for the first.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/options.h"
#include "app_fake_platform.h"
#include "e2e_layout.h"
#include "platform/layout_lock.h"
#include "test_support.h"

namespace velmora {
namespace {

using test::kLayout;
using test::kLoadLayout;

class DataDir : public test::LayoutDir {
 public:
  // Starts the program on `script`; it has reached its long last pass once `marker`
  // (a screenshot the script takes) exists. -1 when it did not get there.
  pid_t Start(const std::string& name, const std::string& script) {
    const std::string marker = File(name + ".bmp"), path = File(name + ".txt");
    test::WriteFile(path, script + "screenshot " + marker + "\npass 100000000\n");
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string dir = Path();
      execl(VELMORA_BINARY, VELMORA_BINARY, "--headless", "--seed", "7", "--data-dir", dir.c_str(), "--script",
            path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 6000 && pid > 0 && !std::filesystem::exists(marker); ++i) usleep(10000);
    return std::filesystem::exists(marker) ? pid : -1;
  }
};

// A copy started by DataDir::Start, killed when the test stops early.
class Copy {
 public:
  explicit Copy(pid_t pid) : pid_(pid) {}
  ~Copy() {
    if (pid_ > 0) EndWith(SIGKILL);
  }
  pid_t Pid() const { return pid_; }
  // The exit status of the program ended by `signal`.
  int EndWith(int signal) {
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_;
};

TEST(LayoutLockTest, OneHolderAtATimeAndACrashLeavesNothingStuck) {
  test::TempDir dir;
  LayoutLock first, second;
  EXPECT_EQ(first.Take(dir.Path()), LayoutLock::State::Held);
  EXPECT_EQ(test::ReadFile(dir.File(kLockFile)), std::to_string(getpid()) + "\n");
  EXPECT_EQ(second.Take(dir.Path()), LayoutLock::State::Elsewhere);
  EXPECT_EQ(second.OtherPid(), static_cast<long>(getpid()));
  first.Release();
  EXPECT_FALSE(std::filesystem::exists(dir.File(kLockFile))) << "a normal end leaves no file";
  EXPECT_EQ(second.Take(dir.Path()), LayoutLock::State::Held);
  second.Release();

  // A crashed copy's file: its process id, no lock on it.
  test::WriteFile(dir.File(kLockFile), "999999\n");
  EXPECT_EQ(first.Take(dir.Path()), LayoutLock::State::Held);
  first.Release();
  // Never through a link planted at its name; a read-only directory holds no lock.
  test::WriteFile(dir.File("victim"), "keep");
  ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File(kLockFile).c_str()), 0);
  EXPECT_EQ(first.Take(dir.Path()), LayoutLock::State::Unlockable);
  EXPECT_EQ(test::ReadFile(dir.File("victim")), "keep");
}

// Copy A holds the directory with an unsaved edit; copy B is asked at start, answers y,
// makes an edit of its own. A ends (SIGTERM) and writes its autosave after B read the
// directory; B's exit autosave must not replace it unasked, and writes B's work beside it.
TEST(TwoCopies, SecondIsToldAndNoAutosaveReplacesTheFirstsUnasked) {
  DataDir d;
  Copy a(d.Start("a", std::string(kLoadLayout) + "key 1\npass 2\nkey Delete\nkey y\npass 2\n"));
  ASSERT_GT(a.Pid(), 0);
  Copy b(d.Start("b", "key y\npass 2\nkey Delete\nkey y\npass 2\n"));
  ASSERT_GT(b.Pid(), 0);
  const std::string bLog = d.Read("trainlog.txt");
  EXPECT_NE(bLog.find("Layout open in another copy (process " + std::to_string(a.Pid()) + "): opened here too"),
            std::string::npos)
      << bLog;

  EXPECT_EQ(a.EndWith(SIGTERM), 0);
  const std::string aPair = d.Read("autosave.traindat.txt");
  ASSERT_NE(aPair.find("  North\r\n"), std::string::npos) << "A's world: train 1 deleted, tracks kept";
  EXPECT_EQ(aPair.find("Blue Train"), std::string::npos);
  const pid_t bPid = b.Pid();
  EXPECT_EQ(b.EndWith(SIGTERM), 0);
  EXPECT_EQ(d.Read("autosave.traindat.txt"), aPair) << "B's cleaned-up world did not replace it";
  EXPECT_NE(d.Read("trainlog.txt").find("Autosave not written: autosave.traindat.txt was changed by another "
                                        "program since it was read"),
            std::string::npos);
  // B's work is beside it, under B's process id.
  const std::string aside = d.Read("autosave-" + std::to_string(bPid) + ".traindat.txt");
  EXPECT_NE(aside.find("version"), std::string::npos);
  EXPECT_EQ(aside.find("\r\ntrack\r\n"), std::string::npos) << "B's cleaned-up world";
  EXPECT_NE(d.Read("autosave-" + std::to_string(bPid) + ".trainmod.txt").find("model"), std::string::npos);
  EXPECT_EQ(d.Read("traindat.txt"), kLayout);
  EXPECT_FALSE(d.Exists(kLockFile));
}

// B is not to open the layout: "n" ends it before it writes anything.
TEST(TwoCopies, NoToTheQuestionLeavesEverythingToTheFirst) {
  DataDir d;
  Copy a(d.Start("a", "pass 2\n"));
  ASSERT_GT(a.Pid(), 0);
  const std::string log = d.Read("trainlog.txt");
  // The screenshot is taken while the question waits for its key.
  test::WriteFile(d.File("b.txt"), "screenshot " + d.File("asked.png") + "\nkey n\npass 5\n");
  EXPECT_EQ(test::RunVelmora("--headless --data-dir " + d.File("") + " --script " + d.File("b.txt")).ExitCode, 0);
  EXPECT_EQ(d.Read("trainlog.txt"), log) << "B did not even start a log";
  // The yes/no box over the console: its fill, its outline, and white text in it.
  const Image shot = test::ReadPng(d.File("asked.png"));
  ASSERT_EQ(shot.Width, 640);
  EXPECT_EQ(GetPixel(shot, 125, 240), 0x303030u);
  EXPECT_EQ(GetPixel(shot, 122, 240), 0xFFFFFFu);
  int white = 0;
  for (int y = 205; y < 275; ++y)
    for (int x = 130; x < 350; ++x) white += GetPixel(shot, x, y) == 0xFFFFFFu;
  EXPECT_GT(white, 400) << "four lines of question and the yes/no line";
  // The console line above it names the other copy.
  int text = 0;
  for (int x = 0; x < 640; ++x) text += GetPixel(shot, x, 8) == 0xEEEEEEu;
  EXPECT_GT(text, 20);
  EXPECT_EQ(a.EndWith(SIGTERM), 0);
}

// A restores the unsaved work (y: the pair waits as autosave-old.*), edits on, and its
// periodic autosave writes a new pair. B starts meanwhile: not holding the directory, it
// is not asked about either pair and moves or removes none. After a kill of A both the
// restored pair and A's newer work are still on disk.
TEST(TwoCopies, RecoveryPairsAreKeptForTheCopyHoldingTheDirectory) {
  DataDir d;
  // Train 1 deleted, then the window closed.
  test::WriteFile(d.File("s.txt"), std::string(kLoadLayout) + "key 1\npass 2\nkey Delete\nkey y\npass 1\nkey Close\npass 1\n");
  ASSERT_EQ(test::RunVelmora("--headless --seed 7 --data-dir " + d.File("") + " --script " + d.File("s.txt")).ExitCode,
            0);
  const std::string restored = d.Read("autosave.traindat.txt");
  ASSERT_FALSE(restored.empty());

  Copy a(d.Start("a", "key y\npass 2\nkey 2\npass 2\nkey Delete\nkey y\npass 2\n"));  // train 2 too
  ASSERT_GT(a.Pid(), 0);
  for (int i = 0; i < 1000 && !d.Exists("autosave.pair.txt"); ++i) usleep(10000);
  ASSERT_TRUE(d.Exists("autosave.pair.txt")) << "A's periodic autosave";
  const std::string newer = d.Read("autosave.traindat.txt");
  ASSERT_EQ(d.Read("autosave-old.traindat.txt"), restored);

  test::WriteFile(d.File("b.txt"), "key y\npass 2\nkey n\nkey n\npass 2\nkey Esc\npass 1\n");
  EXPECT_EQ(test::RunVelmora("--headless --data-dir " + d.File("") + " --script " + d.File("b.txt")).ExitCode, 0);
  EXPECT_NE(d.Read("trainlog.txt").find("Unsaved work in autosave.traindat.txt left to the other copy"),
            std::string::npos);
  EXPECT_EQ(a.EndWith(SIGKILL), 128 + SIGKILL);
  EXPECT_EQ(d.Read("autosave-old.traindat.txt"), restored);
  EXPECT_TRUE(d.Exists("autosave-old.pair.txt"));
  EXPECT_EQ(d.Read("autosave.traindat.txt"), newer);
  EXPECT_TRUE(d.Exists("autosave.pair.txt"));
}

// A save (F) of a copy whose traindat.txt another program replaced since it was read asks
// first; "n" keeps that file, "y" replaces it.
TEST(TwoCopies, SaveAsksBeforeReplacingAFileChangedSinceItWasRead) {
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    DataDir d;
    test::FakePlatform platform;
    platform.onBeginPass = [&](int pass) {
      if (pass == 3) test::WriteFile(d.File("traindat.txt"), "version\r\n  0.34\r\n");  // the other copy's save
      if (pass == 5) platform.keys.insert(platform.keys.end(), {"F", "y", answer});
      if (pass == 8) platform.keys.push_back("\x1b");
    };
    Options opt;
    opt.DataDir = d.File("");
    opt.HasSeed = true;
    ASSERT_EQ(RunApp(platform, opt), 0);
    const bool replaced = d.Read("traindat.txt").find("Big western") != std::string::npos;
    EXPECT_EQ(replaced, std::string(answer) == "y");
    EXPECT_EQ(d.Read("trainmod.txt") == "# no models\r\n", std::string(answer) == "n");
  }
}

}  // namespace
}  // namespace velmora
