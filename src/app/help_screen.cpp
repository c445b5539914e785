// The help page (F1): every key binding, drawn over the main view. The text is one table,
// cut into pages of at most kHelpPageLines lines; any key shows the next page, ESC and the
// last page's key close it.
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "render/frame.h"
#include "render/text.h"

namespace velmora {

namespace {

constexpr std::string_view kRuleLine = "=";  // stands for a rule line of 65 "="
constexpr std::string_view kNewPage = "\f";  // the next line begins a page

// The whole text of the help page. Labels end in column 13, so that continuation lines
// (13 spaces) line up under the text after them.
constexpr std::string_view kHelpText[] = {
    kRuleLine,
    "Velmora V " VELMORA_VERSION,
    kRuleLine,
    "Written by the Velmora developers",
    "Copyright (C) 2026 the Velmora authors",
    "Free software: copy, change and share it freely",
    "No warranty of any kind",
    "Thanks to everyone who tested the layouts",
    "",
    kRuleLine,
    "Navigation",
    kRuleLine,
    "Move map:    Cursor keys or Left Mouse-button+move mouse",
    "Zoom:        Pg-up/down: zoom to center of the window",
    "             Mouse-wheel: zoom to mousepointer",
    "Watch train: w, camera follows active train",
    "track:       t, center to track (no zoom adjust)",
    "",
    kRuleLine,
    "Train control",
    kRuleLine,
    "Select:      Press 1..0, TAB, Shift+Tab, Click on locomotive",
    "Speed:       ,+. for active train, ;+: for all trains",
    "More speed:  k+l for active train, K+L for all trains",
    "Turnout:     u U switch turnout in front / behind train",
    "             Click on a turnout marker (green circle) to switch it",
    "Autopilot:   a   stop train in next station",
    "beam:        b,  beam train to other track",
    "Stop:        s",
    "Cancel stop: s again, while the train brakes",
    "Cars:        + - add / remove a car of the active train",
    kNewPage,
    kRuleLine,
    "Track control",
    kRuleLine,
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
    "New track:   Ins, at the mouse pointer",
    "New train:   n, on the selected track",
    "Delete:      Del, what is selected, or the whole world",
    "",
    kRuleLine,
    "Items",
    kRuleLine,
    "New item:    n with nothing selected, at the mouse pointer",
    "Select:      Click near the item's first corner",
    "Model:       + - change the model of the selected item",
    "Move:        drag the selected item's first corner",
    "Turn, size:  drag the selected item's second corner",
    "",
    kRuleLine,
    "Extras",
    kRuleLine,
    "Help:        F1 this page, F2 help panels, F3 overlay",
    "Show grid:   g (on/off)",
    "Show map:    m map bitmaps, M ground patchwork (on/off)",
    "Debug info:  d (on/off)",
    "Files:       F save, f load (adds to the world)",
    "Pictures:    p plan of the layout, F12 screenshot (also here)",
    "Window:      Alt+Enter full screen, F11 whole or fill scale",
    "Undo:        Ctrl+Z, redo: Ctrl+Y or Ctrl+Shift+Z",
    "",
    "Quit:        ESC, Alt+F4",
};

constexpr int kRuleLength = 65;
constexpr uint32_t kPageColor = 0x106010;

// The page in MainImage, drawn opaquely over the main view, and shown.
void ShowPage(App& app, const std::vector<std::string>& page) {
  const View& v = app.v();
  LiftMainView(app);
  FillBox(app.mainImage, 0, 0, v.SizeX - 1, v.SizeY - 1, kPageColor);
  for (size_t i = 0; i < page.size(); ++i)
    DrawText6(app.mainImage, page[i], 0, 8.0 * static_cast<double>(i), 0xFFFFFF);
  Blit(app.window, app.mainImage, v.PosX, v.PosY);
  app.platform.Present(app.window);
}

}  // namespace

std::vector<std::vector<std::string>> HelpPages() {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string_view line : kHelpText) {
    if (line == kNewPage)
      pages.emplace_back();
    else
      pages.back().emplace_back(line == kRuleLine ? std::string(kRuleLength, '=') : std::string(line));
  }
  const size_t count = pages.size();
  for (size_t p = 0; p < count; ++p) {
    if (pages[p].size() < kHelpPageLines - 1) pages[p].resize(kHelpPageLines - 1);
    pages[p].push_back("Page " + std::to_string(p + 1) + " of " + std::to_string(count) +
                       (p + 1 < count ? " - any key: next page, ESC: close" : " - any key: close"));
  }
  return pages;
}

void ShowHelpScreen(App& app) {
  const std::vector<std::vector<std::string>> pages = HelpPages();
  size_t shown = 0;
  ShowPage(app, pages[shown]);
  // Any key turns the page; ESC or the last page's key closes it; the key is dropped.
  WaitForKey(app, 10, [&](const std::string& key) {
    if (key == kKeyF12) {
      SaveScreenshot(app, app.window);  // the page covers the main view and its status
      return false;
    }
    if (key.empty()) return false;
    if (key == kKeyEsc || ++shown == pages.size()) return true;
    ShowPage(app, pages[shown]);
    return false;
  });
}

}  // namespace velmora
