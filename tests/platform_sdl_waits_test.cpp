// Waits in the real window, under a virtual X server: SIGTERM while the help page is up
// ends the program at once with the exit autosave, and a click on a box is not handed to
// the program after the box closes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "test_support.h"

namespace velmora {
namespace {

TEST(SdlWaitTest, SigtermOnTheHelpPageEndsAtOnceAndAutosavesTheEdit) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run or xdotool missing (make test installs them)";
  test::TempDir dir;
  test::WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  const std::string rec = dir.File("rec.txt"), ms = dir.File("ms.txt");
  test::WriteFile(dir.File("run.sh"),
                  "XDG_CONFIG_HOME=" + dir.Path() + " " + std::string(VELMORA_BINARY) + " --scale 1 --data-dir " +
                      dir.Path() + " --record " + rec + " >" + dir.File("out.txt") + " 2>&1 &\n"
                      "pid=$!\n"
                      "for i in $(seq 300); do grep -q mouse " + rec + " 2>/dev/null && break; sleep 0.1; done\n"
                      "xdotool mousemove 300 300; xdotool search --name Velmora windowfocus --sync; sleep 0.3\n"
                      // Nothing selected: Delete asks "Cleanup the World?"; y is the edit.
                      "xdotool key Delete; sleep 0.5; xdotool type y; sleep 0.5\n"
                      // The question again, a click on its box, then n.
                      "xdotool key Delete; sleep 0.5; xdotool mousemove 240 240 click 1; sleep 0.3\n"
                      "xdotool type n; sleep 0.5\n"
                      "xdotool key F1; sleep 0.5\n"
                      "t0=$(date +%s%N); kill -TERM $pid\n"
                      "for i in $(seq 1000); do kill -0 $pid 2>/dev/null || break; sleep 0.01; done\n"
                      "t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )) >" + ms + "\n"
                      "kill -KILL $pid 2>/dev/null; wait $pid\n");
  [[maybe_unused]] const int status =
      std::system(("xvfb-run -a -s '-screen 0 640x480x24' sh " + dir.File("run.sh") + " >/dev/null 2>&1").c_str());
  const std::string script = test::ReadFile(rec), log = test::ReadFile(dir.File("trainlog.txt"));
  ASSERT_NE(script.find("key F1\n"), std::string::npos) << script << test::ReadFile(dir.File("out.txt"));
  // A wait deaf to the signal would last until the 10 s of looking are over; ending with
  // the exit autosave takes well under a second, more on a loaded machine or under ASan.
  EXPECT_LT(std::atoi(test::ReadFile(ms).c_str()), 5000) << "ms from SIGTERM to the end";
  const std::string autosaved = test::ReadFile(dir.File("autosave.traindat.txt"));
  EXPECT_NE(autosaved.find("version"), std::string::npos) << log;
  EXPECT_EQ(autosaved.find("\r\ntrack\r\n"), std::string::npos) << "the cleaned-up world";
  EXPECT_TRUE(std::filesystem::exists(dir.File("autosave.pair.txt")));
  EXPECT_NE(log.find("Autosave: unsaved work written"), std::string::npos) << log;
  // The click on the box reached no mouse read: the recording never shows it pressed.
  EXPECT_NE(script.find("key n\n"), std::string::npos) << script;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(line.starts_with("mouse ") && line.ends_with(" 1")) << line << " in\n" << script;
}

}  // namespace
}  // namespace velmora
