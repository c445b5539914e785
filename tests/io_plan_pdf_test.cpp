// The paper plan read back by the tools a user prints with: poppler's pdfinfo, pdftotext
// and pdftoppm, and librsvg's rsvg-convert.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <regex>

#include "plan/export.h"
#include "plan/pdf.h"
#include "plan/svg.h"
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
  EXPECT_NE(out.find("Page C1 of C1"), std::string::npos) << out;
  ASSERT_EQ(RunTool(f.dir, "pdftotext -f 1 -l 1 -layout " + pdf + " -", out), 0);
  EXPECT_NE(out.find("3 pages at 1:1000"), std::string::npos) << out;
  for (const char* label : {"A1", "B1", "C1"}) EXPECT_NE(out.find(label), std::string::npos) << out;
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
