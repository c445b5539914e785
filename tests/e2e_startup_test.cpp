// Whole-program runs of the real binary: start-up, the log header, screenshots, the end
// of the program and the command line.
#include <gtest/gtest.h>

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
      {"--scale 0", "--scale needs a number from 1 to 8"},
      {"--script x.txt", "--script needs --headless"},
      {"--headless --script /nonexistent/s.txt", "cannot read script"},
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
