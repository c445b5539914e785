// The real window: starts the program with the SDL backend under a virtual X server and
// checks, from captures of the X screen, that the window shows its pixels, at 640 x 480
// and resized, and that a click lands on the picture pixel under it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"
#include "world/builtin_world.h"
#include "world/numeric.h"
#include "world/turnouts.h"
#include "world/view.h"

namespace velmora {
namespace {

uint32_t Be32(const std::string& d, size_t at) {
  return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) |
         (uint32_t(uint8_t(d[at + 2])) << 8) | uint32_t(uint8_t(d[at + 3]));
}

// A 32-bit ZPixmap XWD file as written by `xwd -root`.
struct Capture {
  uint32_t width = 0, height = 0, bytesPerLine = 0, offset = 0;
  bool lsbFirst = true;
  std::string data;
  uint32_t At(uint32_t x, uint32_t y) const {
    size_t p = offset + size_t(y) * bytesPerLine + size_t(x) * 4;
    uint32_t b0 = uint8_t(data[p]), b1 = uint8_t(data[p + 1]), b2 = uint8_t(data[p + 2]),
             b3 = uint8_t(data[p + 3]);
    uint32_t v = lsbFirst ? (b0 | b1 << 8 | b2 << 16 | b3 << 24) : (b3 | b2 << 8 | b1 << 16 | b0 << 24);
    return v & 0xFFFFFF;
  }
};

bool ParseXwd(const std::string& d, Capture& c) {
  if (d.size() < 100) return false;
  uint32_t headerSize = Be32(d, 0);
  c.width = Be32(d, 16);
  c.height = Be32(d, 20);
  uint32_t byteOrder = Be32(d, 28);
  uint32_t bitsPerPixel = Be32(d, 44);
  c.bytesPerLine = Be32(d, 48);
  uint32_t ncolors = Be32(d, 76);
  c.lsbFirst = byteOrder == 0;
  c.offset = headerSize + ncolors * 12;
  c.data = d;
  return bitsPerPixel == 32 && d.size() >= c.offset + size_t(c.bytesPerLine) * c.height;
}

// Runs a window session under Xvfb. Its exit status says little (the program is ended
// from outside); the tests judge the captures and files the session leaves.
void RunSession(const std::string& cmd) {
  [[maybe_unused]] const int status = std::system(cmd.c_str());
}

TEST(SdlWindowTest, WindowShowsTheProgramsPixels) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xwd >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run or xwd missing (make test installs them)";
  test::TempDir dir;
  test::WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  std::string shot = dir.File("screen.xwd");
  std::string cmd = "xvfb-run -a -s '-screen 0 640x480x24' sh -c 'XDG_CONFIG_HOME=" + dir.Path() + " " +
                    std::string(VELMORA_BINARY) + " --scale 1 --data-dir " + dir.Path() + " >" + dir.File("out.txt") +
                    " 2>&1 & pid=$!; sleep 6; xwd -root -silent -out " + shot +
                    "; kill $pid; wait $pid' >/dev/null 2>&1";
  RunSession(cmd);
  Capture c;
  ASSERT_TRUE(ParseXwd(test::ReadFile(shot), c)) << test::ReadFile(dir.File("out.txt"));
  ASSERT_EQ(c.width, 640u);
  ASSERT_EQ(c.height, 480u);
  // The frames of the four views; the X server starts with its pointer in the middle of
  // the screen, inside the main view, whose frame is therefore white.
  for (auto [x, y] : {std::pair{0u, 0u}, {479u, 479u}})
    EXPECT_EQ(c.At(x, y), 0xFFFFFFu) << x << "," << y;
  for (auto [x, y] : {std::pair{480u, 0u}, {639u, 159u}, {480u, 320u}})
    EXPECT_EQ(c.At(x, y), 0xA0A0A0u) << x << "," << y;
  // Most of the main view is the ground colour.
  int ground = 0;
  for (uint32_t y = 1; y < 479; y += 4)
    for (uint32_t x = 1; x < 479; x += 4) ground += c.At(x, y) == 0x106010;
  EXPECT_GT(ground, 120 * 120 / 2);
  EXPECT_NE(test::ReadFile(dir.File("trainlog.txt")).find("### Velmora Logfile ###"), std::string::npos);
}

