// Pictures from the program: the layout plan ("p", and --export-plan without a window)
// and the window (F12), written as numbered files into the data directory.
//
// [SECTION] Numbered files
// [SECTION] Keys: plan and screenshot
// [SECTION] --export-plan
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "io/data_file.h"
#include "io/model_file.h"
#include "io/safe_file.h"
#include "plan/export.h"
#include "platform/bmp.h"
#include "platform/capabilities.h"
#include "platform/headless_platform.h"
#include "sim/train_motion.h"
#include "world/editing.h"

namespace velmora {

// [SECTION] Numbered files

std::string FreePictureName(const std::string& dir, const std::string& prefix, const char* alsoFree) {
  for (int n = 1; n <= 999; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03d.png", prefix.c_str(), n);
    // A dangling link or an unreadable entry counts as taken: never write through it.
    auto free = [&](const std::string& file) {
      std::error_code ec;
      return std::filesystem::symlink_status(dir + file, ec).type() == std::filesystem::file_type::not_found;
    };
    if (free(name) && (!alsoFree || free(std::string(name, std::strlen(name) - 4) + alsoFree))) return name;
  }
  return {};
}

namespace {

// The plan's options from the command line; the layout is named after its data directory.
PlanOptions PlanOptionsFor(const Options& opt, const std::string& dataDir) {
  PlanOptions p;
  p.Width = opt.PlanWidth;
  p.Paper = opt.Paper;
  p.Orientation = opt.PlanOrientation;
  p.Ratio = opt.PlanRatio;
  p.Layers = opt.PlanLayers;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(dataDir, ec).lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();
  p.Title = dir.filename().string();
  if (p.Title.empty()) p.Title = "Velmora layout";
  return p;
}

}  // namespace

// [SECTION] Keys

std::string FullPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
  return ec ? path : full.string();
}

namespace {

constexpr double kPictureStatusSeconds = 4.0;  // program time a picture's path stays shown

// A picture's confirmation, kept on the status line for kPictureStatusSeconds.
void PictureStatus(App& app, const std::string& text) {
  SetStatus(app.g, text);
  app.desktop.HeldStatus = text;
  app.desktop.HeldUntil = app.Timer() + kPictureStatusSeconds;
}

// The pictures folder, made on first use; false with the status set when it can't be.
bool MakePicturesDir(App& app) {
  std::error_code ec;
  std::filesystem::create_directories(app.desktop.PicturesDir, ec);
  if (!ec) return true;
  SetStatus(app.g, "Can't make " + FullPath(app.desktop.PicturesDir) + ": " + ec.message());
  return false;
}

}  // namespace

// The PNG and, beside it, the PDF at the default paper and ratio; the status names the PDF.
// Without cairo (the browser) the SVG plan alone.
void SavePlanKey(App& app) {
  Control& g = app.g;
  if (!MakePicturesDir(app)) return;
  const std::string& dir = app.desktop.PicturesDir;
  const char* paperExt = kCairo ? ".pdf" : ".svg";
  const std::string name = FreePictureName(dir, "plan", paperExt);
  if (name.empty()) {
    SetStatus(g, "No free plan number");
    return;
  }
  const PlanOptions plan = PlanOptionsFor(Options{}, g.DataDir);
  const std::string pdf = dir + name.substr(0, name.size() - 4) + paperExt;
  std::string summary, error;
  if ((kCairo && !ExportPlan(app.world, g, dir + name, plan, summary, error)) ||
      !ExportPlan(app.world, g, pdf, plan, summary, error)) {
    SetStatus(g, error);
    return;
  }
  PictureStatus(app, "Plan saved: " + FullPath(pdf) + " (" + summary + ")");
}

namespace {

// The window as this pass shows it: the frames and side views drawn this pass, the main
// view from MainImage (already in place, unless something drew over the window since).
void TakeScreenshot(App& app) {
  app.desktop.Screenshot = 0;
  Image shot = app.window;
  Blit(shot, app.mainImage, app.v().PosX, app.v().PosY);
  SaveScreenshot(app, shot);
}

}  // namespace

// An earlier picture's confirmation goes at once, so the frame the screenshot is taken
// from does not show it; any other status (an error, say) stays, on screen and in the
// picture. A screenshot still waiting takes this pass's frame.
void ScreenshotKey(App& app) {
  DesktopState& d = app.desktop;
  if (d.Screenshot == 2 && app.g.Render == 1) TakeScreenshot(app);
  if (d.HeldUntil > 0 && app.g.StatusText == d.HeldStatus) app.g.StatusTime = 0;
  d.HeldUntil = 0;
  d.Screenshot = 1;
}

