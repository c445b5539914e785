// Pictures from the program: the layout plan ("p", and --export-plan without a window)
// and the window (F12), written as numbered files into the data directory.
//
// [SECTION] Numbered files
// [SECTION] Keys: plan and screenshot
// [SECTION] --export-plan
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "app/options.h"
#include "io/data_file.h"
#include "io/model_file.h"
#include "io/plan_file.h"
#include "platform/bmp.h"
#include "platform/headless_platform.h"
#include "sim/train_motion.h"
#include "world/editing.h"

namespace velmora {

// [SECTION] Numbered files

std::string FreePictureName(const std::string& dir, const std::string& prefix) {
  for (int n = 1; n <= 999; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03d.png", prefix.c_str(), n);
    std::error_code ec;
    // A dangling link or an unreadable entry counts as taken: never write through it.
    const auto status = std::filesystem::symlink_status(dir + name, ec);
    if (status.type() == std::filesystem::file_type::not_found) return name;
  }
  return {};
}

// [SECTION] Keys

void SavePlanKey(App& app) {
  Control& g = app.g;
  const std::string name = FreePictureName(g.DataDir, "plan");
  if (name.empty()) {
    SetStatus(g, "No free plan number");
    return;
  }
  std::string error;
  if (ExportPlan(app.world, g, g.DataDir + name, kPlanDefaultSide, error))
    SetStatus(g, "Plan saved: " + name);
  else
    SetStatus(g, error);
}

void ScreenshotKey(App& app) {
  Control& g = app.g;
  const std::string name = FreePictureName(g.DataDir, "screenshot");
  if (name.empty()) {
    SetStatus(g, "No free screenshot number");
    return;
  }
  // The window as this pass will show it: the frames and side views drawn this pass, the
  // main view from its image.
  Image shot = app.window;
  Blit(shot, app.mainImage, app.v().PosX, app.v().PosY);
  if (SavePng(g.DataDir + name, shot))
    SetStatus(g, "Screenshot saved: " + name);
  else
    SetStatus(g, "Can't save " + name);
}

// [SECTION] --export-plan

namespace {

// Without a window: progress lines are dropped, an error (the lines since the console was
// last cleared, up to the wait for a key) goes to stderr.
class StderrUi : public Ui {
 public:
  std::string AskYesNo(const std::string&) override { return "n"; }
  std::string InputBox(const std::string&, std::string& text) override { return text; }
  void MessageWait(const std::string& text) override { std::fprintf(stderr, "velmora: %s\n", text.c_str()); }
  void MessageShow(const std::string&) override {}
  void ConsolePrint(const std::string& line) override { lines_ += line + "\n"; }
  void ConsoleClear() override { lines_.clear(); }
  void WaitKey() override {
    std::fputs(lines_.c_str(), stderr);
    lines_.clear();
  }

 private:
  std::string lines_;
};

// A train's front point is set by its first step; without a pass, place each train where
// it stands (a zero-speed step of a copy, which reads no signal and moves nothing).
void PlaceTrainsWhereTheyStand(World& w) {
  for (int i = 1; i <= kMaxSlot; ++i) {
    Train* t = w.Trains[i].get();
    if (!t || !t->Seg) continue;
    Train walker;
    walker.Seg = t->Seg;
    walker.Position = t->Position;
    StepTrain(walker);
    t->X = walker.X;
    t->Y = walker.Y;
  }
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

int RunPlanExport(const Options& opt, uint64_t seed) {
  HeadlessPlatform platform({});
  auto app = std::make_unique<App>(platform, seed);
  app->g.DataDir = opt.DataDir;
  app->ui = std::make_unique<StderrUi>();
  if (!Startup(*app, false)) return 1;  // leaves autosaved work for the next real start
  // A saved layout replaces the built-in one (the ini script's maps stay).
  if (IsRegularFile(opt.DataDir + "traindat.txt")) {
    NullUi quiet;
    CleanupWorld(app->world, app->log, app->g, app->v(), quiet);
    if (IsRegularFile(opt.DataDir + "trainmod.txt")) LoadModelFile(app->world, app->g, *app->ui, "trainmod.txt");
    LoadDataFile(app->world, app->log, app->g, app->v(), *app->ui, "traindat.txt");
  }
  PlaceTrainsWhereTheyStand(app->world);
  std::string error;
  if (!ExportPlan(app->world, app->g, opt.ExportPlan, opt.PlanWidth, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace velmora