// Input from a real X client, read back from the session's recording (what the program
// read, pass by pass): an instant click (press and release sent together), keypad keys
// with NumLock off and typed text.
TEST(SdlWindowTest, InstantClickAndKeypadKeysReachTheProgram) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run or xdotool missing (make test installs them)";
  test::TempDir dir;
  test::WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  const std::string rec = dir.File("rec.txt");
  test::WriteFile(dir.File("run.sh"),
                  "XDG_CONFIG_HOME=" + dir.Path() + " " + std::string(VELMORA_BINARY) + " --scale 1 --data-dir " +
                      dir.Path() + " --record " + rec + " >" + dir.File("out.txt") + " 2>&1 &\n"
                      "pid=$!\n"
                      "for i in $(seq 300); do grep -q mouse " + rec + " 2>/dev/null && break; sleep 0.1; done\n"
                      "xdotool mousemove 300 300; xdotool search --name Velmora windowfocus --sync; sleep 0.3\n"
                      "xdotool click 1; sleep 0.3\n"
                      "xdotool key KP_Home KP_Down; xdotool type --delay 50 'Sd'; sleep 0.5\n"
                      "xdotool key Escape; sleep 1\n"
                      "kill $pid 2>/dev/null; wait $pid\n");
  std::string cmd = "xvfb-run -a -s '-screen 0 640x480x24' sh " + dir.File("run.sh") + " >/dev/null 2>&1";
  RunSession(cmd);
  const std::string script = test::ReadFile(rec);
  // The press is shown for one pass, the release at the next: one click.
  EXPECT_NE(script.find("mouse 300 300 1\npass 1\nmouse 300 300 0\n"), std::string::npos)
      << script << test::ReadFile(dir.File("out.txt"));
  size_t at = 0;
  for (const char* key : {"key Home\n", "key Down\n", "key S\n", "key d\n", "key Esc\n"}) {
    at = script.find(key, at);
    EXPECT_NE(at, std::string::npos) << key << " in order in\n" << script;
    if (at == std::string::npos) break;
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Main-view pixel of a built-in track root that a click selects: inside the view and
// away from every turnout (a click near one switches it instead).
bool ClickableRoot(int& x, int& y) {
  World w;
  BuildBuiltinTracks(w, Log());
  PlaceBuiltinTurnouts(w, Log());
  View v = MainViewInit();
  const Track& five = *w.Tracks[5];
  CentreOn(v, RoundHalfEven((static_cast<double>(five.MinX) + five.MaxX) / 2),
           RoundHalfEven((static_cast<double>(five.MinY) + five.MaxY) / 2));
  for (int i = 10; i >= 1; --i) {
    const ScreenPoint r = WorldToScreen(v, w.Tracks[i]->X, w.Tracks[i]->Y);
    bool clear = r.X > 20 && r.Y > 20 && r.X < 458 && r.Y < 458;
    for (int t = 1; t <= kMaxSlot && clear; ++t) {
      if (!w.Turnouts[t]) continue;
      const ScreenPoint p = WorldToScreen(v, w.Turnouts[t]->X, w.Turnouts[t]->Y);
      clear = std::abs(p.X - r.X) > 12 || std::abs(p.Y - r.Y) > 12;
    }
    if (clear) {
      x = static_cast<int>(std::lround(r.X));
      y = static_cast<int>(std::lround(r.Y));
      return true;
    }
  }
  return false;
}

int CountInBox(const Capture& c, int cx, int cy, int r, uint32_t color) {
  int n = 0;
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) n += c.At(uint32_t(x), uint32_t(y)) == color;
  return n;
}

