// Whole-program runs of the real binary: start-up, the log header, screenshots, the end
// of the program and the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "test_support.h"

namespace velmora {
namespace {

using test::ReadFile;
using test::RunVelmora;
using test::TempDir;
using test::WriteFile;

uint32_t Le32(const std::string& d, size_t at) {
  return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 |
         uint32_t(uint8_t(d[at + 2])) << 16 | uint32_t(uint8_t(d[at + 3])) << 24;
}

std::string RunScript(const TempDir& dir, const std::string& script, int& exitCode) {
  WriteFile(dir.File("s.txt"), script);
  test::RunResult r = RunVelmora("--headless --seed 7 --script " + dir.File("s.txt") +
                                 " --data-dir " + dir.Path());
  exitCode = r.ExitCode;
  return r.Output;
}

TEST(StartupTest, HeadlessRunWritesLogHeaderAndScreenshot) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "# nothing to set\r\n");
  int code = -1;
  std::string out = RunScript(dir, "pass 3\nscreenshot " + dir.File("out.bmp") + "\n", code);
  EXPECT_EQ(code, 0) << out;

  std::string log = ReadFile(dir.File("trainlog.txt"));
  ASSERT_EQ(log.rfind("###\r\n### Velmora Logfile ###\r\n###\r\n\r\nBuildTrack TrkName=Westlands\r\n", 0), 0u)
      << log.substr(0, 200);

  std::string bmp = ReadFile(dir.File("out.bmp"));
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 18), 640u);
  EXPECT_EQ(Le32(bmp, 22), 480u);
  EXPECT_EQ(bmp[28], 24);  // bits per pixel
}

TEST(StartupTest, SameSeedGivesTheSameScreen) {
  TempDir a, b;
  for (const TempDir* d : {&a, &b}) WriteFile(d->File("trainini.txt"), "");
  int code = -1;
  RunScript(a, "pass 20\nscreenshot " + a.File("s.png") + "\n", code);
  RunScript(b, "pass 20\nscreenshot " + b.File("s.png") + "\n", code);
  std::string shotA = ReadFile(a.File("s.png"));
  EXPECT_FALSE(shotA.empty());
  EXPECT_EQ(shotA, ReadFile(b.File("s.png")));
}

TEST(StartupTest, EscAndTheCloseCodeEndTheProgramWithStatusZero) {
  for (const char* key : {"Esc", "Close"}) {
    TempDir dir;
    WriteFile(dir.File("trainini.txt"), "");
    int code = -1;
    RunScript(dir, std::string("pass 2\nkey ") + key + "\npass 100000\n", code);
    EXPECT_EQ(code, 0) << key;
  }
}

TEST(StartupTest, MissingIniScriptWaitsForAKeyAndGoesOnWithDefaults) {
  TempDir dir;
  int code = -1;
  // The first key answers the "<press Enter>" wait; the screenshot shows the main loop.
  RunScript(dir, "key Enter\npass 2\nscreenshot " + dir.File("s.bmp") + "\n", code);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(ReadFile(dir.File("s.bmp")).empty());
  EXPECT_NE(ReadFile(dir.File("trainlog.txt")).find("New Train(8)"), std::string::npos);
}

TEST(CommandLineTest, BadInvocationsExitWithStatusTwo) {
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"--seed", "needs a value"},
      {"--seed -3", "--seed needs a whole number"},
      {"--seed ' -1'", "--seed needs a whole number"},
      {"--seed +5", "--seed needs a whole number"},
      {"--seed '5 '", "--seed needs a whole number"},
      {"--seed 123456789012345678901", "--seed needs a whole number"},  // 21 digits
      {"--seed 18446744073709551616", "--seed needs a whole number"},   // 2^64
      {"--headless --script /tmp", "cannot read script"},
      {"--headless --script /dev/null", "cannot read script"},
      {"--scale 0", "--scale needs a number from 1 to 8"},
      {"--script x.txt", "--script needs --headless"},
      {"--headless --script /nonexistent/s.txt", "cannot read script"},
      {"--plan-width 500", "--plan-width needs --export-plan"},
      {"/nonexistent/layout", "can't open layout '/nonexistent/layout': No such file or directory"},
      {"/dev/null", "'/dev/null' is not a layout: give its data directory or the traindat.txt in it"},
      {"/tmp /tmp", "one layout at a time, not also '/tmp'"},
      {"/tmp --data-dir /tmp", "a layout and --data-dir name two data directories"},
  };
  for (const Case& c : cases) {
    test::RunResult r = RunVelmora(c.args);
    EXPECT_EQ(r.ExitCode, 2) << c.args;
    EXPECT_NE(r.Output.find(c.message), std::string::npos) << c.args << ": " << r.Output;
  }
  test::RunResult help = RunVelmora("--help");
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_NE(help.Output.find("--data-dir"), std::string::npos);
}

