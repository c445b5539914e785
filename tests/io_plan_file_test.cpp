// Plan files: the SVG read back by a real XML parser, the PNG written in bands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "io/plan_file.h"
#include "world_test_util.h"

namespace velmora {
namespace {

constexpr int32_t kX = 1000000000, kY = 1000000000;

using test::ReadPng;

// One line per polyline of the SVG, "id x,y x,y ...", as Python's XML parser reads it;
// "parse error" when it does not parse.
std::string SvgPolylines(const test::TempDir& dir, const std::string& svg) {
  test::WriteFile(dir.File("plan.svg"), svg);
  // ElementTree spells a name as {namespace}tag, so an element outside the SVG namespace is not
  // matched. A wrong root fails the assert and with it the exit status checked below, while a
  // parse error exits with 0 and shows in the returned text. Polylines are printed before texts,
  // wherever they stand in the document.
  const std::string script =
      "import sys, xml.etree.ElementTree as E\n"
      "try:\n"
      "  root = E.parse(sys.argv[1]).getroot()\n"
      "except E.ParseError:\n"
      "  print('parse error'); sys.exit(0)\n"
      "assert root.tag == '{http://www.w3.org/2000/svg}svg'\n"
      "for p in root.iter('{http://www.w3.org/2000/svg}polyline'):\n"
      "  print(p.get('id'), p.get('points'))\n"
      "for t in root.iter('{http://www.w3.org/2000/svg}text'):\n"
      "  print('text', t.text)\n";
  test::WriteFile(dir.File("read.py"), script);
  const std::string cmd = "python3 " + dir.File("read.py") + " " + dir.File("plan.svg") + " >" + dir.File("out.txt");
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return test::ReadFile(dir.File("out.txt"));
}

// Two tracks whose names are hard to write as XML: the first has &, < and >, the second a byte
// above 0x7F. The second track is also a closed ring, so its polyline must end where it began.
struct SvgFixture : test::WorldFixture {
  SvgFixture() {
    AddTrack(1, "f*3 R*4 f s f", kX, kY, 0, "Loop & <Line>");
    AddTrack(2, "f*5 R*16 f*5 R*16 c", kX + 50000, kY + 300000, 0, "Ring \x81");
  }
};

TEST(PlanSvgTest, ParsesAndItsPolylinesPassThroughTheSegmentStartPoints) {
  if (std::system("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "python3 missing (make test installs it)";
  SvgFixture f;
  PlanLayout p;
  ASSERT_TRUE(PlanFor(f.w, 1024, false, p));
  const std::string out = SvgPolylines(f.dir, PlanSvg(f.w, f.g, p));
  // World position of the drawing's origin, which the SVG's points are measured from. With OffX
  // -10 and Scale 100, x0 is 1000 and a segment at X 1500 is expected as 500. Widening comes first
  // so that the negation and product are done in 64 bits.
  const int64_t x0 = -int64_t{p.OffX} * p.Scale, y0 = -int64_t{p.OffY} * p.Scale;
  std::string expected;
  for (int i : {1, 2}) {
    const Track& t = *f.w.Tracks[i];
    expected += "track-" + std::to_string(i) + " ";
    for (const TrackSegment* s = t.First; s; s = s->BuildNext)
      expected += std::to_string(s->X - x0) + "," + std::to_string(s->Y - y0) + (s->BuildNext ? " " : "");
    // The closed ring returns to its first point.
    if (i == 2) expected += " " + std::to_string(t.First->X - x0) + "," + std::to_string(t.First->Y - y0);
    expected += "\n";
  }
  // Compares the start of the output, so the two tracks must come first and in slot order; further
  // polylines and the texts may follow.
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  EXPECT_NE(out.find("text Loop & <Line>\n"), std::string::npos) << out;
  EXPECT_NE(out.find("text Ring \xC3\xBC\n"), std::string::npos) << out;  // code page 437 0x81 is u-umlaut
  EXPECT_NE(out.find("text 100 m\n"), std::string::npos) << out;
}

TEST(PlanSvgTest, TextIsEscapedForXml) {
  EXPECT_EQ(XmlText("a&b<c>\"d"), "a&amp;b&lt;c&gt;&quot;d");
  EXPECT_EQ(XmlText("\x81\xE1\xFF"), "&#xFC;&#xDF;&#xA0;");
  // The length 5 counts x, 0x01, tab, y and 0x7F: each of the three control characters becomes one
  // question mark.
  EXPECT_EQ(XmlText(std::string("x\x01\ty\x7F", 5)), "x??y?");
}

TEST(PlanPngTest, BandsGiveTheSamePictureAsOnePass) {
  SvgFixture f;
  PlanLayout p;
  ASSERT_TRUE(PlanFor(f.w, 300, true, p));
  ASSERT_TRUE(WritePlanPng(f.w, f.g, p, f.dir.File("one.png"), p.Height));
  // Bands of 7 rows cut through the tracks, so a shape that crosses a boundary must continue in
  // the next band exactly as in the single pass.
  ASSERT_TRUE(WritePlanPng(f.w, f.g, p, f.dir.File("bands.png"), 7));
  const Image one = ReadPng(f.dir.File("one.png")), bands = ReadPng(f.dir.File("bands.png"));
  ASSERT_EQ(one.Width, p.Width);
  ASSERT_EQ(one.Height, p.Height);
  EXPECT_TRUE(one.Pixels == bands.Pixels);
  Image direct(p.Width, p.Height);
  // Rendering straight to memory bypasses the PNG file, so this also catches a picture that both
  // files get wrong in the same way.
  RenderPlanBand(direct, f.w, f.g, p, 0);
  EXPECT_TRUE(one.Pixels == direct.Pixels);
}

TEST(PlanPngTest, EmptyLayoutAndUnwritablePathAreErrors) {
  test::WorldFixture f;
  std::string error;
  EXPECT_FALSE(ExportPlan(f.w, f.g, f.dir.File("p.png"), 512, error));
  EXPECT_EQ(error, "Nothing to draw: the layout is empty");
  // With a track in place the export gets past the empty layout error and reaches the path that
  // can't be opened.
  f.AddTrack(1, "f*4", kX, kY);
  EXPECT_FALSE(ExportPlan(f.w, f.g, f.dir.File("no/such/dir/p.png"), 512, error));
  EXPECT_EQ(error, "Can't write " + f.dir.File("no/such/dir/p.png") + ": No such file or directory");
  EXPECT_TRUE(ExportPlan(f.w, f.g, f.dir.File("p.PNG"), 512, error));
  EXPECT_EQ(ReadPng(f.dir.File("p.PNG")).Width, 512);
  // No temporary file with content may remain beside the finished picture.
  EXPECT_FALSE(test::ReadFile(f.dir.File("p.png.tmp")).size() > 0);
}

}  // namespace
}  // namespace velmora
