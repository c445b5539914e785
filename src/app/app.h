// The application: the state a run owns, start-up, the main loop and its timing.
//
// [SECTION] Console: text lines printed in the window during start-up and file loads
// [SECTION] LineEditor: the in-view line editor state
// [SECTION] App: everything main() builds
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/undo.h"
#include "io/data_file.h"
#include "io/safe_file.h"
#include "platform/image.h"
#include "platform/layout_lock.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "render/frame.h"
#include "world/control.h"
#include "world/log.h"
#include "world/ui.h"
#include "world/world.h"

namespace velmora {

// The window's text console: lines of the 8 x 16 font from the top of the window.
// Scrolling is drawn and shown at most 30 times a second (ConsoleShow), so a long script
// prints its lines at the cost of keeping their text.
struct Console {
  uint32_t Fg = 0xEEEEEE;
  uint32_t Bg = 0x204020;
  int Row = 0;                     // next line to print
  std::vector<std::string> Lines;  // text of rows 0 .. Row - 1
  bool Scrolled = false;           // rows moved up since the window was last drawn
  double ShownAt = 0;              // steady-clock seconds of the last ConsoleShow
};

// The line editor's state (one edit at a time). Set by BeginLineInput.
struct LineEditor {
  std::string InputPrompt;
  int32_t InputX = 0, InputY = 0;
  int32_t InputMax = 20;
  uint32_t InputFg = 0, InputBg = 0;
  int32_t InputCursor = 1;      // 1 .. length + 1
  bool InputDone = false;
  int InputTrack = 0;           // track whose Name is edited; 0: g.ScratchText
  std::string InputOldName;     // that track's Name when the edit began
};

// The program on the desktop (app/desktop.cpp, app/pictures.cpp).
struct DesktopState {
  bool OpenLayout = false;      // start-up loads the data directory's saved layout
  LoadSummary Loaded;           // what that load read (set by LoadSavedLayout)
  // The opened layout's file lost records on the way in (a stopped load, dropped records):
  // F asks before saving over it. Set by LoadSavedLayout, cleared once the file is written.
  bool PartlyRead = false;
  std::string OpenError;        // why the saved layout can't be read; the program ends
  std::string PicturesDir;      // where "p" and F12 write; set by RunProgram, ends with '/'
  std::string HeldStatus;       // a picture's status text, kept on screen until HeldUntil
  double HeldUntil = 0;         // program seconds (app.Timer)
  int Screenshot = 0;           // F12: 1 pressed, 2 waiting for a frame without the status
  std::string Title;            // the window title last set
  bool TitleUnsaved = false;    // the unsaved mark in Title
  // Set by the window backend's callbacks (a settings file that can't be written),
  // shown on the status line by DesktopStep and emptied.
  std::shared_ptr<std::string> Notice = std::make_shared<std::string>();
};

struct App {
  explicit App(Platform& p, uint64_t seed) : platform(p), rng(seed) {}

  Platform& platform;
  Random rng;
  World world;
  Control g;
  Views views;                       // views.main is the current view `v` between frames
  Image window{kWindowWidth, kWindowHeight, 0};
  // MainImage, the main view's picture: from the frame of a rendered pass on, a view of the
  // main view's rectangle of the window, so the frame is drawn there and not copied; else
  // (and once something else draws on the window during the pass: LiftMainView) a view of
  // mainStore. The small views are drawn straight into the window.
  Image mainStore{478, 478};
  Image mainImage = SubImage(mainStore, 0, 0, mainStore.Width, mainStore.Height);
  bool mainInWindow = false;
  FrameCache frameCache;             // kept by RenderFrame from one frame to the next
  Log log;
  Console console;
  LineEditor line;
  std::unique_ptr<Ui> ui;            // the window's dialogs (app/dialogs.cpp)
  UndoHistory undo;                  // layout changes (app/undo.cpp)
  Autosave autosave;                 // unsaved work on disk (app/autosave.cpp)
  bool closing = false;              // the program ends after this pass: close, SIGTERM, SIGHUP (EndRequested)
  DesktopState desktop;
  LayoutLock lock;                   // the data directory, taken at start-up (ClaimDataDir)
  KnownFiles known;                  // the layout and autosave files as this copy last saw them