TEST(SdlWindowTest, ResizedWindowShowsFactorTwoCentredAndAClickSelects) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xwd >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run, xwd or xdotool missing (make test installs them)";
  int rx = 0, ry = 0;
  ASSERT_TRUE(ClickableRoot(rx, ry));
  // Window pixel of the root: the main view's image sits at (1, 1) of the picture, the
  // picture at (60, 20) of the 1400 x 1000 window, two window pixels per picture pixel.
  const int wx = 60 + 2 * (1 + rx), wy = 20 + 2 * (1 + ry);
  test::TempDir dir;
  test::WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  const std::string before = dir.File("before.xwd"), after = dir.File("after.xwd");
  const std::string cmd =
      "xvfb-run -a -s '-screen 0 1920x1200x24' sh -c 'XDG_CONFIG_HOME=" + dir.Path() + " " + std::string(VELMORA_BINARY) +
      " --scale 1 --seed 1 --data-dir " + dir.Path() + " >" + dir.File("out.txt") +
      " 2>&1 & pid=$!; sleep 5; wid=$(xdotool search --name Velmora | head -n 1);"
      " xdotool windowmove $wid 0 0; xdotool windowsize $wid 1400 1000; sleep 2; xwd -id $wid -silent -out " + before + ";"
      " xdotool mousemove --window $wid " + std::to_string(wx) + " " + std::to_string(wy) + "; sleep 1;"
      // Two clicks, the second held longer: a loaded machine may pass both events of a
      // short one to the program in the same pass. Clicking a selected root keeps it selected.
      " xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 1;"
      " xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 2; xwd -id $wid -silent -out " + after + ";"
      " kill $pid; wait $pid' >" + dir.File("xvfb.txt") + " 2>&1";
  RunSession(cmd);
  Capture b, a;
  ASSERT_TRUE(ParseXwd(test::ReadFile(before), b)) << test::ReadFile(dir.File("out.txt")) << test::ReadFile(dir.File("xvfb.txt"));
  ASSERT_TRUE(ParseXwd(test::ReadFile(after), a));
  ASSERT_EQ(b.width, 1400u);
  ASSERT_EQ(b.height, 1000u);
  // Black borders of 60 and 20 window pixels; the main view's frame from (60, 20), each
  // of its pixels two by two.
  for (auto [x, y] : {std::pair{0u, 0u}, {59u, 500u}, {700u, 19u}, {1340u, 500u}, {700u, 980u}, {1399u, 999u}})
    EXPECT_EQ(b.At(x, y), 0u) << x << "," << y;
  const uint32_t frame = b.At(60, 20);
  EXPECT_TRUE(frame == 0xA0A0A0u || frame == 0xFFFFFFu) << std::hex << frame;
  for (auto [x, y] : {std::pair{61u, 21u}, {60u, 500u}, {1019u, 979u}}) EXPECT_EQ(b.At(x, y), frame) << x << "," << y;
  for (auto [x, y] : {std::pair{1339u, 21u}, {1339u, 979u}}) EXPECT_EQ(b.At(x, y), 0xA0A0A0u) << x << "," << y;
  // The click on the root selected its track: the root marker turns 0x5050FF.
  EXPECT_EQ(CountInBox(b, wx, wy, 12, 0x5050FF), 0);
  EXPECT_GT(CountInBox(a, wx, wy, 12, 0x5050FF), 8) << rx << "," << ry;
}

// Under a window manager the window cannot be made smaller than the picture.
TEST(SdlWindowTest, WindowManagerCannotShrinkTheWindowBelowThePicture) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v openbox >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run, xdotool or openbox missing (make test installs them)";
  test::TempDir dir;
  test::WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  test::WriteFile(dir.File("run.sh"),
                  "openbox >/dev/null 2>&1 & wm=$!; sleep 1\n"
                  "XDG_CONFIG_HOME=" + dir.Path() + " " + VELMORA_BINARY + " --scale 1 --data-dir " + dir.Path() +
                      " >" + dir.File("out.txt") + " 2>&1 & pid=$!; sleep 4\n"
                      "wid=$(xdotool search --name Velmora | head -n 1)\n"
                      "xdotool windowsize $wid 300 200; sleep 1\n"
                      "xdotool getwindowgeometry $wid > " + dir.File("size.txt") + "\n"
                      "kill $pid; wait $pid; kill $wm\n");
  RunSession("xvfb-run -a -s '-screen 0 1024x768x24' sh " + dir.File("run.sh") + " >/dev/null 2>&1");
  const std::string size = test::ReadFile(dir.File("size.txt"));
  EXPECT_NE(size.find("Geometry: 640x480"), std::string::npos) << size << test::ReadFile(dir.File("out.txt"));
}

