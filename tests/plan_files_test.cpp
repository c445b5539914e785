// Plan files: the SVG read back by a real XML parser, the PNG written in bands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "plan/export.h"
#include "plan/svg.h"
#include "world_test_util.h"

namespace velmora {
namespace {

constexpr int32_t kX = 1000000000, kY = 1000000000;

using test::ReadPng;

// Runs a Python script on the SVG with xml.etree (E) and the namespace prefix N at hand;
// "parse error" when the SVG does not parse.
std::string OnSvg(const test::TempDir& dir, const std::string& svg, const std::string& body) {
  test::WriteFile(dir.File("plan.svg"), svg);
  const std::string script =
      "import sys, xml.etree.ElementTree as E\n"
      "N = '{http://www.w3.org/2000/svg}'\n"
      "try:\n"
      "  root = E.parse(sys.argv[1]).getroot()\n"
      "except E.ParseError:\n"
      "  print('parse error'); sys.exit(0)\n"
      "assert root.tag == N + 'svg'\n"
      "def group(name):\n"
      "  return [g for g in root.iter(N + 'g') if g.get('id') == name][0]\n" +
      body;
  test::WriteFile(dir.File("read.py"), script);
  const std::string cmd = "python3 " + dir.File("read.py") + " " + dir.File("plan.svg") + " >" + dir.File("out.txt");
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return test::ReadFile(dir.File("out.txt"));
}

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

struct SvgFixture : test::WorldFixture {
  SvgFixture() {
    AddTrack(1, "f*3 R*4 f s f", kX, kY, 0, "Loop & <Line>");
    AddTrack(2, "f*5 R*16 f*5 R*16 c", kX + 50000, kY + 300000, 0, "Ring \x81");
  }
  PaperPlan Plan(double ratio, const char* paper = "A4") {
    PaperPlan p;
    EXPECT_TRUE(PaperPlanFor(w, *FindPaper(paper), PaperOrientation::Fit, ratio, kPaperPlanLayers, p));
    p.Title = "Test layout";
    p.Date = "2026-01-02";
    return p;
  }
};

TEST(PlanSvgTest, PrintsAtItsRatioWithTracksThroughTheirSegmentsAndTextThatReads) {
  if (!Have("python3")) GTEST_SKIP() << "python3 missing (make test installs it)";
  SvgFixture f;
  // Two track roots 600 m apart at 1:5000 lie 120 mm apart on the paper.
  f.AddTrack(3, "f*2", kX + 600000, kY, 0, "Far");
  const PaperPlan plan = f.Plan(5000);
  ASSERT_EQ(plan.Sheet.Pages(), 1);
  const std::string out = OnSvg(f.dir, PlanSvg(f.w, plan),
                                "print(root.get('width'), root.get('height'), root.get('viewBox'))\n"
                                "r = group('roots').findall(N + 'circle')\n"
                                "print('%.2f %.2f' % (float(r[2].get('cx')) - float(r[0].get('cx')),"
                                " float(r[2].get('cy')) - float(r[0].get('cy'))))\n"
                                "print(len(group('track-1').findall(N + 'polyline')))\n"
                                "for t in root.iter(N + 'text'):\n"
                                "  if t.get('class') != 'halo': print('text', t.text)\n");
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "297mm 210mm 0 0 297 210");  // A4 landscape, one unit a millimetre
  std::getline(lines, line);
  EXPECT_EQ(line, "120.00 0.00");
  std::getline(lines, line);
  EXPECT_EQ(line, "1");  // at 1:5000 the rails are 0.4 mm apart: one line
  EXPECT_NE(out.find("text Loop & <Line>\n"), std::string::npos) << out;
  EXPECT_NE(out.find("text Ring \xC3\xBC\n"), std::string::npos) << out;  // code page 437 0x81 is u-umlaut
  EXPECT_NE(out.find("text 1:5000\n"), std::string::npos) << out;
  EXPECT_NE(out.find("text Test layout\n"), std::string::npos) << out;
  EXPECT_NE(out.find("text 1:5000  2026-01-02\n"), std::string::npos) << out;
}

TEST(PlanSvgTest, TrackLinesPassThroughTheSegmentStartPoints) {
  if (!Have("python3")) GTEST_SKIP() << "python3 missing (make test installs it)";
  SvgFixture f;
  const PaperPlan plan = f.Plan(5000);  // rails 0.4 mm apart: the centre line
  const std::string out = OnSvg(f.dir, PlanSvg(f.w, plan),
                                "for i in (1, 2):\n"
                                "  print(group('track-%d' % i).find(N + 'polyline').get('points'))\n");
  // The window's corner is 10 mm in from the paper's edge.
  std::string expected;
  for (int i : {1, 2}) {
    const Track& t = *f.w.Tracks[i];
    auto point = [&](const TrackSegment* s) {
      const PaperPoint p = plan.Sheet.ToPaper(s->X, s->Y);
      char text[64];
      std::snprintf(text, sizeof text, "%.2f,%.2f", p.X + kSheetMargin, p.Y + kSheetMargin);
      std::string r = text;
      // Trailing zeros are left out.
      for (size_t dot; (dot = r.find(".00")) != std::string::npos;) r.erase(dot, 3);
      return r;
    };
    for (const TrackSegment* s = t.First; s; s = s->BuildNext) expected += point(s) + (s->BuildNext ? " " : "");
    if (i == 2) expected += " " + point(t.First);  // the closed ring returns to its first point
    expected += "\n";
  }
  // Rounded to a hundredth of a millimetre either way: compare point by point.
  std::istringstream got(out), want(expected);
  for (std::string g, x; want >> x;) {
    ASSERT_TRUE(got >> g);
    const double gx = std::stod(g), xx = std::stod(x);
    const double gy = std::stod(g.substr(g.find(',') + 1)), xy = std::stod(x.substr(x.find(',') + 1));
    EXPECT_NEAR(gx, xx, 0.011) << g << " vs " << x;
    EXPECT_NEAR(gy, xy, 0.011) << g << " vs " << x;
  }
}

// At every ratio the rails are at least 0.35 mm wide; an open track is drawn as open
// lines whose two rails start apart at the root (not a wedge), a closed ring as lines
// that return to their first point.
TEST(PlanSvgTest, RailsKeepTheirWidthAndOpenTracksAreOpenLines) {
  if (!Have("python3")) GTEST_SKIP() << "python3 missing (make test installs it)";
  SvgFixture f;
  for (const double ratio : {100.0, 1000.0, 5000.0, 100000.0}) {
    const PaperPlan plan = f.Plan(ratio, "A0");
    // Per track: lines, thinnest line, how many return to their start, the distance
    // between the first points of the first two lines.
    const std::string out =
        OnSvg(f.dir, PlanSvg(f.w, plan),
              "import math\n"
              "for i in (1, 2):\n"
              "  ps = [[tuple(map(float, q.split(','))) for q in p.get('points').split()]\n"
              "        for p in group('track-%d' % i).findall(N + 'polyline')]\n"
              "  ws = [float(p.get('stroke-width')) for p in group('track-%d' % i).findall(N + 'polyline')]\n"
              "  gap = math.dist(ps[0][0], ps[1][0]) if len(ps) > 1 else 0\n"
              "  print(len(ps), min(ws), sum(p[0] == p[-1] for p in ps), '%.2f' % gap)\n");
    std::istringstream in(out);
    for (int track : {1, 2}) {
      size_t lines = 0, closed = 0;
      double thinnest = 0, gap = 0;
      ASSERT_TRUE(in >> lines >> thinnest >> closed >> gap) << ratio << ": " << out;
      // Rails 2 m apart are two lines where they lie 0.8 mm apart or more.
      EXPECT_EQ(lines, 2000 / ratio >= 0.8 ? 2u : 1u) << ratio;
      EXPECT_GE(thinnest, kRailWidth) << ratio << " track " << track;
      EXPECT_EQ(closed, track == 2 ? lines : 0u) << ratio << " track " << track;
      if (lines == 2) {
        EXPECT_NEAR(gap, 2000 / ratio, 0.02) << ratio << " track " << track;
      }
    }
  }
}

TEST(PlanSvgTest, TextIsEscapedForXml) {
  EXPECT_EQ(XmlText("a&b<c>\"d"), "a&amp;b&lt;c&gt;&quot;d");
  EXPECT_EQ(XmlText("\x81\xE1\xFE"), "&#xFC;&#xDF;&#x25A0;");
  EXPECT_EQ(XmlText(std::string("x\x01\ty\x7F\xFF", 6)), "x??y??");
}

TEST(PlanPngTest, BandsGiveTheSamePictureAsOnePass) {
  SvgFixture f;
  PlanLayout p;
  ASSERT_TRUE(PlanFor(f.w, 300, kPicturePlanLayers, p));
  ASSERT_TRUE(WritePlanPng(f.w, f.g, p, f.dir.File("one.png"), p.Height));
  ASSERT_TRUE(WritePlanPng(f.w, f.g, p, f.dir.File("bands.png"), 7));
  const Image one = ReadPng(f.dir.File("one.png")), bands = ReadPng(f.dir.File("bands.png"));
  ASSERT_EQ(one.Width, p.Width);
  ASSERT_EQ(one.Height, p.Height);
  EXPECT_TRUE(one.Pixels == bands.Pixels);
  Image direct(p.Width, p.Height);
  RenderPlanBand(direct, f.w, f.g, p, 0);
  EXPECT_TRUE(one.Pixels == direct.Pixels);
}

TEST(PlanFileTest, EmptyLayoutUnwritablePathAndTooManyPagesAreErrors) {
  test::WorldFixture f;
  std::string summary, error;
  PlanOptions opt;
  opt.Width = 512;
  for (const char* name : {"p.png", "p.svg", "p.pdf"}) {
    EXPECT_FALSE(ExportPlan(f.w, f.g, f.dir.File(name), opt, summary, error));
    EXPECT_EQ(error, "Nothing to draw: the layout is empty");
  }
  f.AddTrack(1, "f*4", kX, kY);
  f.AddTrack(2, "f*4", kX + 5000000, kY);
  for (const char* name : {"no/such/dir/p.png", "no/such/dir/p.pdf"}) {
    EXPECT_FALSE(ExportPlan(f.w, f.g, f.dir.File(name), opt, summary, error));
    EXPECT_EQ(error, "Can't write " + f.dir.File(name) + ": No such file or directory");
  }
  EXPECT_TRUE(ExportPlan(f.w, f.g, f.dir.File("p.PNG"), opt, summary, error)) << error;
  EXPECT_EQ(ReadPng(f.dir.File("p.PNG")).Width, 512);
  EXPECT_EQ(summary.substr(0, 6), "512 x ");
  EXPECT_FALSE(test::ReadFile(f.dir.File("p.png.tmp")).size() > 0);
  // 5 km at 1:10 on A4: 500 m of paper in steps of 267 mm.
  opt.Ratio = 10;
  const PlanSheet sheet = SheetFor(LayoutBounds(f.w), *FindPaper("A4"), PaperOrientation::Fit, 10);
  EXPECT_GT(sheet.Cols, 1872);
  EXPECT_FALSE(ExportPlan(f.w, f.g, f.dir.File("p.pdf"), opt, summary, error));
  EXPECT_EQ(error, "1:10 on A4 needs " + std::to_string(sheet.Pages()) +
                       " pages, more than 500: choose a ratio 1:N with a larger N");
  // The whole coordinate range at 1:1: a million pages each way are counted without
  // overflow, for the SVG as for the PDF.
  f.AddTrack(3, "f*4", INT32_MIN + 2000, INT32_MIN + 2000);
  f.AddTrack(4, "f*4", INT32_MAX - 2000, INT32_MAX - 2000, 256);
  opt.Ratio = 1;
  for (const char* name : {"p.svg", "p.pdf"}) {
    EXPECT_FALSE(ExportPlan(f.w, f.g, f.dir.File(name), opt, summary, error));
    EXPECT_EQ(error, "1:1 on A4 needs over a million pages, more than 500: choose a ratio 1:N with a larger N");
  }
}

}  // namespace
}  // namespace velmora