  View& v() { return views.main; }
  double Timer() { return platform.Timer(); }
};

// Parses the command line, runs start-up and the main loop; returns the exit status.
int RunProgram(int argc, char** argv);
// Start-up up to the main loop: the data directory's lock, log, ini script, ground,
// built-in world and, when `offerRecovery`, the question about unsaved work. False when
// the ini script failed or the layout to open can't be read, and the program must end;
// app.closing set when the user chose not to open a layout another copy holds.
// Without `writeLog` the data directory's log and lock are left alone and nothing is logged.
bool Startup(App& app, bool offerRecovery = true, bool writeLog = true);

// Takes the data directory's lock. When another copy holds it, says so and asks whether
// to open the layout here too; false when the answer is no (the program ends).
bool ClaimDataDir(App& app);
// The data directory's layout and autosave files as they are now: the ones this copy
// knows, which it replaces unasked.
void SeeDataDirFiles(App& app);
// Before a save replaces traindat.txt and trainmod.txt: asks when another program
// changed one of them since this copy read or wrote it. True: go on.
bool ConfirmLayoutSave(App& app);

// True once SIGTERM or SIGHUP arrived: the program ends as if its window were closed.
bool EndSignalled();
// From now on SIGTERM and SIGHUP set EndSignalled.
void CatchEndSignals();

struct Options;
// Start-up, the main loop and the exit autosave on `platform`, with the end signals
// caught; the exit status. `notice` is where the window's own callbacks leave a message
// for the status line (a settings file that could not be written).
int RunApp(Platform& platform, const Options& opt, std::shared_ptr<std::string> notice = nullptr);

// Called before anything but the frame draws on the window during a pass (a box, the
// console, the help page): a main view drawn into the window this pass moves into
// mainStore first, and the pass copies it back before presenting, as it was before
// anything drew over it. Nothing to do when the main view is not in the window.
void LiftMainView(App& app);

// [SECTION] Console (app/console.cpp)
void ConsoleClear(App& app);
void ConsolePrint(App& app, const std::string& line);
void ConsoleColors(App& app, uint32_t fg, uint32_t bg);
// Draws what scrolling left undrawn and presents the window.
void ConsoleShow(App& app);
// Waits for any key (modal read); the key is dropped.
void WaitAnyKey(App& app);
// The one modal wait of the program: boxes, dialogs, key waits and the help page all
// read their keys here and nowhere else. Each round sleeps `pauseMs`, reads one key
// ("" when none) and hands it to `take`; the first key `take` accepts is the answer.
// The end of the program ends every wait: the window's close code, SIGTERM or SIGHUP set
// app.closing, and from then on this wait and every later one answer ESC at once, without
// a read and without asking `take`. Callers treat ESC as "no" or "cancel", the nested
// code they sit in finishes, and the main loop ends the program after the pass with the
// exit autosave, as it does for a close in a normal pass.
std::string WaitForKey(App& app, int pauseMs, const std::function<bool(const std::string&)>& take);
// Whether the program is to end (app.closing, or a signal that sets it): asked by the
// main loop after each pass and by every wait.
bool EndRequested(App& app);

// [SECTION] Input (app/input.cpp): the mouse step and the key step of every pass.
void MouseStep(App& app);
void KeyStep(App& app);
// Hides the pointer while a drag is in progress (g.HoldFrames > g.Fps / 4), shows it
// otherwise; called after each rendered frame.
void UpdatePointer(App& app);

// [SECTION] Dialogs (app/dialogs.cpp)
std::unique_ptr<Ui> MakeWindowUi(App& app);
// `track` 0 edits g.ScratchText, else the Name of that track.
void BeginLineInput(App& app, const std::string& prompt, int track, int x, int y, int maxLen,
                    uint32_t fg, uint32_t bg);
void LineInputStep(App& app);
// The track whose name the line editor is taking; null when no rename is in progress.
Track* TrackBeingRenamed(App& app);
// Ends the line input; a track being renamed gets back the name it had before.
void CancelRename(App& app);

// [SECTION] Help screen (app/help_screen.cpp)
// Lines of a help page, the last one saying which page it is: 8 pixels each, 400 in all.
inline constexpr size_t kHelpPageLines = 50;
// The text of the help pages, line by line, as ShowHelpScreen draws them.
std::vector<std::vector<std::string>> HelpPages();
// F1: the first help page; any key shows the next, ESC or the last page's key closes it.
void ShowHelpScreen(App& app);

// [SECTION] Desktop (app/desktop.cpp)
// One part of a layout: a file of the data directory by name, or its text already read
// (a recovered autosave, checked before). No name and no text: the part is left out.
struct LayoutPart {
  std::string Name;
  const std::string* Text = nullptr;
  bool Optional = false;  // a file that is not there at all is passed over without a word
};
// Every way a layout is opened (the load key, a layout named at start, the recovery of an
// autosave, --export-plan) adds it to the world here: the models first, as the model file
// adds them (a block with a model's name replaces that drawing, others are added; nothing
// removes a model), then the records of the data file, which find their models by name.
// A layout added to a world without tracks and bringing no view is shown whole.
LoadSummary AddLayout(World& w, const Log& log, Control& g, View& v, Ui& ui, const LayoutPart& models,
                      const LayoutPart& data);
// With a traindat.txt in the data directory: the world emptied, then the layout added
// (its trainmod.txt when there is one). Nothing without one. False, said on the console
// and in the log and kept in desktop.OpenError, when the file is there but can't be read:
// the program must not go on as if it were that layout.
bool LoadSavedLayout(App& app);
// The main view centred on the whole layout at the scale that shows it inside the view's
// margins, within the zoom limits. Nothing for an empty world.
void ShowWholeLayout(View& v, const World& w, const Control& g);
// Whether anything (a dangling link too) is at path.
bool PathExists(const std::string& path);
// Why path can't be read as a regular file (the system's reason, or what is there
// instead); "" when it can.
std::string WhyUnreadable(const std::string& path);
// Why a save may not replace path (the same reasons, or a read-only file); "" when it
// may, or when nothing is there yet.
std::string WhyNotReplaceable(const std::string& path);
// Once per pass: a picture's status kept on screen, a screenshot waiting for its frame,
// the window title ("*" while changes are unsaved, the layout's name).
void DesktopStep(App& app);
// "name - Velmora": name is the data directory's last part.
std::string WindowTitle(const std::string& dataDir, bool unsaved);

// [SECTION] Pictures (app/pictures.cpp)
struct Options;
// A file as messages name it: its absolute path (path itself when that can't be had).
std::string FullPath(const std::string& path);
// "prefix-NNN.png" with the lowest NNN (001..999) free in dir (and "prefix-NNN" + alsoFree
// when given); "" when all are taken.
std::string FreePictureName(const std::string& dir, const std::string& prefix, const char* alsoFree = nullptr);
// "p": the plan as plan-NNN.png and plan-NNN.pdf, the PDF's full path on the status line;
// F12: the window as screenshot-NNN.png, taken from the next frame, drawn without the
// status; the path on the status line for 4 s.
void SavePlanKey(App& app);
void ScreenshotKey(App& app);
// `shot` (the window as shown) as the next screenshot-NNN.png.
void SaveScreenshot(App& app, const Image& shot);
// Keeps a picture's status on screen and takes a waiting screenshot; called by DesktopStep.
void PicturesStep(App& app);
// --export-plan: start-up without a window, the saved layout if there is one, the file.
int RunPlanExport(const Options& opt, uint64_t seed);

}  // namespace velmora
