// Start-up, the main loop and the end of the program.
//
// [SECTION] Start-up: window text lines, log, ini script, built-in world
// [SECTION] One pass of the main loop
// [SECTION] RunProgram: command line, backend, exit status
#include "app/app.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/timing.h"
#include "io/ini_script.h"
#include "models/builders.h"
#include "platform/files.h"
#include "platform/headless_platform.h"
#include "platform/recorder.h"
#include "render/frame.h"
#include "render/text.h"
#include "sim/train_motion.h"
#include "world/builtin_world.h"
#include "world/numeric.h"
#include "world/view.h"

namespace velmora {

// [SECTION] Start-up

namespace {

std::string OtherCopy(const App& app) {
  const long pid = app.lock.OtherPid();
  return pid > 0 ? "process " + std::to_string(pid) : "process unknown";
}

std::vector<std::string> LayoutFiles(const App& app) {
  return {app.g.DataDir + "traindat.txt", app.g.DataDir + "trainmod.txt"};
}

}  // namespace

bool ClaimDataDir(App& app) {
  if (app.lock.Take(app.g.DataDir) != LayoutLock::State::Elsewhere) return true;
  const std::string other = OtherCopy(app);
  if (!app.ui) app.ui = MakeWindowUi(app);
  ConsolePrint(app, "This layout is open in another copy (" + other + ").");
  ConsoleShow(app);
  const std::string answer = app.ui->AskYesNo("This layout is open in another copy of Velmora (" + other +
                                              "). Open it here too?");
  return answer == "y";
}

void SeeDataDirFiles(App& app) {
  for (const std::string& path : LayoutFiles(app)) app.known.Seen(path);
  for (const char* name : {kAutosaveData, kAutosaveModels, kAutosaveManifest}) app.known.Seen(app.g.DataDir + name);
}

bool ConfirmLayoutSave(App& app) {
  if (!app.ui) return true;
  return ConfirmReplace(app.known, *app.ui, LayoutFiles(app));
}

bool Startup(App& app, bool offerRecovery, bool writeLog) {
  Font6Mask(0, 0);  // fills the small-font table
  app.g.SegLetters = "flrLRsec";
  app.g.BitmapTime = 20;
  app.views.main = MainViewInit();
  app.views.overview = OverviewInit();
  app.views.train = TrainViewInit();
  app.g.FrameNo = 0;
  app.platform.Present(app.window);
  ConsoleColors(app, 0xEEEEEE, 0x204020);
  ConsoleClear(app);

  // A copy that is not to open the layout here ends before it writes anything.
  if (writeLog && !ClaimDataDir(app)) {
    app.closing = true;
    return true;
  }
  app.log = writeLog ? Log(app.g.DataDir + "trainlog.txt") : Log();
  if (!app.log.Create()) {
    ConsolePrint(app, "Error, can't create logfile " + app.log.Path());
    WaitAnyKey(app);
    app.log = Log();  // run on without a log
  }
  if (app.lock.Status() == LayoutLock::State::Elsewhere) {
    const std::string other = OtherCopy(app);
    app.log.Line("Layout open in another copy (" + other + "): opened here too");
    SetStatus(app.g, "Layout open in another copy (" + other + ")");
  }

  ConsolePrint(app, "");
  ConsolePrint(app, "Processing ini-file");
  ConsolePrint(app, "");
  if (RunIniScript(app.world, app.g, app.v(), *app.ui) == IniResult::Fatal) return false;
  ConsoleShow(app);
  app.platform.Sleep(1000);
  ConsoleClear(app);

  ConsolePrint(app, "<<< 1 >>>");
  BuildGround(app.g, app.rng);

  ConsolePrint(app, "<<< 2 >>>");
  BuildBuiltinTracks(app.world, app.log);
  PlaceBuiltinTurnouts(app.world, app.log);

  ConsolePrint(app, "<<< 3 >>>");
  if (const Track* t = app.world.Tracks[5].get()) {
    CentreOn(app.v(), RoundHalfEven((static_cast<double>(t->MinX) + t->MaxX) / 2),
             RoundHalfEven((static_cast<double>(t->MinY) + t->MaxY) / 2));
  }
  PlaceBuiltinTrains(app.world, app.log, app.rng);

  ConsolePrint(app, "<<< 4 >>>");
  CreateBuiltinModels(app.world, app.rng);

  ConsolePrint(app, "<<< 5 >>>");
  PlaceBuiltinItems(app.world, app.log);
  app.g.Ctrl = 0;
  // An opened layout's or a restored view brings its own Ctrl.
  if (app.desktop.OpenLayout && !LoadSavedLayout(app)) return false;
  // The question stands alone: no progress lines, no boxes left by the layout's load.
  if (offerRecovery && IsRegularFile(app.g.DataDir + kAutosaveData)) {
    ConsoleClear(app);
    OfferRecovery(app);
  }
  SeeDataDirFiles(app);

  app.g.WinStart = app.Timer();
  app.g.PassEnd = kNoPassEnded;
  app.g.WinPasses = 0;
  app.g.Fps = 55.0;
  app.autosave.LastTime = app.Timer();

  ConsolePrint(app, "<<< 6 >>>");
  ConsoleColors(app, 0x000080, 0xA0A0A0);
  ConsoleClear(app);
  return true;
}

namespace {

// Set by SIGTERM and SIGHUP (the terminal went away): the program ends as if the window
// were closed, so unsaved work is autosaved. The one mutable global: a signal handler can
// reach nothing else.
volatile std::sig_atomic_t endSignalled = 0;

extern "C" void OnEndSignal(int) { endSignalled = 1; }

}  // namespace

bool EndSignalled() { return endSignalled != 0; }

void CatchEndSignals() {
  std::signal(SIGTERM, OnEndSignal);
  std::signal(SIGHUP, OnEndSignal);
}

namespace {

// Where MainImage is drawn: the main view's rectangle of the window, or mainStore.
void MainImageInWindow(App& app, bool inWindow) {
  const int32_t w = app.mainStore.Width, h = app.mainStore.Height;
  app.mainImage = inWindow ? SubImage(app.window, app.v().PosX, app.v().PosY, w, h)
                           : SubImage(app.mainStore, 0, 0, w, h);
  app.mainInWindow = inWindow;
}

}  // namespace

void LiftMainView(App& app) {
  if (!app.mainInWindow) return;
  Blit(app.mainStore, app.mainImage, 0, 0);
  MainImageInWindow(app, false);
}

namespace {

// [SECTION] One pass of the main loop

// Runs one pass; false when the command string ends with ESC (the program ends).
bool Pass(App& app) {
  Control& g = app.g;
  app.platform.BeginPass();
  StepAllTrains(app.world);
  g.FrameNo = (g.FrameNo + 1) % 200;
  g.Render = DecideRender(g);
  if (g.Render == 1) {
    MainImageInWindow(app, true);  // the main view goes straight into its place
    RenderFrame(app.window, app.mainImage, app.world, g, app.views, [&app] { return app.Timer(); },
                app.frameCache);
    UpdatePointer(app);
  }
  MouseStep(app);
  KeyStep(app);
  LineInputStep(app);
  AutosaveTick(app);
  DesktopStep(app);
  if (g.Render == 1) {
    // A main view lifted out of the window goes back; one still there is in place.
    if (!app.mainInWindow) Blit(app.window, app.mainImage, app.v().PosX, app.v().PosY);
    app.platform.Present(app.window);
  }
  // Until the next rendered pass, what is drawn into MainImage stays off the window.
  MainImageInWindow(app, false);
  UpdateTiming(g, [&app] { return app.Timer(); });
  app.platform.Sleep(PauseMs(g.Skip));
  if (g.Cmd.ends_with(kKeyClose) || EndRequested(app)) g.Cmd = kKeyEsc;
  return g.Cmd.empty() || g.Cmd.back() != kKeyEsc[0];
}

uint64_t SeedOf(const Options& opt) {
  return opt.HasSeed ? opt.Seed
                     : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

int RunApp(Platform& platform, const Options& opt, std::shared_ptr<std::string> notice) {
  auto app = std::make_unique<App>(platform, SeedOf(opt));
  if (notice) app->desktop.Notice = std::move(notice);
  app->g.DataDir = opt.DataDir;
  app->desktop.OpenLayout = opt.OpenLayout;
  app->desktop.PicturesDir = PicturesDir(opt.DataDir);
  app->ui = MakeWindowUi(*app);
  CatchEndSignals();
  if (!Startup(*app)) {
    if (!app->desktop.OpenError.empty()) std::fprintf(stderr, "velmora: %s\n", app->desktop.OpenError.c_str());
    return 1;
  }
  platform.WhenHidden([a = app.get()] { AutosaveNow(*a); });
  // An end asked for during start-up (a wait answered it) ends the program before the
  // first pass, so no key queued meanwhile acts on the world.
  while (!EndRequested(*app) && Pass(*app)) {
  }
  AutosaveOnExit(*app);
  return 0;
}

namespace {

std::unique_ptr<Platform> MakeHeadless(const Options& opt, std::string& error) {
  auto platform = std::make_unique<HeadlessPlatform>(std::vector<ScriptCommand>{});
  if (opt.Script.empty()) return platform;
  std::unique_ptr<ScriptFile> script = ScriptFile::Open(opt.Script, error);
  if (!script) return nullptr;
  platform->RunScriptFile(std::move(script));
  return platform;
}

}  // namespace

// [SECTION] RunProgram

int RunProgram(int argc, char** argv) {
  Options opt;
  std::string error;
  if (!ParseOptions(argc, argv, opt, error)) {
    std::fprintf(stderr, "velmora: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (opt.Help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (!opt.HasDataDir) opt.DataDir = DefaultDataDir();
  if (!opt.ExportPlan.empty()) return RunPlanExport(opt, SeedOf(opt));
  auto notice = std::make_shared<std::string>();  // what the window's callbacks have to say
  std::unique_ptr<Platform> platform =
      opt.Headless ? MakeHeadless(opt, error) : OpenWindow(opt.Scale, error, notice);
  if (!platform) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return 2;
  }
  if (!opt.Record.empty()) {
    platform = MakeRecordingPlatform(std::move(platform), opt.Record);
    if (!platform) return 2;
  }
  int status = RunApp(*platform, opt, notice);
  if (auto* headless = dynamic_cast<HeadlessPlatform*>(platform.get()); headless && headless->Failed())
    return 1;
  return status;
}

}  // namespace velmora
