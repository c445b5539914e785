// Pictures from the real binary: --export-plan with and without a saved layout, the
// screenshot key, the plan key.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include "io/data_file.h"
#include "io/model_file.h"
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
  EXPECT_NE(r.Output.find("Can't write " + dir.File("none/p.png")), std::string::npos) << r.Output;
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

}  // namespace
}  // namespace velmora