TEST(CommandLineTest, MalformedScriptLineIsNamed) {
  TempDir dir;
  WriteFile(dir.File("s.txt"), "pass 1\nkey Nope\n");
  test::RunResult r = RunVelmora("--headless --script " + dir.File("s.txt") + " --data-dir " + dir.Path());
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_NE(r.Output.find("line 2"), std::string::npos) << r.Output;
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A session recorded while it runs (driven here by a script instead of a person) and
// replayed headless with the same seed ends with the same log and the same screen.
TEST(RecordReplayTest, ReplayReproducesLogAndScreen) {
  TempDir live, replay;
  for (const TempDir* d : {&live, &replay}) WriteFile(d->File("trainini.txt"), "");
  WriteFile(live.File("s.txt"),
            "pass 5\nkey 3\npass 4\nkey l\nkey l\npass 3\nmouse 240 240\npass 2\n"
            "mouse 240 240 1\npass 3\nmouse 250 245 1\npass 2\nmouse 250 245\npass 5\n"
            "key n\nkey y\npass 2\nwheel 2\npass 3\nkey Delete\nkey n\nkey n\npass 10\n"
            "screenshot " + live.File("end.png") + "\n");
  test::RunResult a = RunVelmora("--headless --seed 11 --script " + live.File("s.txt") +
                                 " --record " + live.File("rec.txt") + " --data-dir " + live.Path());
  ASSERT_EQ(a.ExitCode, 0) << a.Output;

  // The recording ends with the ESC that the exhausted script handed out; the live
  // screenshot was taken just before it.
  std::string rec = ReadFile(live.File("rec.txt"));
  size_t esc = rec.rfind("key Esc\n");
  ASSERT_NE(esc, std::string::npos) << rec;
  rec.insert(esc, "screenshot " + replay.File("end.png") + "\n");
  WriteFile(replay.File("s.txt"), rec);
  test::RunResult b = RunVelmora("--headless --seed 11 --script " + replay.File("s.txt") +
                                 " --data-dir " + replay.Path());
  ASSERT_EQ(b.ExitCode, 0) << b.Output;

  EXPECT_EQ(ReadFile(live.File("trainlog.txt")), ReadFile(replay.File("trainlog.txt")));
  std::string shot = ReadFile(live.File("end.png"));
  EXPECT_FALSE(shot.empty());
  EXPECT_EQ(shot, ReadFile(replay.File("end.png")));
}

}  // namespace
}  // namespace velmora

#include "app/app.h"
#include "app/data_dir.h"
#include "app/settings.h"

namespace velmora {
namespace {

// A layout is its data directory: named by itself or by its traindat.txt, with any other
// option, it starts with its saved layout in place of the built-in world.
TEST(OpenLayoutTest, DirectoryOrItsDataFileStartsWithTheSavedLayout) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "");
  // The built-in world without train 1, saved as the layout.
  WriteFile(dir.File("s.txt"), "pass 2\nkey 1\npass 1\nkey Delete\nkey y\npass 2\nkey F\nkey y\npass 2\n");
  ASSERT_EQ(RunVelmora("--headless --script " + dir.File("s.txt") + " --data-dir " + dir.Path()).ExitCode, 0);
  ASSERT_FALSE(ReadFile(dir.File("traindat.txt")).empty());
  WriteFile(dir.File("save.txt"), "pass 2\nkey F\nkey y\npass 2\n");
  for (const std::string& layout : {dir.Path(), dir.File("traindat.txt"), dir.Path() + "."}) {
    // Saved again right away: the seven trains loaded (moved on a little) are written back.
    test::RunResult r = RunVelmora(layout + " --headless --seed 2 --script " + dir.File("save.txt"));
    ASSERT_EQ(r.ExitCode, 0) << layout << r.Output;
    const std::string log = ReadFile(dir.File("trainlog.txt"));
    EXPECT_NE(log.find("Loaded: 10 tracks, 14 turnouts, 7 trains, 14 items"), std::string::npos) << layout << log;
    const std::string saved = ReadFile(dir.File("traindat.txt"));
    EXPECT_EQ(saved.find("# Train 1\r\n"), std::string::npos) << layout;
    EXPECT_NE(saved.find("# Train 8\r\n"), std::string::npos) << layout;
  }
  // The plan of the layout: seven trains, each labelled with its number (train 1 is gone).
  test::RunResult plan =
      RunVelmora("--export-plan " + dir.File("p.svg") + " --plan-layers tracks,trains " + dir.Path());
  ASSERT_EQ(plan.ExitCode, 0) << plan.Output;
  const std::string svg = ReadFile(dir.File("p.svg"));
  std::set<int> numbers;
  const std::regex label("<text [^>]*fill=\"#[0-9A-Fa-f]{6}\">([0-9]+)</text>");
  for (std::sregex_iterator it(svg.begin(), svg.end(), label), end; it != end; ++it)
    numbers.insert(std::stoi((*it)[1].str()));
  numbers.erase(0);  // the scale bar's start
  EXPECT_EQ(numbers, (std::set<int>{2, 3, 4, 5, 6, 7, 8}));
}

