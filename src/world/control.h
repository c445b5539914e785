// The global control record `g` and the view record `v`.
//
// Both are plain values owned by the application (app/app.h) and handed by reference
// to the operations that read or write them, so a test builds its own.
//
// [SECTION] View: one record per view (main view, overview, train view, close-up)
// [SECTION] GroundPatch: one square of the generated ground patchwork
// [SECTION] Control: loop/timing, input, selection and display settings
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/world.h"

namespace velmora {

struct View {
  int32_t SizeX = 0, SizeY = 0;      // image size in pixels (square)
  int32_t PosX = 0, PosY = 0;        // window position of the image
  int32_t MarginX = 0, MarginY = 0;  // round(-size / 10): -48 main view, -16 small views
  int32_t Scale = 1500;              // world units per pixel, always > 0
  int32_t Cam = 0;                   // watched train, 0 none; cleared by FollowCam when gone
  int32_t LastX = 0, LastY = 0;      // view centre when watching began (glide start)
  int32_t CamFade = 0;               // glide countdown 10..0
  int32_t MapActive = 0;             // ground patchwork on (-1) / off (0)
  int32_t LandMapActive = 0;         // map bitmaps on / off
  int32_t Debug = 0;                 // debug overlay on / off
  int32_t GridOn = 0;                // grid on / off
  int32_t OffX = 0, OffY = 0;        // pixel position of the world origin: sx = OffX + wx / Scale
};

struct GroundPatch {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  uint32_t Color = 0;
};

// The regular layout BuildGround gives g.Ground: Cols columns of Rows squares of Size
// world units, the first at (X0, Y0), appended column by column. Lets a view draw only
// the patches in its range. Cols = 0 (or a patch count that does not match) means no
// known layout: every patch is tested. Whoever changes Ground otherwise resets it.
struct GroundGrid {
  int32_t X0 = 0, Y0 = 0, Size = 0;
  int32_t Cols = 0, Rows = 0;
};

struct Control {
  // --- loop and timing (set by the main loop only) ---
  int32_t FrameNo = 0;       // pass counter 0..199
  int32_t Render = 0;        // 1 when this pass renders
  int32_t Skip = 0;          // frame-skip level
  double Fps = 55.0;         // passes/s of the last completed 2 s window
  double FpsNow = 0;         // passes/s of the running window
  double WinStart = 0;       // timer at the start of the running window
  double WinPasses = 0;      // passes completed in the running window
  double PassTime = 0;       // duration of the last pass, seconds
  double PassEnd = 0;        // timer at the end of the previous pass
  double AvTm = 0;           // smoothed pass duration, seconds
  double AMax = 0;           // smoothed peak of AvTm, seconds
  int32_t Slow = 0;          // 1 when Fps < 30 was seen in this window
  std::string DataDir = "./data/";   // always ends with '/'
  std::vector<GroundPatch> Ground;   // ground patchwork, built at start-up
  GroundGrid GroundLayout;           // set with Ground by BuildGround

  // --- input (set by the mouse and key steps) ---
  std::string Cmd;           // "(e)" / "(i)" prefix + the key of this pass
  int32_t MouseX = 0, MouseY = 0, Wheel = 0, Buttons = 0;
  int32_t PrevMouseX = 0, PrevMouseY = 0, PrevWheel = 0, PrevButtons = 0;
  int32_t HoldFrames = 0;    // consecutive earlier passes with a button down
  int32_t MouseView = 0;     // 0 none, 1 main, 2 overview, 3 train view, 4 close-up
  int32_t DragMode = 0;      // 0 undecided, 1 whole item, 2 point B
  std::string ScratchText;   // edited under "LoopEdit test:"

  // --- selection (cleared by the delete operations) ---
  int32_t Ctrl = 0;          // controlled train
  int32_t SelTrack = 0;      // selected track
  int32_t EditTrack = 0;     // track open in the editor (slot checked before use)
  int32_t SelItem = 0;       // selected item
  TrackSegment* CurSeg = nullptr;   // editor cursor
  TrackSegment* MarkSeg = nullptr;  // first end of a new turnout
  int32_t BeamTrack = 0;     // last track a train was beamed to
  std::string SegLetters = "flrLRsec";

  // --- display settings ---
  int32_t HelpMan = 1;       // help panels: 0 off, 1 with background, 2 text only (F2)
  int32_t OhdFps = 0;        // overlay lines: 0 off, 1 with band, 2 text only (F3)
  std::string StatusText;    // status message (SetStatus)
  int32_t StatusTime = 0;    // rendered main-view frames it stays visible
  int32_t ZoomMin = 10;      // zoom limits, world units per pixel (ini "zoomlimit")
  int32_t ZoomMax = 100000;
  uint32_t GroundColor = 0x106010;  // ini "groundcolor"
  int32_t BitmapTime = 20;   // map layer budget per view, ms (ini "bitmaptime")
};

}  // namespace velmora