// Fill scaling (remembered from the settings file) in full screen without a window
// manager: a 1366 x 768 screen shows the picture 1024 x 768 from x = 171, and a click
// lands on the picture pixel shown under it. F11 goes back to whole factors and says so
// in the settings file. The title names the layout, the data directory, and marks it
// once a change (a longer train) is unsaved.
TEST(SdlWindowTest, FillScaleInFullScreenMapsAClickToThePixelShown) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xwd >/dev/null && command -v xdotool >/dev/null") != 0)
    GTEST_SKIP() << "xvfb-run, xwd or xdotool missing (make test installs them)";
  int rx = 0, ry = 0;
  ASSERT_TRUE(ClickableRoot(rx, ry));
  // 1.6 screen pixels per picture pixel; the main view's image sits at (1, 1).
  const int wx = 171 + static_cast<int>((1 + rx) * 1.6 + 0.8), wy = static_cast<int>((1 + ry) * 1.6 + 0.8);
  test::TempDir dir;
  test::WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  std::filesystem::create_directory(dir.File("velmora"));
  test::WriteFile(dir.File("velmora/settings.txt"), "scaling fill\n");
  const std::string before = dir.File("before.xwd"), after = dir.File("after.xwd");
  test::WriteFile(dir.File("run.sh"),
                  "XDG_CONFIG_HOME=" + dir.Path() + " " + VELMORA_BINARY + " --scale 1 --seed 1 " + dir.Path() +
                      " >" + dir.File("out.txt") + " 2>&1 & pid=$!; sleep 4\n"
                      "wid=$(xdotool search --name Velmora | head -n 1)\n"
                      "xdotool getwindowname $wid > " + dir.File("title.txt") + "\n"
                      "xdotool windowfocus --sync $wid; xdotool key alt+Return; sleep 2\n"
                      "xwd -root -silent -out " + before + "\n"
                      "xdotool mousemove " + std::to_string(wx) + " " + std::to_string(wy) + "; sleep 1\n"
                      "xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 1\n"
                      "xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 2\n"
                      "xwd -root -silent -out " + after + "\n"
                      "xdotool key 1 plus; sleep 1; xdotool getwindowname $wid >> " + dir.File("title.txt") + "\n"
                      "xdotool key F11; sleep 1\n"
                      "kill $pid; wait $pid\n");
  RunSession("xvfb-run -a -s '-screen 0 1366x768x24' sh " + dir.File("run.sh") + " >/dev/null 2>&1");
  Capture b, a;
  ASSERT_TRUE(ParseXwd(test::ReadFile(before), b)) << test::ReadFile(dir.File("out.txt"));
  ASSERT_TRUE(ParseXwd(test::ReadFile(after), a));
  // Black on both sides; the frames of the views reach from x = 171 to 1194, top to bottom.
  for (auto [x, y] : {std::pair{0u, 400u}, {170u, 400u}, {1195u, 400u}, {1365u, 767u}})
    EXPECT_EQ(b.At(x, y), 0u) << x << "," << y;
  for (auto [x, y] : {std::pair{1194u, 100u}, {1194u, 700u}}) EXPECT_EQ(b.At(x, y), 0xA0A0A0u) << x << "," << y;
  for (auto [x, y] : {std::pair{172u, 400u}, {600u, 1u}, {600u, 766u}})
    EXPECT_NE(b.At(x, y), 0u) << x << "," << y;
  EXPECT_EQ(CountInBox(b, wx, wy, 16, 0x5050FF), 0);
  EXPECT_GT(CountInBox(a, wx, wy, 16, 0x5050FF), 8) << rx << "," << ry;
  std::string dirName = dir.Path();
  dirName.pop_back();
  dirName = dirName.substr(dirName.rfind('/') + 1);
  EXPECT_EQ(test::ReadFile(dir.File("title.txt")), dirName + " - Velmora\n*" + dirName + " - Velmora\n");
  EXPECT_EQ(test::ReadFile(dir.File("velmora/settings.txt")), "scaling whole\n");
}

}  // namespace
}  // namespace velmora