TEST(OpenLayoutTest, DirectoryWithoutASavedLayoutStartsWithTheBuiltInWorld) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "");
  WriteFile(dir.File("s.txt"), "pass 2\n");
  test::RunResult r = RunVelmora(dir.Path() + " --headless --script " + dir.File("s.txt"));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  const std::string log = ReadFile(dir.File("trainlog.txt"));
  EXPECT_NE(log.find("New Train(8)"), std::string::npos);
  EXPECT_EQ(log.find("Loaded:"), std::string::npos);
}

TEST(OpenLayoutTest, WindowTitleNamesTheLayoutAndMarksUnsavedChanges) {
  EXPECT_EQ(WindowTitle("/home/ann/layouts/harbour/", false), "harbour - Velmora");
  EXPECT_EQ(WindowTitle("/home/ann/layouts/harbour/", true), "*harbour - Velmora");
  EXPECT_EQ(WindowTitle("/home/ann/layouts/harbour/./", false), "harbour - Velmora");
  EXPECT_EQ(WindowTitle("/", false), "/ - Velmora");
}

// Where the user's files go: the pictures folder xdg-user-dir names unless that is HOME
// itself (no folder set), and the settings file under the config directory.
TEST(UserPlacesTest, PicturesFolderAndSettingsFile) {
  const struct {
    const char* xdg;
    const char* home;
    const char* dir;
  } pictures[] = {
      {"/home/ann/Bilder", "/home/ann", "/home/ann/Bilder/Velmora/"},
      {"/home/ann/Bilder/", "/home/ann", "/home/ann/Bilder/Velmora/"},
      {"/home/ann", "/home/ann", "/home/ann/Pictures/Velmora/"},   // nothing set: HOME
      {"", "/home/ann/", "/home/ann/Pictures/Velmora/"},           // xdg-user-dir missing
      {"relative", "/home/ann", "/home/ann/Pictures/Velmora/"},
      {"", nullptr, ""},
  };
  for (const auto& c : pictures) EXPECT_EQ(UserPicturesDir(c.xdg, c.home), c.dir) << c.xdg;
  EXPECT_EQ(SettingsPath("/cfg", "/home/ann"), "/cfg/velmora/settings.txt");
  EXPECT_EQ(SettingsPath("cfg", "/home/ann"), "/home/ann/.config/velmora/settings.txt");
  EXPECT_EQ(SettingsPath(nullptr, nullptr), "");

  TempDir dir;
  const std::string path = dir.File("deep/velmora/settings.txt");
  EXPECT_EQ(LoadSettings(path).Shown, Scaling::Whole);  // no file yet
  std::string why;
  ASSERT_TRUE(SaveSettings(path, Settings{Scaling::Fill}, why)) << why;
  EXPECT_EQ(LoadSettings(path).Shown, Scaling::Fill);
  // A failure gives the system's reason: a file where the directory should be, a path.
  WriteFile(dir.File("plain"), "");
  EXPECT_FALSE(SaveSettings(dir.File("plain/velmora/settings.txt"), Settings{}, why));
  EXPECT_NE(why.find("Not a directory"), std::string::npos) << why;
  std::filesystem::create_directories(dir.File("taken/velmora/settings.txt"));
  EXPECT_FALSE(SaveSettings(dir.File("taken/velmora/settings.txt"), Settings{}, why));
  EXPECT_EQ(why, "not a regular file");
  EXPECT_FALSE(SaveSettings("", Settings{}, why));
  EXPECT_NE(why.find("HOME"), std::string::npos) << why;
  WriteFile(path, "scaling sideways\r\nnoise\n");
  EXPECT_EQ(LoadSettings(path).Shown, Scaling::Whole);
  EXPECT_EQ(LoadSettings(dir.Path()).Shown, Scaling::Whole);  // a directory
}

}  // namespace
}  // namespace velmora
