// The paper plan read back by the tools a user prints with: poppler's pdfinfo, pdftotext
// and pdftoppm, and librsvg's rsvg-convert.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <regex>

#include "models/builders.h"
#include "plan/export.h"
#include "plan/pdf.h"
#include "plan/svg.h"
#include "render_fixture.h"
#include "world_test_util.h"

namespace velmora {
namespace {

constexpr int32_t kX = 1000000000, kY = 1000000000;

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

// Runs a command with its output in `out`; its exit status.
int RunTool(const test::TempDir& dir, const std::string& cmd, std::string& out) {
  const int status = std::system((cmd + " >" + dir.File("tool.txt") + " 2>&1").c_str());
  out = test::ReadFile(dir.File("tool.txt"));
  return status;
}

struct PdfFixture : test::WorldFixture {
  PaperPlan Plan(const char* paper, double ratio, uint32_t layers = kPaperPlanLayers) {
    PaperPlan p;
    EXPECT_TRUE(PaperPlanFor(w, *FindPaper(paper), PaperOrientation::Fit, ratio, layers, p));
    p.Title = "Test layout";
    p.Date = "2026-01-02";
    return p;
  }
  std::string WritePdf(const PaperPlan& p, const std::string& name = "plan.pdf") {
    const std::string pdf = PlanPdf(w, p);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    test::WriteFile(dir.File(name), pdf);
    return dir.File(name);
  }
};

// xMin of each word pdftotext finds on the first page, by the word.
std::map<std::string, double> WordsAt(const std::string& bbox) {
  std::map<std::string, double> words;
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
  for (std::sregex_iterator it(bbox.begin(), bbox.end(), word), end; it != end; ++it)
    words.emplace((*it)[2].str(), std::stod((*it)[1].str()));
  return words;
}

TEST(PlanPdfTest, TwoRootsAKnownDistanceApartLieThatDistanceOverTheRatioApartOnPaper) {
  if (!Have("pdftotext")) GTEST_SKIP() << "pdftotext missing (make test installs poppler-utils)";
  PdfFixture f;
  // 900 m apart at 1:5000: 180 mm, 510.24 points; each name to the right of its root.
  f.AddTrack(1, "f*4", kX, kY, 0, "Alpha");
  f.AddTrack(2, "f*4", kX + 900000, kY, 0, "Omega");
  const PaperPlan plan = f.Plan("A4", 5000);
  ASSERT_EQ(plan.Sheet.Pages(), 1);
  std::string out;
  ASSERT_EQ(RunTool(f.dir, "pdftotext -bbox " + f.WritePdf(plan) + " -", out), 0) << out;
  const auto words = WordsAt(out);
  ASSERT_TRUE(words.count("Alpha") && words.count("Omega")) << out;
  EXPECT_NEAR(words.at("Omega") - words.at("Alpha"), 900000.0 / 5000 * 72 / 25.4, 0.05);
  EXPECT_TRUE(words.count("1:5000")) << out;
  ASSERT_EQ(RunTool(f.dir, "pdfinfo " + f.dir.File("plan.pdf"), out), 0) << out;
  EXPECT_NE(out.find("Pages:           1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Page size:       841.89 x 595.276 pts (A4)"), std::string::npos) << out;
  EXPECT_NE(out.find("CreationDate:    Fri Jan  2 00:00:00 2026"), std::string::npos) << out;
}

TEST(PlanPdfTest, ALayoutTooBigForAPageIsTiledOnPagesOfThePaperAfterAnOverview) {
  if (!Have("pdfinfo")) GTEST_SKIP() << "pdfinfo missing (make test installs poppler-utils)";
  PdfFixture f;
  // About 700 m x 100 m at 1:1000: 710 x 110 mm of drawing. A4 landscape windows are
  // 277 x 164 mm and overlap by 10 mm, so 3 pages across (267 mm steps) and 1 down;
  // portrait would need 4 (180 mm steps).
  f.AddTrack(1, "f*4", kX, kY, 0, "West");
  f.AddTrack(2, "f*4", kX + 700000, kY + 100000, 0, "East");
  const PaperPlan plan = f.Plan("A4", 1000);
  EXPECT_EQ(plan.Sheet.Cols, 3);
  EXPECT_EQ(plan.Sheet.Rows, 1);
  const std::string pdf = f.WritePdf(plan);
  std::string out;
  ASSERT_EQ(RunTool(f.dir, "pdfinfo -f 1 -l 10 " + pdf, out), 0) << out;
  EXPECT_NE(out.find("Pages:           4\n"), std::string::npos) << out;
  for (int page = 1; page <= 4; ++page)
    EXPECT_NE(out.find("Page    " + std::to_string(page) + " size:  841.89 x 595.276 pts (A4)"), std::string::npos)
        << out;
  if (!Have("pdftotext")) return;
  ASSERT_EQ(RunTool(f.dir, "pdftotext -f 4 -l 4 -layout " + pdf + " -", out), 0);
  EXPECT_NE(out.find("Page C1, 3 of 3"), std::string::npos) << out;
  ASSERT_EQ(RunTool(f.dir, "pdftotext -f 1 -l 1 -layout " + pdf + " -", out), 0);
  EXPECT_NE(out.find("3 pages at 1:1000"), std::string::npos) << out;
  for (const char* label : {"A1", "B1", "C1"}) EXPECT_NE(out.find(label), std::string::npos) << out;
}

// Each tiled page's footer names the page as the overview labels it and its place among
// the pages, in the order they follow the overview (row by row).
TEST(PlanPdfTest, EveryPageFooterNamesItsLabelAndPlace) {
  if (!Have("pdftotext")) GTEST_SKIP() << "pdftotext missing (make test installs poppler-utils)";
  PdfFixture f;
  // 600 m x 300 m at 1:1000 on A4: landscape 3 pages across and 2 down (portrait 4 x 2).
  f.AddTrack(1, "f*4", kX, kY, 0, "West");
  f.AddTrack(2, "f*4", kX + 500000, kY + 300000, 0, "East");
  const PaperPlan plan = f.Plan("A4", 1000);
  ASSERT_EQ(plan.Sheet.Cols, 3);
  ASSERT_EQ(plan.Sheet.Rows, 2);
  const std::string pdf = f.WritePdf(plan);
  const char* footers[] = {"Page A1, 1 of 6", "Page B1, 2 of 6", "Page C1, 3 of 6",
                           "Page A2, 4 of 6", "Page B2, 5 of 6", "Page C2, 6 of 6"};
  for (int k = 0; k < 6; ++k) {
    std::string out;
    const std::string page = std::to_string(k + 2);  // after the overview
    ASSERT_EQ(RunTool(f.dir, "pdftotext -f " + page + " -l " + page + " -layout " + pdf + " -", out), 0) << out;
    EXPECT_NE(out.find(footers[k]), std::string::npos) << out;
    EXPECT_EQ(out.find(" of C2"), std::string::npos) << out;
  }
}

// A page rendered by pdftoppm (PDF) or rsvg-convert (SVG) at `dpi`: the part
// [x, x + w) x [y, y + h) in mm of the page.
Image Rendered(PdfFixture& f, const PaperPlan& plan, bool svg, double dpi, double x, double y, double w, double h) {
  const double px = dpi / 25.4;
  std::string out;
  if (svg) {
    test::WriteFile(f.dir.File("plan.svg"), PlanSvg(f.w, plan));
    EXPECT_EQ(RunTool(f.dir, "rsvg-convert -z " + std::to_string(px * 25.4 / 96) + " -o " + f.dir.File("r.png") + " " +
                                 f.dir.File("plan.svg"),
                      out),
              0)
        << out;
    const Image page = test::ReadPng(f.dir.File("r.png"));
    Image part(static_cast<int32_t>(w * px), static_cast<int32_t>(h * px));
    for (int32_t j = 0; j < part.Height; ++j)
      for (int32_t i = 0; i < part.Width; ++i)
        part.Row(j)[i] = GetPixel(page, static_cast<int32_t>(x * px) + i, static_cast<int32_t>(y * px) + j);
    return part;
  }
  const auto n = [&](double mm) { return std::to_string(static_cast<int32_t>(mm * px)); };
  EXPECT_EQ(RunTool(f.dir,
                    "pdftoppm -singlefile -png -r " + std::to_string(dpi) + " -x " + n(x) + " -y " + n(y) + " -W " +
                        n(w) + " -H " + n(h) + " " + f.WritePdf(plan) + " " + f.dir.File("r"),
                    out),
            0)
      << out;
  return test::ReadPng(f.dir.File("r.png"));
}

// Printed, a rail is at least 0.35 mm wide at every ratio: the ink across it, read from
// the PDF drawn at 1200 dots per inch, adds up to 0.35 mm (less a dot: the renderer may
// round a line's width to whole dots).
TEST(PlanPdfTest, PrintedRailsAreAtLeastTheRailWidth) {
  if (!Have("pdftoppm")) GTEST_SKIP() << "pdftoppm missing (make test installs poppler-utils)";
  struct Case {
    const char* Track;
    double Ratio;
    size_t Lines;  // two rails, or one line
  } cases[] = {{"f*8", 1000, 2}, {"f*8", 2000, 2}, {"f*40", 10000, 1}};
  for (const Case& c : cases) {
    PdfFixture f;
    f.AddTrack(1, c.Track, kX, kY, 0, "");
    const PaperPlan plan = f.Plan("A4", c.Ratio);
    ASSERT_EQ(plan.Sheet.Pages(), 1);
    // A strip 1 mm wide across the middle of the track, 3 mm above to 3 mm below it.
    const Track& t = *f.w.Tracks[1];
    const PaperPoint mid = plan.Sheet.ToPaper((static_cast<double>(t.MinX) + t.MaxX) / 2, t.Y);
    const double dpi = 1200, px = dpi / 25.4;
    const Image strip = Rendered(f, plan, false, dpi, mid.X + kSheetMargin, mid.Y + kSheetMargin - 3, 1, 6);
    constexpr uint32_t kInk = 0x303048;
    const double full = 3 * 255.0 - (kInk >> 16) - ((kInk >> 8) & 0xFF) - (kInk & 0xFF);
    std::vector<double> runs;
    bool inRun = false;
    for (int32_t y = 0; y < strip.Height; ++y) {
      const uint32_t p = GetPixel(strip, strip.Width / 2, y);
      const double share = (3 * 255.0 - (p >> 16) - ((p >> 8) & 0xFF) - (p & 0xFF)) / full;
      if (share > 0.02) {
        if (!inRun) runs.push_back(0);
        runs.back() += share;
      }
      inRun = share > 0.02;
    }
    ASSERT_EQ(runs.size(), c.Lines) << c.Ratio;
    for (const double ink : runs) EXPECT_GE(ink, kRailWidth * px - 1) << c.Ratio;
  }
}

// A model filled with triangles shows its colour throughout, printed as on screen: no
// lighter line where two triangles meet (each triangle's edges smoothed on their own
// would let the paper show through there).
TEST(PlanPdfTest, FilledModelsShowNoSeam) {
  if (!Have("pdftoppm") || !Have("rsvg-convert")) GTEST_SKIP() << "pdftoppm or rsvg-convert missing";
  for (const bool svg : {false, true}) {
    PdfFixture f;
    // A rectangle |AB| long and 0.4 |AB| wide to the left of A->B, in two triangles that
    // share a diagonal, and a fan of four triangles around its centre on top.
    constexpr uint32_t kFill = 0x804020;
    test::PutModel(f.w, 1,
                   CodeColor(kFill) + CodeTriangle(0, -125, 0, 125, 100, 125) + CodeTriangle(0, -125, 100, 125, 100, -125) +
                       CodeTriangle(50, 0, 0, -125, 0, 125) + CodeTriangle(50, 0, 0, 125, 100, 125) +
                       CodeTriangle(50, 0, 100, 125, 100, -125) + CodeTriangle(50, 0, 100, -125, 0, -125));
    f.w.Items[1] = std::make_unique<Item>(Item{kX, kY, 0, kX + 100000, kY, 0, 1, static_cast<int32_t>(kFill), 0});
    const PaperPlan plan = f.Plan("A4", 1000, PlanItems);
    ASSERT_EQ(plan.Sheet.Pages(), 1);
    // The rectangle is 100 x 40 mm, north of A->B; its inside, 2 mm in from the edges.
    const PaperPoint a = plan.Sheet.ToPaper(kX, kY);
    const Image inside = Rendered(f, plan, svg, 150, a.X + kSheetMargin + 2, a.Y + kSheetMargin - 38, 96, 36);
    int off = 0;
    for (int32_t y = 0; y < inside.Height; ++y)
      for (int32_t x = 0; x < inside.Width; ++x) off += GetPixel(inside, x, y) != kFill;
    EXPECT_EQ(off, 0) << (svg ? "svg" : "pdf");
  }
}

// Layouts far apart and at the corners of the coordinate range: every renderer draws
// them, and a name stays beside its root.
TEST(PlanPdfTest, FarApartAndInt32CornerLayoutsRender) {
  const bool svg = Have("rsvg-convert"), pdf = Have("pdftoppm");
  if (!svg && !pdf) GTEST_SKIP() << "rsvg-convert and pdftoppm missing (make test installs them)";
  PdfFixture far;
  far.AddTrack(1, "f*4", kX, kY, 0, "West");
  far.AddTrack(2, "f*4", kX + 20000000, kY + 3000000, 0, "East");
  // A map bitmap of 3 x 2 pixels of 1 km between them, shown at every scale.
  far.w.Bitmaps[1] = std::make_unique<Bitmap>();
  far.w.Bitmaps[1]->Width = 3;
  far.w.Bitmaps[1]->Height = 2;
  far.w.Bitmaps[1]->Pixels.assign(3 * kBitmapCapacity, 0x3060C0);
  far.w.Maps[1] = std::make_unique<MapPlacement>(MapPlacement{kX + 5000000, kY, 1000000, 0, INT32_MAX, 1});
  PdfFixture corner;
  corner.AddTrack(1, "f*4", INT32_MAX - 2000, INT32_MAX - 2000, 256, "Edge");  // runs west
  corner.AddTrack(2, "f*4", INT32_MIN + 2000, INT32_MIN + 2000, 0, "Start");
  for (PdfFixture* f : {&far, &corner}) {
    const PaperPlan plan = f->Plan("A4", 0, kPaperPlanLayers | PlanMaps | PlanGrid);
    std::string out;
    if (pdf) {
      EXPECT_EQ(RunTool(f->dir, "pdftoppm -r 20 -png " + f->WritePdf(plan) + " " + f->dir.File("p"), out), 0) << out;
    }
    if (!svg) continue;
    const std::string doc = PlanSvg(f->w, plan);
    EXPECT_EQ(doc.find("<image ") != std::string::npos, f == &far);
    test::WriteFile(f->dir.File("plan.svg"), doc);
    EXPECT_EQ(RunTool(f->dir, "rsvg-convert -o " + f->dir.File("s.png") + " " + f->dir.File("plan.svg"), out), 0) << out;
    EXPECT_EQ(test::ReadFile(f->dir.File("s.png")).substr(1, 3), "PNG");
  }
  // Each name lies within a few millimetres of its root.
  const PaperPlan plan = corner.Plan("A4", 0);
  for (const PlanLabel& l : plan.Labels) {
    ASSERT_TRUE(l.Shown) << l.Text;
    EXPECT_NEAR(l.At.X, l.Anchor.X, 20) << l.Text;
    EXPECT_NEAR(l.At.Y, l.Anchor.Y, 10) << l.Text;
  }
}

TEST(PlanPdfTest, TheSameLayoutAndDateGiveTheSameFile) {
  PdfFixture f;
  f.AddTrack(1, "f*10 R*8 f s", kX, kY, 0, "Main");
  const PaperPlan plan = f.Plan("A3", 0);
  EXPECT_EQ(PlanPdf(f.w, plan), PlanPdf(f.w, plan));
  setenv("SOURCE_DATE_EPOCH", "86400", 1);
  EXPECT_EQ(PlanDate(), "1970-01-02");
  setenv("SOURCE_DATE_EPOCH", "not a date", 1);
  EXPECT_EQ(PlanDate().size(), 10u);  // today
  unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
}  // namespace velmora
