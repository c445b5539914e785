// Pictures from the real binary: --export-plan with and without a saved layout, the
// screenshot key, the plan key.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "io/data_file.h"
#include "io/model_file.h"
#include "e2e_layout.h"
#include "test_support.h"
#include "world_test_util.h"

namespace velmora {
namespace {

using test::ReadFile;
using test::RunVelmora;
using test::TempDir;
using test::WriteFile;

// Width and height of a PNG file; (0, 0) when it is not one.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {0, 0};
  std::pair<uint32_t, uint32_t> size{png.width, png.height};
  png_image_free(&png);
  return size;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ExportPlanTest, BuiltInWorldAsPngAndSvg) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  WriteFile(dir.File("autosave.traindat.txt"), "unsaved work");  // left for the next real start
  test::RunResult r = RunVelmora("--export-plan " + dir.File("plan.png") + " --data-dir " + dir.Path() + " --seed 1");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_EQ(PngSize(dir.File("plan.png")).first, 4096u);
  r = RunVelmora("--export-plan " + dir.File("plan.svg") + " --paper a3 --portrait --data-dir " + dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  const std::string svg = ReadFile(dir.File("plan.svg"));
  EXPECT_EQ(Count(svg, "<g id=\"track-"), 10u);  // the ten built-in tracks
  EXPECT_NE(svg.find("width=\"297mm\" height=\"420mm\""), std::string::npos);
  EXPECT_NE(r.Output.find("plan.svg (1:10000 on A3)"), std::string::npos) << r.Output;
  // At 1:5000 the built-in world spans three A4 pages, after the overview.
  r = RunVelmora("--export-plan " + dir.File("plan.pdf") + " --plan-scale 1:5000 --plan-layers tracks,trains " +
                 "--data-dir " + dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("plan.pdf (1:5000 on A4, 4 pages)"), std::string::npos) << r.Output;
  EXPECT_EQ(ReadFile(dir.File("plan.pdf")).substr(0, 5), "%PDF-");
  EXPECT_EQ(ReadFile(dir.File("autosave.traindat.txt")), "unsaved work");
}

TEST(ExportPlanTest, SavedLayoutReplacesTheBuiltInWorld) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  {
    test::WorldFixture f;
    f.g.DataDir = dir.Path();
    f.AddTrack(1, "f*10", 1000000000, 1000000000, 0, "Only");
    NullUi ui;
    ASSERT_TRUE(SaveDataFile(f.w, f.g, f.v, ui));
    ASSERT_TRUE(SaveModelFile(f.w, f.g, ui));
  }
  test::RunResult r = RunVelmora("--export-plan " + dir.File("plan.svg") + " --data-dir " + dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  const std::string svg = ReadFile(dir.File("plan.svg"));
  EXPECT_EQ(Count(svg, "<g id=\"track-"), 1u);
  EXPECT_NE(svg.find(">Only</text>"), std::string::npos);
}

TEST(ExportPlanTest, BadArgumentsAndUnwritableFiles) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  for (const char* width : {"255", "16385", "x"}) {
    test::RunResult r = RunVelmora(std::string("--export-plan p.png --plan-width ") + width);
    EXPECT_EQ(r.ExitCode, 2) << width;
    EXPECT_NE(r.Output.find("--plan-width needs a number from 256 to 16384"), std::string::npos) << r.Output;
  }
  const std::pair<const char*, const char*> bad[] = {
      {"--paper A5", "--paper needs A4, A3, A2, A1, A0, Letter or Tabloid, not 'A5'"},
      {"--plan-scale 5000", "--plan-scale needs a ratio 1:N with N from 1 to 1000000000, not '5000'"},
      {"--plan-scale 1:0.5", "--plan-scale needs a ratio 1:N with N from 1 to 1000000000, not '1:0.5'"},
      {"--plan-layers tracks,roads", "--plan-layers: unknown plan layer 'roads'"}};
  for (const auto& [args, message] : bad) {
    test::RunResult r = RunVelmora(std::string("--export-plan p.pdf ") + args);
    EXPECT_EQ(r.ExitCode, 2) << args;
    EXPECT_NE(r.Output.find(message), std::string::npos) << r.Output;
  }
  test::RunResult r = RunVelmora("--export-plan " + dir.File("none/p.png") + " --data-dir " + dir.Path());
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Output.find("Can't write " + dir.File("none/p.png") + ": No such file or directory"), std::string::npos)
      << r.Output;
  for (const char* name : {"p.jpg", "p", "p.png.txt", ".png"}) {
    r = RunVelmora("--export-plan " + dir.File(name) + " --data-dir " + dir.Path());
    EXPECT_EQ(r.ExitCode, 2) << name;
    EXPECT_NE(r.Output.find("--export-plan writes .png, .svg or .pdf files, not '" + dir.File(name) + "'"),
              std::string::npos)
        << r.Output;
    EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
  }
}