void SaveScreenshot(App& app, const Image& shot) {
  Control& g = app.g;
  if (!MakePicturesDir(app)) return;
  const std::string name = FreePictureName(app.desktop.PicturesDir, "screenshot");
  if (name.empty()) {
    SetStatus(g, "No free screenshot number");
    return;
  }
  const std::string path = FullPath(app.desktop.PicturesDir + name);
  errno = 0;
  if (SavePng(path, shot))
    PictureStatus(app, "Screenshot saved: " + path);
  else
    SetStatus(g, "Can't save " + path + ": " + SaveFailureReason(path));
}

void PicturesStep(App& app) {
  Control& g = app.g;
  DesktopState& d = app.desktop;
  if (d.HeldUntil > 0) {
    if (g.StatusText == d.HeldStatus && app.Timer() < d.HeldUntil)
      g.StatusTime = std::max(g.StatusTime, 1);
    else
      d.HeldUntil = 0;
  }
  // F12's own pass has drawn its frame already; the next drawn frame has no status.
  if (d.Screenshot == 1) {
    d.Screenshot = 2;
  } else if (d.Screenshot == 2 && g.Render == 1) {
    TakeScreenshot(app);
  }
}

// [SECTION] --export-plan

namespace {

// Without a window: progress lines are dropped, an error (the lines since the console was
// last cleared, up to the wait for a key) goes to stderr, without the prompt for a key
// nobody will press.
class StderrUi : public Ui {
 public:
  std::string AskYesNo(const std::string&) override { return "n"; }
  std::string InputBox(const std::string&, std::string& text) override { return text; }
  void MessageWait(const std::string& text) override { Print(text); }
  void MessageShow(const std::string&) override {}
  void ConsolePrint(const std::string& line) override {
    if (line.find_first_not_of(' ') != std::string::npos && line.find("<press Enter>") == std::string::npos)
      lines_.push_back(line);
  }
  void ConsoleClear() override { lines_.clear(); }
  void WaitKey() override {
    for (const std::string& line : lines_) Print(line);
    errors_ += !lines_.empty();
    lines_.clear();
  }
  // Messages that waited for a key: each is an error (a file that can't be opened, a
  // malformed number, a model that can't be loaded).
  int Errors() const { return errors_; }

 private:
  static void Print(const std::string& text) { std::fprintf(stderr, "velmora: %s\n", text.c_str()); }
  std::vector<std::string> lines_;
  int errors_ = 0;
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

// Every message of the layout's load on stderr. False when the layout could not be read
// whole: a plan of part of it would pass for the layout.
bool SayHowTheLayoutLoaded(const App& app, int errors) {
  const LoadSummary& loaded = app.desktop.Loaded;
  if (!loaded.Opened) return errors == 0;  // no saved layout: the built-in world
  const std::string path = app.g.DataDir + "traindat.txt";
  for (const std::string& problem : loaded.Problems)
    std::fprintf(stderr, "velmora: %s: %s\n", path.c_str(), problem.c_str());
  if (loaded.ProblemsNotListed > 0)
    std::fprintf(stderr, "velmora: %s: %d further problems not listed\n", path.c_str(),
                 loaded.ProblemsNotListed);
  if (errors > 0 || loaded.Stopped) {
    std::fprintf(stderr, "velmora: the layout in %s could not be read whole: no plan written\n",
                 app.g.DataDir.c_str());
    return false;
  }
  if (loaded.Dropped > 0)
    std::fprintf(stderr, "velmora: %d record%s of %s dropped: the plan shows the rest\n", loaded.Dropped,
                 loaded.Dropped == 1 ? "" : "s", path.c_str());
  return true;
}

}  // namespace

int RunPlanExport(const Options& opt, uint64_t seed) {
  // Refused before anything is drawn, with the reason: the write itself could only say
  // that it failed.
  if (const std::string why = WhyNotReplaceable(opt.ExportPlan); !why.empty()) {
    std::fprintf(stderr, "velmora: Can't write %s: %s\n", opt.ExportPlan.c_str(), why.c_str());
    return 1;
  }
  HeadlessPlatform platform({});
  auto app = std::make_unique<App>(platform, seed);
  app->g.DataDir = opt.DataDir;
  auto ui = std::make_unique<StderrUi>();
  const StderrUi& said = *ui;
  app->ui = std::move(ui);
  // A saved layout replaces the built-in one (the ini script's maps stay). Autosaved work
  // is left for the next real start, the log for a program running on the same directory.
  if (!Startup(*app, false, false)) return 1;
  const int before = said.Errors();
  if (!LoadSavedLayout(*app) || !SayHowTheLayoutLoaded(*app, said.Errors() - before)) return 1;
  PlaceTrainsWhereTheyStand(app->world);
  std::string summary, error;
  if (!ExportPlan(app->world, app->g, opt.ExportPlan, PlanOptionsFor(opt, opt.DataDir), summary, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return 1;
  }
  std::printf("velmora: wrote %s (%s)\n", opt.ExportPlan.c_str(), summary.c_str());
  return 0;
}

}  // namespace velmora
