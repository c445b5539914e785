// The help page (F1): every key binding, drawn over the main view until a key is pressed.
#include <array>
#include <string>

#include "app/app.h"
#include "render/frame.h"
#include "render/text.h"

namespace velmora {

namespace {

const std::string kRule(65, '=');

// 58 lines, drawn 8 pixels apart: the page is 464 pixels high, within the 478 of the view.
const std::array<std::string, 58> kHelpPage = {
    kRule,
    "Velmora V 0.34",
    kRule,
    "Written by the Velmora developers",
    "Copyright (C) 2026 the Velmora authors",
    "Free software: copy, change and share it freely",
    "No warranty of any kind",
    "Thanks to everyone who tested the layouts",
    "",
    kRule,
    "Navigation",
    kRule,
    "Move map:    Cursor keys or Left Mouse-button+move mouse",
    "Zoom:        Pg-up/down: zoom to center of the window",
    "             Mouse-wheel: zoom to mousepointer",
    "Watch train: w, camera follows active train",
    "track:       t, center to track (no zoom adjust)",
    "",
    kRule,
    "Train control",
    kRule,
    "Select:      Press 1..0, TAB, Shift+Tab, Click on locomotive",
    "Speed:       ,+. for active train, ;+: for all trains",
    "More speed:  k+l for active train, K+L for all trains",
    "Turnout:     u U switch turnout in front / behind train",
    "Autopilot:   a   stop train in next station",
    "beam:        b,  beam train to other track",
    "Stop:        s",
    "Cancel stop: Space",
    "",
    kRule,
    "Track control",
    kRule,
    "Select:      Click on track root (a circle)",
    "Move:        First select a track, then hold mousbutton and move",
    "             Use cursor keys to move the map while dragging a track",
    "             Use Pg-up/down to zoom while dragging a track",
    "Rotate:      <, >",
    "Edit:        e",
    "             in the editor: u turnout, + - cursor, f s l r L R E",
    "             segment, Ins Del segment, 0..9 d digit, Space mark,",
    "             i signals, o c open/close the track, e leave",
    "Input Name:  i",
    "New/Delete:  n train or item, Ins track, Del selected or all",
    "",
    kRule,
    "Extras",
    kRule,
    "Help:        F1 this page, F2 help panels, F3 overlay",
    "Show grid:   g (on/off)",
    "Show map:    m land map, M map bitmaps (on/off)",
    "Debug info:  d (on/off)",
    "Files:       F save, f load (adds to the world)",
    "Pictures:    p plan of the layout, F12 screenshot (also here)",
    "Window:      Alt+Enter full screen, F11 whole or fill scale",
    "",
    "Quit:        ESC, Alt+F4",
    "Undo:        Ctrl+Z, redo: Ctrl+Y or Ctrl+Shift+Z",
};

// The page in MainImage, blended over the window as it is, and shown.
void ShowPage(App& app) {
  const View& v = app.v();
  LiftMainView(app);
  FillBox(app.mainImage, 0, 0, v.SizeX - 1, v.SizeY - 1, 0x106010);
  for (size_t i = 0; i < kHelpPage.size(); ++i)
    DrawText6(app.mainImage, kHelpPage[i], 0, 8.0 * static_cast<double>(i), 0xFFFFFF);
  BlitAlpha(app.window, app.mainImage, 0, 0, 200);
  app.platform.Present(app.window);
}

// F12 on the page: the window as shown. When the last frame still carries an earlier
// picture's status, the frame is drawn again without it first.
void ScreenshotOfPage(App& app) {
  if (app.desktop.HeldUntil > 0) {
    app.desktop.HeldUntil = 0;
    app.g.StatusTime = 0;
    RenderFrame(app.window, app.mainImage, app.world, app.g, app.views,
                [&app] { return app.Timer(); }, app.frameCache);
    Blit(app.window, app.mainImage, app.v().PosX, app.v().PosY);
    ShowPage(app);
  }
  SaveScreenshot(app, app.window);
}

}  // namespace

void ShowHelpScreen(App& app) {
  ShowPage(app);
  // Any other key closes the page, ESC included; the key is dropped.
  WaitForKey(app, 10, [&app](const std::string& key) {
    if (key == kKeyF12) ScreenshotOfPage(app);
    return !key.empty() && key != kKeyF12;
  });
}

}  // namespace velmora