// The export runs beside a program on the same directory: its log stays as it was, and
// the export's own messages go to stderr without a prompt for a key.
TEST(ExportPlanTest, LeavesTheLogAloneAndReportsOnStderr) {
  TempDir dir;
  WriteFile(dir.File("trainlog.txt"), "the running program's log");
  WriteFile(dir.File("trainini.txt"), "frobnicate\r\n");
  test::RunResult r = RunVelmora("--export-plan " + dir.File("p.png") + " --data-dir " + dir.Path());
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Output.find("velmora: Error in trainini.txt, line 1"), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("<press"), std::string::npos) << r.Output;
  WriteFile(dir.File("trainini.txt"), "");
  r = RunVelmora("--export-plan " + dir.File("p.png") + " --data-dir " + dir.Path());
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("velmora: wrote " + dir.File("p.png") + " (4096 x "), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("<press"), std::string::npos) << r.Output;
  EXPECT_EQ(ReadFile(dir.File("trainlog.txt")), "the running program's log");
}

TEST(PictureKeysTest, F12WritesTheLowestFreeNumbersAndPWritesAPlan) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  WriteFile(dir.File("screenshot-002.png"), "taken");
  WriteFile(dir.File("s.txt"), "pass 2\nkey F12\npass 2\nkey F12\npass 2\nkey p\npass 2\n");
  test::RunResult r =
      RunVelmora("--headless --seed 3 --script " + dir.File("s.txt") + " --data-dir " + dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_EQ(PngSize(dir.File("screenshot-001.png")), std::make_pair(640u, 480u));
  EXPECT_EQ(ReadFile(dir.File("screenshot-002.png")), "taken");
  EXPECT_EQ(PngSize(dir.File("screenshot-003.png")), std::make_pair(640u, 480u));
  EXPECT_EQ(PngSize(dir.File("plan-001.png")).first, 4096u);
  EXPECT_EQ(ReadFile(dir.File("plan-001.pdf")).substr(0, 5), "%PDF-");
}

// RGB pixels of a PNG file; empty when it is not one.
std::vector<uint8_t> PngPixels(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

// Pixels of the status banner's colour in the middle of the main view (a 640-wide shot).
int BannerPixels(const std::vector<uint8_t>& rgb, uint32_t color = 0x104020) {
  int n = 0;
  for (size_t y = 230; y < 250 && !rgb.empty(); ++y)
    for (size_t x = 40; x < 440; ++x) {
      const uint8_t* p = &rgb[(y * 640 + x) * 3];
      n += (uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]) == color;
    }
  return n;
}

// The banner of one picture never shows in the next; it names the file by its full path
// and stays for 4 seconds of program time (the headless clock: 10 ms a pass).
TEST(PictureKeysTest, ScreenshotsShowNoBannerWhichStaysFourSeconds) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "");
  WriteFile(dir.File("s.txt"), "pass 2\nkey F12\npass 3\nkey F12\npass 3\nkey p\npass 3\nkey F12\npass 370\n"
                                   "screenshot " + dir.File("at-3.7s.png") + "\npass 60\n"
                                   "screenshot " + dir.File("at-4.3s.png") + "\n"
                                   "key F12\npass 3\nkey F1\nkey F12\nkey Esc\npass 2\n");
  test::RunResult r = RunVelmora("--headless --seed 3 --script " + dir.File("s.txt") + " --data-dir " + dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  for (const char* shot : {"screenshot-001.png", "screenshot-002.png", "screenshot-003.png"})
    EXPECT_LT(BannerPixels(PngPixels(dir.File(shot))), 100) << shot;
  EXPECT_GT(BannerPixels(PngPixels(dir.File("at-3.7s.png"))), 4000);
  EXPECT_LT(BannerPixels(PngPixels(dir.File("at-4.3s.png"))), 100);
  // F12 on the help page saves the page; ESC then closes it. The page covers the main view
  // and the banner of the screenshot just before.
  const std::vector<uint8_t> page = PngPixels(dir.File("screenshot-005.png"));
  ASSERT_EQ(page.size(), 640u * 480u * 3u);
  EXPECT_LT(BannerPixels(page), 100);
  EXPECT_EQ(BannerPixels(page, 0x106010) + BannerPixels(page, 0xFFFFFF), 20 * 400);
  EXPECT_FALSE(std::filesystem::exists(dir.File("screenshot-006.png")));
}

// An error on the status line stays when F12 is pressed: the screenshot shows it. Only a
// picture's own confirmation is left out of the next picture.
TEST(PictureKeysTest, F12KeepsAnErrorOnTheStatusLine) {
  TempDir dir;
  WriteFile(dir.File("trainini.txt"), "# empty\r\n");
  WriteFile(dir.File("trainmod.txt"), "# no models\r\n");
  WriteFile(dir.File("traindat.txt"), test::kLayout);
  // The second load stops at the first track: "Error while loading - Track with same name".
  WriteFile(dir.File("s.txt"), "pass 2\nkey f\nkey y\npass 2\nkey f\nkey y\npass 2\nkey F12\npass 3\n"
                               "key F12\npass 3\n");
  test::RunResult r = RunVelmora("--headless --seed 3 --script " + dir.File("s.txt") + " --data-dir " + dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_GT(BannerPixels(PngPixels(dir.File("screenshot-001.png"))), 4000) << "the error is in the picture";
  EXPECT_LT(BannerPixels(PngPixels(dir.File("screenshot-002.png"))), 100) << "the confirmation is not";
}

}  // namespace
}  // namespace velmora
