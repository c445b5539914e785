/*
 * Checks the number formats, panels, status messages and debug text drawn over a view. Most of the
 * drawing tests set a selection, a train state or a view setting, let one draw function paint an
 * image, then build a second image with plain calls such as DrawPanel and DrawText6 and the
 * expected words. Diff names the first pixel where the two disagree. HudFixture supplies a small
 * world with its train, track and item in fixed slots, and the numbers in the expected text come
 * from there. Both images use the same drawing primitives, so DrawPanelTest checks the panel's own
 * geometry against fixed pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "render/frame.h"
#include "render/hud.h"
#include "render/text.h"
#include "render_fixture.h"
#include "world/log.h"
#include "world/view.h"

namespace velmora {
namespace {

using test::CountColor;
using test::kBackground;

// The help, editor, overlay and status functions take no colour argument and must pick this one
// themselves. A change of their panel colour has to be repeated here.
constexpr uint32_t kPanel = 0x104020;
const char* const kRule = "-------------------------";

// DrawPanel ends a line at each bar and drops what follows the last one, so the last line needs
// its bar too: "a" and "b" become "a|b|".
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "|";
  return out;
}

// First differing pixel, or "" when the images are equal.
std::string Diff(const Image& a, const Image& b) {
  // The bounds come from a alone, so b must be at least as large. Rows are scanned from the top,
  // so the result is the leftmost difference in the topmost differing row.
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (GetPixel(a, x, y) != GetPixel(b, x, y)) return std::to_string(x) + "," + std::to_string(y);
  return "";
}

// n is the number of places before the point and m the number after it. A minus sign uses up one
// of the n places: with n = 3, 999.8 fits but -100 does not, and -1.4 becomes "-01.40". What does
// not fit, and NaN, gives "#OE#". With m = 0 the point still stays, as in "07.".
TEST(FormatFixedTest, Cases) {
  struct Case {
    double x;
    int n, m;
    const char* text;
  } cases[] = {
      {12.4, 3, 2, "012.40"},  {-1.4, 3, 2, "-01.40"}, {999.8, 3, 2, "999.80"}, {1000, 3, 2, "#OE#"},
      {-100, 3, 2, "#OE#"},    {-99.6, 3, 2, "-99.60"}, {0, 3, 2, "000.00"},    {20, 3, 2, "020.00"},
      {-0.2, 3, 2, "-00.20"},  {7.25, 2, 0, "07."},     {0.125, 1, 3, "0.125"}, {1234.5, 6, 1, "001234.5"},
      {NAN, 3, 2, "#OE#"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.x, c.n, c.m), c.text) << c.x;
}

// Large values must not switch to exponent notation, and negative zero must lose its sign, because
// this text goes straight into coordinates on the screen.
TEST(ShortNumberTest, Cases) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {{25, "25"},       {12.5, "12.5"}, {-3, "-3"},           {0.1, "0.1"}, {-0.0, "0"},
               {1000000.5, "1000000.5"}, {1000000000, "1000000000"}, {-2.25, "-2.25"}};
  for (const Case& c : cases) EXPECT_EQ(ShortNumber(c.x), c.text) << c.x;
}

// A panel is 10 pixels high per line plus 4, and ends at the bottom row of the view. Thirteen
// lines take 134 pixels, so the box covers y 344 to 477. Both x bounds, 10 and 100, belong to the
// box.
TEST(DrawPanelTest, ThirteenLinesFromTheBottom) {
  View v = test::SquareView(478, 1000);
  Image img(478, 478, kBackground);
  std::string text;
  for (int i = 0; i < 13; ++i) text += "_|";
  text += "_";  // after the last bar: not drawn
  DrawPanel(img, v, text, 10, 100, 1, kPanel);
  EXPECT_EQ(GetPixel(img, 10, 343), kBackground);
  EXPECT_EQ(GetPixel(img, 10, 344), kPanel);
  EXPECT_EQ(GetPixel(img, 100, 477), kPanel);
  EXPECT_EQ(GetPixel(img, 101, 400), kBackground);
  // "_" fills row 7 of its cell: lines at y 346, 356, ..., 466, text at x 12.
  EXPECT_EQ(GetPixel(img, 13, 346 + 7), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(img, 18, 466 + 7), 0xFFFFFFu);
  EXPECT_EQ(CountColor(img, 0xFFFFFF), 13 * 6);

  // Mode 2 draws the same text without the box behind it, so the white count stays at 13 * 6 while
  // no panel pixel appears.
  Image bare(478, 478, kBackground);
  DrawPanel(bare, v, text, 10, 100, 2, kPanel);
  EXPECT_EQ(CountColor(bare, kPanel), 0);
  EXPECT_EQ(CountColor(bare, 0xFFFFFF), 13 * 6);
}

// A world with one track, one item and one train for the panels.
struct HudFixture : ::testing::Test {
  World w;
  Control g;
  View v = MainViewInit();
  Track track;
  TrackSegment seg;
  Image img{478, 478, kBackground};
  HudText text;

  // The slots are all different (models 1 and 4, item 5, train 3), so a panel that printed the
  // wrong index would show. Symbol "s" makes a standing train read "Rail Station". The train
  // points at seg and seg at track, both owned by the fixture, so a test can change them after
  // this.
  void SetUp() override {
    CentreOn(v, 1000000000, 1000000000);
    track.Name = "Big western";
    seg.Track = &track;
    seg.Symbol = "s";
    test::PutLineModel(w, 1, "House");
    test::PutLineModel(w, 4, "Red Train");
    w.Items[5] = std::make_unique<Item>();
    w.Items[5]->Model = 1;
    w.Trains[3] = std::make_unique<Train>();
    Train& t = *w.Trains[3];
    t.Seg = &seg;
    t.Model = 4;
    t.Size = 2;
  }
  Train& train() { return *w.Trains[3]; }

  Image Reference(const std::function<void(Image&)>& draw) const {
    Image r(478, 478, kBackground);
    draw(r);
    return r;
  }
  // The label is the grid spacing and is empty while the grid is off. There are 13 lines, the
  // blank one included, which puts the top of the panel at y 344.
  std::string LeftPanel(const std::string& label) const {
    return Lines({"Velmora", kRule, "F1-F3 Display", " 0-9  Watch Train #", "  f   File Load", "  F   File Save",
                  "  g   Show Grid " + label, "  m   Show Map", "  d   Debug View", " CURS Move Camera",
                  " PAGE Up/Dn Zoom", "", " ESC  End Program"});
  }
  // The image is cleared first because one test calls this many times and text from the previous
  // state would otherwise remain. The mode is that of the expected panels and has to agree with
  // the g.HelpMan set by the caller.
  void ExpectHelp(const std::string& left, const std::string& right, int mode) {
    img = Image(478, 478, kBackground);
    DrawHelpPanels(img, w, g, v, text);
    const Image want = Reference([&](Image& r) {
      DrawPanel(r, v, left, 0, 158, mode, kPanel);
      DrawPanel(r, v, right, 320, 479, mode, kPanel);
    });
    EXPECT_EQ(Diff(img, want), "");
  }
};

TEST_F(HudFixture, RightPanelFollowsTheSelection) {
  const std::string left = LeftPanel("");
  ExpectHelp(left,
             Lines({"MOUSE ", "CLICK Select Object", "DRAG  Move Map", "WHEEL Zoom", kRule,
                    "  n   New Item @ Mousepos", " INS  New Track @ Mousep.", " DEL  Delete World"}),
             1);

  // From here the train panel is expected. "3:2" is the train's slot and its Size. Assist and stop
  // together show "(S)", assist alone "(A)", and the flags print as four hex digits: 1 | 2 |
  // 0x8000 gives 8003.
  g.Ctrl = 3;
  train().Control = CtlAssist | CtlStop | 0x8000;
  const std::string trainTail[] = {" l/.  Speed Fwd",         " k/,  Speed Rev",   " u/U  Next/Prev Turnout",
                                   " TAB  Select Next Train", "  w   Watch Train", "  t   Watch Track",
                                   " +/-  Train Length",      "  b   Beam To Next Track"};
  std::vector<std::string> lines = {"Train 3:2 Red Train", "Speed 0 Train Crashed", kRule,
                                    "  a   Assist Driver (S)", "  s   Stop - (Flags 8003)"};
  lines.insert(lines.end(), std::begin(trainTail), std::end(trainTail));
  ExpectHelp(left, Lines(lines), 1);

  // The panel shows Speed divided by 5 and rounded down: 27 gives 5, 4 gives 0 and -3 gives -1.
  // The words after the number appear only when the shown speed is 0, so 4 still reads as a
  // crashed train while -3 has nothing after its number.
  struct Case {
    int32_t speed;
    uint32_t control;
    const char* speedLine;
    const char* assist;
  } cases[] = {{0, 0, "Speed 0 Rail Station", ""},      {-3, CtlAssist, "Speed -1 ", " (A)"},
               {27, 0, "Speed 5 ", ""},                  {4, CtlCrashed, "Speed 0 Train Crashed", ""}};
  for (const Case& c : cases) {
    train().Speed = c.speed;
    train().Control = c.control;
    lines[1] = c.speedLine;
    lines[3] = std::string("  a   Assist Driver") + c.assist;
    lines[4] = "  s   Stop - (Flags " + std::string(c.control == CtlAssist ? "0001" : c.control ? "8000" : "0000") + ")";
    ExpectHelp(left, Lines(lines), 1);
  }

  // Ctrl stays at 3 here and SelItem stays at 5 below, so these steps also fix the precedence: a
  // selected track wins over a selected item, and an item over the controlled train.
  g.SelItem = 5;
  ExpectHelp(left, Lines({"Item 5 House", kRule, "MOUSE Move/Size", " +/-  Change Model", " DEL  Delete"}), 1);

  w.Tracks[2] = std::make_unique<Track>();
  w.Tracks[2]->Name = "Loop";
  g.SelTrack = 2;
  g.HelpMan = 2;
  v.GridOn = -1;
  v.Scale = 101;
  ExpectHelp(LeftPanel("(10m)"),
             Lines({"Track 2 Loop", kRule, "MOUSE Move", "  n   Place New Train", "  i   Input Track Name",
                    "  e   Track Editor", " </>  Rotate", " DEL  Delete Track"}),
             2);
}

// With any symbol but "s" this would be the branch to look at: "f" stands for a segment where the
// standing train reads "Stop On Track".
TEST_F(HudFixture, StoppedOffStationAndGridLabels) {
  g.Ctrl = 3;
  seg.Symbol = "f";
  ExpectHelp(LeftPanel(""),
             Lines({"Train 3:2 Red Train", "Speed 0 Stop On Track", kRule, "  a   Assist Driver",
                    "  s   Stop - (Flags 0000)", " l/.  Speed Fwd", " k/,  Speed Rev", " u/U  Next/Prev Turnout",
                    " TAB  Select Next Train", "  w   Watch Train", "  t   Watch Track", " +/-  Train Length",
                    "  b   Beam To Next Track"}),
             1);

  // Each step includes its upper bound: scale 100 still gives 1 m and 101 gives 10 m, 100000 gives
  // 1 km and 100001 gives 10 km.
  v.GridOn = -1;
  struct Case {
    int32_t scale;
    const char* label;
  } cases[] = {{100, "(1m)"},      {101, "(10m)"}, {1000, "(10m)"},  {1001, "(100m)"},
               {100000, "(1km)"}, {100001, "(10km)"}};
  g.Ctrl = 0;
  for (const Case& c : cases) {
    v.Scale = c.scale;
    img = Image(478, 478, kBackground);
    DrawHelpPanels(img, w, g, v, text);
    Image want2(478, 478, kBackground);
    DrawPanel(want2, v, LeftPanel(c.label), 0, 158, 1, kPanel);
    // Only the left panel's own area is compared, x 0 to 158 from y 344 down, because want2 leaves
    // out the right panel that DrawHelpPanels also paints.
    for (int y = 344; y < 478; ++y)
      for (int x = 0; x < 159; ++x) ASSERT_EQ(GetPixel(img, x, y), GetPixel(want2, x, y)) << c.scale;
  }
}

TEST_F(HudFixture, HelpPanelsOffAndEditorPanelAlways) {
  g.HelpMan = 0;
  DrawHelpPanels(img, w, g, v, text);
  EXPECT_EQ(CountColor(img, kBackground), 478 * 478);

  // The help panels are switched on again here, so it is the command "(e)" alone that keeps them
  // away. It stays set for the editor panel below, whose title prints it.
  g.HelpMan = 1;
  g.Cmd = "(e)";
  DrawHelpPanels(img, w, g, v, text);
  EXPECT_EQ(CountColor(img, kBackground), 478 * 478);

  // Editor: a crashed, standing train shows "Rail Station" here.
  g.HelpMan = 0;
  g.Ctrl = 3;
  train().Control = CtlCrashed;
  seg.Index = 4;
  // Lengths and coordinates are in millimetres and print as metres, rounded down to a tenth:
  // 1000123456 gives 1000123.4, and -1999 gives -2 rather than -1.9.
  seg.Length = 25000;
  seg.Distance = 12345;
  seg.X = 1000123456;
  seg.Y = -1999;
  seg.Angle = 128;
  seg.SigF = "stop";
  g.CurSeg = &seg;
  DrawEditorPanel(img, w, g, v, text);
  const Image want = Reference([&](Image& r) {
    DrawPanel(r, v,
              Lines({"*Train 3 Red Train", "Speed 0 Rail Station", kRule, "  s   Stop", "  a   Auto Halt",
                     " l/.  Speed Fwd", " k/,  Speed Rev", " u/U  Next/Prev Turnout", " TAB  Select Next Train",
                     "  w   Watch Train", "  t   Watch Track", " +/-  Train Length", "  b   Beam To Next Track"}),
              320, 479, 0, kPanel);
    FillBox(r, 0, 48, 172, 162, kPanel);
    DrawText6(r, "** Track editor ** [(e)]", 2, 50, 0xFFFFFF);
    DrawText6(r, " #=4 Name=s", 2, 80, 0xFFFFFF);
    DrawText6(r, " length=25 distance=12.3", 2, 90, 0xFFFFFF);
    DrawText6(r, " Turnout=0", 2, 100, 0xFFFFFF);
    DrawText6(r, " X=1000123.4", 2, 110, 0xFFFFFF);
    DrawText6(r, " Y=-2", 2, 120, 0xFFFFFF);
    DrawText6(r, " Z=0 <=128", 2, 130, 0xFFFFFF);
    DrawText6(r, " Fwd Signal=stop", 2, 140, 0xFFFFFF);
    DrawText6(r, " Rev Signal=", 2, 150, 0xFFFFFF);
  });
  EXPECT_EQ(Diff(img, want), "");
}

// The frame rates lose their fraction (55.9 gives 55) and the times go from seconds to whole
// milliseconds (0.0187 gives 18). The train's speed is 62 / 5 = 12.4, printed through the
// three-and-two-digit format as 012.40.
TEST_F(HudFixture, OverlayLines) {
  g.Fps = 55.9;
  g.FpsNow = 12.2;
  g.Skip = 1;
  g.AvTm = 0.0187;
  g.AMax = 0.0301;
  g.OhdFps = 1;
  g.Ctrl = 3;
  train().Speed = 62;
  v.Cam = 7;
  DrawOverlayLines(img, w, g, v, text);
  const WorldPoint c = ViewCentre(v);
  // Millimetres become whole metres, and a point is put before the last three digits: 1000000000
  // gives 1000000, then "1000.000". The value must have at least three digits, which the view
  // centre set in SetUp provides.
  const auto gps = [](int64_t mm) {
    const std::string s = std::to_string(static_cast<int64_t>(std::floor(mm / 1000.0)));
    return s.substr(0, s.size() - 3) + "." + s.substr(s.size() - 3);
  };
  const Image want = Reference([&](Image& r) {
    FillBox(r, 0, 0, 477, 39, kPanel);
    DrawText6(r, "FPS=55/12 Skip=1 AvTm=18 AMax=30 Scale=1/1500", 0, 0, 0xFFFFFF);
    DrawText6(r, "GPS X=" + gps(c.X) + " Y=" + gps(c.Y), 320, 0, 0xFFFFFF);
    DrawText6(r, "Train=3 Sp=012.40 Track=Big western (Watch train 7)", 0, 8, 0xFFFFFF);
  });
  EXPECT_EQ(Diff(img, want), "");
  EXPECT_EQ(gps(1000000000), "1000.000");
}

TEST_F(HudFixture, StatusMessageLastsOneHundredMainViewFrames) {
  g.HelpMan = 0;
  SetStatus(g, "Hello");
  const std::function<double()> clock = [] { return 0.0; };
  View side = OverviewInit();
  Image small(158, 158);
  // The probed pixel (32, 223) is the top left corner of the status box. The box must be there in
  // frames 1 to 100 and gone in frame 101, although the side view is rendered just as often.
  for (int frame = 1; frame <= 101; ++frame) {
    RenderView(small, w, g, side, LayerLabels, clock);  // side views do not count
    RenderView(img, w, g, v, LayerFull | LayerMarks | LayerLabels | LayerEditor, clock);
    EXPECT_EQ(GetPixel(img, 32, 239 - 16) == kPanel, frame <= 100) << frame;
  }
  EXPECT_EQ(g.StatusTime, 0);
  SetStatus(g, "Hi");
  RenderView(img, w, g, v, LayerFull, clock);
  // One line is centred at six pixels per character: (478 - 2 * 6) / 2 = 233. Help is off, so only
  // the ground and the status box are left in the picture.
  const Image want = Reference([&](Image& r) {
    FillBox(r, 0, 0, 477, 477, g.GroundColor);
    FillBox(r, 32, 223, 448, 259, kPanel);
    DrawText6(r, "Hi", 233, 239, 0xFFFFFF);
  });
  EXPECT_EQ(Diff(img, want), "");
}

// Long messages keep their start and their end: broken at a space, split inside a word,
// or cut in the middle of their longest word (a path) or of the whole, never beyond 69.
TEST(StatusLinesTest, LongMessagesKeepTheirStartAndEnd) {
  const std::string path(200, 'p');
  // These 273 characters exceed two lines of 69, and no word is longer than six characters, so
  // shortening the longest word could not make the text fit and the cut must go through the whole.
  const std::string words = [] {
    std::string t;
    for (int i = 0; i < 40; ++i) t += "word" + std::to_string(i) + " ";
    return t + "end";
  }();
  struct Case {
    std::string text;
    std::vector<std::string> lines;  // empty: checked by start, end and "..." below
    std::string start = "", end = "";
  } cases[] = {
      {"Hello", {"Hello"}},
      {"", {""}},
      {"Loaded: 11 tracks, 14 turnouts, 7 trains, 14 items - 1 record dropped, see trainlog.txt",
       {"Loaded: 11 tracks, 14 turnouts, 7 trains, 14", "items - 1 record dropped, see trainlog.txt"}},
      {"Plan saved: /home/u/Pictures/Velmora/plan-001.pdf (1:10000 on A4, 1 page)",
       {"Plan saved: /home/u/Pictures/Velmora/plan-001.pdf", "(1:10000 on A4, 1 page)"}},
      {std::string(100, 'x'), {std::string(69, 'x'), std::string(31, 'x')}},
      {"Can't save /" + path + "/screenshot-001.png: Permission denied", {}, "Can't save /pp",
       "pp/screenshot-001.png: Permission denied"},
      {words, {}, "word0 word1 ", " word39 end"},
      {std::string(300, ' '), {}, "  ", "  "},
  };
  for (const Case& c : cases) {
    // The status box spans x 32 to 448, which is 417 pixels, and 69 characters of six pixels take
    // 414. The break is not simply at the last space that fits: the "Loaded" message splits into
    // 44 and 42 characters, near its middle.
    const StatusLines lines(c.text, 69);
    ASSERT_GE(lines.Count(), 1) << c.text;
    ASSERT_LE(lines.Count(), 2) << c.text;
    std::vector<std::string> got;
    for (int i = 0; i < lines.Count(); ++i) {
      got.emplace_back(lines.Line(i));
      EXPECT_LE(got.back().size(), 69u) << c.text;
    }
    if (!c.lines.empty()) {
      EXPECT_EQ(got, c.lines) << c.text;
      continue;
    }
    ASSERT_EQ(got.size(), 2u) << c.text;
    EXPECT_TRUE(got[0].starts_with(c.start)) << got[0];
    // Broken at a space, or split where the first line is full.
    EXPECT_TRUE((got[0] + " " + got[1]).ends_with(c.end) || (got[0] + got[1]).ends_with(c.end)) << got[1];
    // The lines are joined before the search because the dots may themselves be divided between
    // the first line and the second.
    EXPECT_NE((got[0] + got[1]).find("..."), std::string::npos) << c.text;
  }
}

// Two lines in the box, each centred, 12 pixels apart; the box as for one line.
TEST_F(HudFixture, StatusMessageOfTwoLinesShowsWhole) {
  SetStatus(g, "Plan saved: /home/u/Pictures/Velmora/plan-001.pdf (1:10000 on A4, 1 page)");
  Fill(img, kBackground);
  DrawStatus(img, g, v);
  const Image want = Reference([&](Image& r) {
    Fill(r, kBackground);
    FillBox(r, 32, 223, 448, 259, kPanel);
    // The two lines have 49 and 23 characters, so they start at x 92 and 170. Each is centred by
    // its own length.
    DrawText6(r, "Plan saved: /home/u/Pictures/Velmora/plan-001.pdf", (478 - 6 * 49) / 2, 231, 0xFFFFFF);
    DrawText6(r, "(1:10000 on A4, 1 page)", (478 - 6 * 23) / 2, 243, 0xFFFFFF);
  });
  EXPECT_EQ(Diff(img, want), "");
}

TEST_F(HudFixture, DebugOverlay) {
  g.MouseX = 239;
  g.MouseY = 100;
  g.Wheel = -2;
  g.Buttons = 1;
  g.HoldFrames = 14;  // > 55 / 4
  // A leading 0xFF byte marks a function key. The byte after it prints as a character followed by
  // its code, so 'I' gives "I73"; other commands print as plain text after "Key=".
  g.Cmd = "\xFF" "I";
  DrawDebugOverlay(img, w, g, v, text);
  EXPECT_EQ(GetPixel(img, 48, 48), 0x808080u);
  EXPECT_EQ(GetPixel(img, 430, 300), 0x808080u);
  // Each arm of the cross is six pixels long and stops short of the centre: the upper one covers y
  // 229 to 234, and the gap runs from 235 to 243.
  EXPECT_EQ(GetPixel(img, 239, 229), 0xA0A000u);
  EXPECT_EQ(GetPixel(img, 239, 234), 0xA0A000u);
  EXPECT_EQ(GetPixel(img, 239, 235), kBackground);
  EXPECT_EQ(GetPixel(img, 239, 239), kBackground);
  EXPECT_EQ(GetPixel(img, 244, 239), 0xA0A000u);
  EXPECT_EQ(GetPixel(img, 250, 239), kBackground);

  const WorldPoint m = ScreenToWorld(v, 239, 100);
  const Image want = Reference([&](Image& r) {
    DrawBox(r, 48, 48, 430, 430, 0x808080);
    DrawText6(r, "Mouse: X=" + ShortNumber(m.X / 1000.0) + "/" + ShortNumber(m.Y / 1000.0), 0, 64, 0xFFFFFF);
    DrawText6(r, "...... X=239 Y=100 W=-2 B=1 *DRAG*", 0, 72, 0xFFFFFF);
    DrawLine(r, 239, 229, 239, 234, 0xA0A000);
    DrawLine(r, 239, 249, 239, 244, 0xA0A000);
    DrawLine(r, 229, 239, 234, 239, 0xA0A000);
    DrawLine(r, 249, 239, 244, 239, 0xA0A000);
    DrawText6(r, "- - T:3 Sp=0 ./. ", 0, 144 + 24, 0xFFFFFF);
    DrawText6(r, "FnKey=I73", 239, 8, 0xFFFFFF);
  });
  EXPECT_EQ(Diff(img, want), "");
}

// Unlike the help panel, the debug text does not pick one selection: the track, its current
// segment, the item and the train are all listed together.
TEST_F(HudFixture, DebugOverlayForSelections) {
  g.SelTrack = 2;
  w.Tracks[2] = std::make_unique<Track>();
  Track& t = *w.Tracks[2];
  t.Name = "Loop";
  t.Total = 1234567;
  t.X = 1000000500;
  t.MinX = -1500;
  t.MaxX = 2500;
  t.Desc = "fL*4";
  g.Ctrl = 3;
  train().Speed = -7;
  Turnout turnout;
  seg.Turnout = &turnout;
  seg.Length = 25000;
  g.SelItem = 5;
  g.Cmd = "(e)g";
  v.Cam = 3;
  DrawDebugOverlay(img, w, g, v, text);
  // This name hides the fixture's text member from here on, so the DrawDebugOverlay call that
  // needs the member has to come first.
  const auto text = [](Image& r, const std::string& s, int y) { DrawText6(r, s, 0, y, 0xFFFFFF); };
  const WorldPoint m = ScreenToWorld(v, 0, 0);
  const Image want = Reference([&](Image& r) {
    DrawBox(r, 48, 48, 430, 430, 0x808080);
    text(r, "Mouse: X=" + ShortNumber(m.X / 1000.0) + "/" + ShortNumber(m.Y / 1000.0), 64);
    text(r, "...... X=0 Y=0 W=0 B=0", 72);
    DrawLine(r, 239, 229, 239, 234, 0xA0A000);
    DrawLine(r, 239, 249, 239, 244, 0xA0A000);
    DrawLine(r, 229, 239, 234, 239, 0xA0A000);
    DrawLine(r, 249, 239, 244, 239, 0xA0A000);
    text(r, "Track........:Loop 1234.567 Meter", 80);
    text(r, "Coor X=1000000.5 Y=0 Z=0 <=0", 88);
    text(r, "Track size3 X:-2-2 Y:0-0", 96);
    text(r, "Track build..:fL*4", 104);
    text(r, "Current track segment", 112);
    text(r, "Tr.0 N=s X=0 Y=0 L=25 <=0", 120);
    text(r, "Distance=0 SigF= SigR=", 128);
    text(r, "Turn=-1", 136);
    text(r, "Item........:5", 144);
    // The star marks the train under control (Ctrl is 3) and the w the one the camera follows (Cam
    // is 3); both were dashes in the test before. The speed keeps its fraction here, -7 / 5 =
    // -1.4, where the help panel would round it down.
    text(r, "* w T:3 Sp=-1.4 ./. ", 144 + 24);
    DrawText6(r, "Key=(e)g", 239, 8, 0xFFFFFF);
  });
  EXPECT_EQ(Diff(img, want), "");
}

}  // namespace
}  // namespace velmora
