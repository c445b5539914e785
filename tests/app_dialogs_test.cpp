// The modal boxes, the line editor and the help page, on an App over a fake platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app_fake_platform.h"
#include "render/text.h"
#include "test_support.h"
#include "world/view.h"

namespace velmora {
namespace {

using test::FakePlatform;

struct Fixture {
  FakePlatform platform;
  App app{platform, 1};
  std::unique_ptr<Ui> ui = MakeWindowUi(app);

  Fixture() { app.views.main = MainViewInit(); }
  void Queue(const std::vector<std::string>& keys) {
    for (const auto& k : keys) platform.keys.push_back(k);
  }
};

// ---------------------------------------------------------------- modal boxes

TEST(AskYesNoTest, AnswersInLowerCaseAndDropsOtherKeys) {
  struct Case {
    std::vector<std::string> keys;
    std::string answer;
    size_t left;  // keys still queued afterwards
  } cases[] = {
      {{"Y"}, "y", 0},
      {{"x", "\xFFK", "N", "y"}, "n", 1},
      {{"\x1b", "y"}, "\x1b", 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Queue(c.keys);
    EXPECT_EQ(f.ui->AskYesNo("Save File?"), c.answer);
    EXPECT_EQ(f.platform.keys.size(), c.left);
    EXPECT_EQ(f.platform.plainReads, 0) << "dialogs read modally";
  }
}

TEST(AskYesNoTest, BoxIsDrawnCentredOnTheMainView) {
  Fixture f;
  f.Queue({"n"});
  f.ui->AskYesNo("Save File?");
  ASSERT_EQ(f.platform.presents, 1);
  const Image& w = f.platform.presented;
  EXPECT_EQ(GetPixel(w, 120, 215), 0x303030u);  // box corner
  EXPECT_EQ(GetPixel(w, 122, 217), 0xFFFFFFu);  // outline (2, 2)
  EXPECT_EQ(GetPixel(w, 120 + 237, 215 + 47), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(w, 120 + 239, 215 + 49), 0x303030u);
  EXPECT_EQ(GetPixel(w, 120 + 240, 215), 0u);  // outside the box: untouched
  // Prompt of 10 characters centred: x = (240 - 60) / 2 = 90, row 10..17.
  bool text = false;
  for (int y = 225; y < 233; ++y)
    for (int x = 120 + 90; x < 120 + 150; ++x) text |= GetPixel(w, x, y) == 0xFFFFFFu;
  EXPECT_TRUE(text);
  bool left = false;
  for (int y = 225; y < 233; ++y)
    for (int x = 123; x < 120 + 90; ++x) left |= GetPixel(w, x, y) == 0xFFFFFFu;
  EXPECT_FALSE(left) << "nothing left of the centred prompt";
}

// A question too long for one line is broken at spaces into a taller box, still centred
// on the main view: the restore's 80-character question takes three lines, 70 pixels.
TEST(AskYesNoTest, ALongQuestionTakesMoreLines) {
  Fixture f;
  f.Queue({"n"});
  f.ui->AskYesNo("The autosave is damaged: 9 of 12 records can be read. Restore what can be read?");
  const Image& w = f.platform.presented;
  EXPECT_EQ(GetPixel(w, 122, 240 - 35 + 2), 0xFFFFFFu);    // top outline at y 205 + 2
  EXPECT_EQ(GetPixel(w, 120 + 237, 205 + 67), 0xFFFFFFu);  // bottom-right outline
  EXPECT_EQ(GetPixel(w, 120 + 100, 205 + 69), 0x303030u);  // last row of the box
  EXPECT_EQ(GetPixel(w, 120 + 100, 205 + 70), 0u);         // below it: untouched
  auto rowHasText = [&w](int y0) {
    bool text = false;
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = 123; x < 120 + 237; ++x) text |= GetPixel(w, x, y) == 0xFFFFFFu;
    return text;
  };
  for (int line = 0; line < 3; ++line) EXPECT_TRUE(rowHasText(205 + 10 + 10 * line)) << line;
  EXPECT_TRUE(rowHasText(205 + 50));  // "Press y or n (yes/no)"
}

TEST(InputBoxTest, TypesEditsAndEndsOnEnterOrEsc) {
  struct Case {
    std::string start;
    std::vector<std::string> keys;
    std::string result;
  } cases[] = {
      {"", {"\b", "\r"}, ""},                      // Backspace on empty stays empty
      {"st", {"o", "P", "\b", "p", "\r"}, "stop"},
      {"a", {"\xFFK", "\t", "\x7f", "\r"}, "a"},  // only text is stored
      {"a", {"\x82", "\xFE", "\r"}, "a\x82\xFE"},          // code page 437 letters
      {"slow", {"x", "\x1b"}, "slowx"},            // ESC keeps the text: no cancel
      {"ab", {"\n"}, "ab"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Queue(c.keys);
    std::string text = c.start;
    EXPECT_EQ(f.ui->InputBox("(1) Input Fwd Signal", text), c.result);
    EXPECT_EQ(text, c.result) << "changed in place";
    EXPECT_TRUE(f.platform.keys.empty());
  }
}

TEST(InputBoxTest, RedrawsEveryRoundAtItsPosition) {
  Fixture f;
  f.Queue({"a", "b", "\r"});
  std::string text;
  f.ui->InputBox("P", text);
  EXPECT_EQ(f.platform.presents, 3);
  const Image& w = f.platform.presented;
  EXPECT_EQ(GetPixel(w, 140, 215), 0x303030u);
  EXPECT_EQ(GetPixel(w, 142, 217), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(w, 140 + 197, 215 + 47), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(w, 140 + 200, 215), 0u);
}

TEST(ModalBoxTest, CloseButtonEndsTheBoxAsEscAndEveryLaterBoxAtOnce) {
  Fixture f;
  f.Queue({"x", "\xFFk", "y", "z"});
  EXPECT_EQ(f.ui->AskYesNo("Delete selected train?"), "\x1b");
  EXPECT_TRUE(f.app.closing);
  std::string text = "ab";
  EXPECT_EQ(f.ui->InputBox("(2) Input Rev Signal", text), "ab");
  EXPECT_EQ(f.ui->AskYesNo("Cleanup the World?"), "\x1b");
  f.ui->MessageWait("Incompatible File Version 1");
  f.ui->WaitKey();
  EXPECT_EQ(f.platform.keys.size(), 2u) << "no key is read once the window closes";

  Fixture g;
  g.Queue({"a", "\xFFk"});
  text = "";
  EXPECT_EQ(g.ui->InputBox("(1) Input Fwd Signal", text), "a");  // typed text stays, as ESC
  EXPECT_TRUE(g.app.closing);
}

TEST(MessageBoxTest, WaitTakesOneKeyShowTakesNone) {
  Fixture f;
  f.Queue({"q", "r"});
  f.ui->MessageShow("Add Turnout");
  EXPECT_EQ(f.platform.keys.size(), 2u);
  EXPECT_EQ(GetPixel(f.platform.presented, 80, 215), 0x303030u);
  EXPECT_EQ(GetPixel(f.platform.presented, 80 + 317, 262), 0xFFFFFFu);
  f.ui->MessageWait("Incompatible File Version 2");
  EXPECT_EQ(f.platform.keys.size(), 1u);
  EXPECT_EQ(f.platform.presents, 2);
}

// ---------------------------------------------------------------- line editor

struct EditCase {
  std::string text;
  int cursor;
  std::vector<std::string> keys;
  std::string result;
  int resultCursor;
};

TEST(LineEditorTest, CursorRules) {
  const std::string twenty(20, 'z');
  EditCase cases[] = {
      {"abc", 4, {"\b"}, "ab", 3},
      {"abc", 4, {"\b", "\xFFG", "x"}, "xab", 2},  // Home, then typing inserts in front
      {"abc", 1, {"\b"}, "abc", 1},               // nothing before the cursor
      {"abc", 2, {"\b"}, "bc", 1},
      {"abc", 2, {"X"}, "aXbc", 3},
      {"abc", 1, {"\xFFK"}, "abc", 1},             // Left stops at 1
      {"abc", 4, {"\xFFM"}, "abc", 4},             // Right stops at length + 1
      {"abc", 1, {"\xFFO"}, "abc", 4},             // End
      {"abc", 3, {"\xFFS"}, "abc", 3},             // Delete is ignored
      {"abc", 3, {"\t"}, "abc", 3},                // control keys are not text
      {"abc", 3, {"\xE9"}, "ab\xE9" "c", 4},
      {"abc", 15, {}, "abc", 4},                   // kept from a longer edit: cut back
      {"abc", 15, {"k"}, "abck", 5},
      {twenty, 21, {"q"}, twenty, 21},             // at the maximum: ignored
      {twenty, 21, {"\b"}, std::string(19, 'z'), 20},
  };
  for (const EditCase& c : cases) {
    FakePlatform platform;
    App app{platform, 1};
    app.g.ScratchText = c.text;
    app.line.InputCursor = c.cursor;
    BeginLineInput(app, "LoopEdit test:", 0, 100, 100, 20, 0xC0FFC0, 0x206020);
    EXPECT_EQ(app.line.InputCursor, c.cursor) << "not reset by BeginLineInput";
    app.g.Cmd = "(i)";
    LineInputStep(app);
    for (const std::string& k : c.keys) {
      app.g.Cmd = "(i)" + k;
      LineInputStep(app);
    }
    EXPECT_EQ(app.g.ScratchText, c.result) << c.text << " cursor " << c.cursor;
    EXPECT_EQ(app.line.InputCursor, c.resultCursor) << c.text << " cursor " << c.cursor;
  }
}

TEST(LineEditorTest, EnterEndsLineInputAndOtherModesAreLeftAlone) {
  FakePlatform platform;
  App app{platform, 1};
  BeginLineInput(app, "", 0, 0, 0, 20, 1, 2);
  app.g.Cmd = "(e)x";
  LineInputStep(app);
  EXPECT_EQ(app.g.ScratchText, "");
  EXPECT_EQ(app.g.Cmd, "(e)x");
  app.g.Cmd = "(i)\r";
  LineInputStep(app);
  EXPECT_TRUE(app.line.InputDone);
  EXPECT_EQ(app.g.Cmd, "");
  EXPECT_EQ(app.g.ScratchText, "");
}

TEST(LineEditorTest, RenamedTrackThatDisappearsIsNotEdited) {
  FakePlatform platform;
  App app{platform, 1};
  app.world.Tracks[4] = std::make_unique<Track>();
  app.world.Tracks[4]->Name = "Old";
  BeginLineInput(app, "Track Name:", 4, 100, 100, 20, 0xC0FFC0, 0x206020);
  app.g.Cmd = "(i)N";
  LineInputStep(app);
  EXPECT_EQ(app.world.Tracks[4]->Name, "NOld");
  app.world.Tracks[4].reset();
  app.g.ScratchText = "scratch";
  app.g.Cmd = "(i)M";
  LineInputStep(app);
  EXPECT_EQ(app.g.ScratchText, "scratch");
  EXPECT_FALSE(app.world.Tracks[4]);
}

TEST(LineEditorTest, EnterRefusesARenameToAnotherTracksName) {
  FakePlatform platform;
  App app{platform, 1};
  for (int i : {1, 2}) app.world.Tracks[i] = std::make_unique<Track>();
  app.world.Tracks[1]->Name = "North";
  app.world.Tracks[2]->Name = "Nort";
  BeginLineInput(app, "Track Name:", 2, 100, 100, 20, 0xC0FFC0, 0x206020);
  for (const char* k : {"\xFFO", "h", "\r"}) {
    app.g.Cmd = std::string("(i)") + k;
    LineInputStep(app);
  }
  EXPECT_EQ(app.world.Tracks[2]->Name, "Nort");
  EXPECT_EQ(app.g.StatusText, "Error: a track named North exists already");
  EXPECT_EQ(app.g.Cmd, "");
}

TEST(LineEditorTest, DrawsBoxTextAndCursorIntoTheMainImage) {
  struct Case {
    std::string prompt;
    int textY;  // top of the text row
  } cases[] = {{"Track Name:", 116}, {"", 100}};
  for (const Case& c : cases) {
    FakePlatform platform;
    App app{platform, 1};
    Fill(app.mainImage, 0x123456);
    app.g.ScratchText = "ab";
    app.line.InputCursor = 3;
    BeginLineInput(app, c.prompt, 0, 100, 100, 20, 0xC0FFC0, 0x206020);
    app.g.Cmd = "(i)";
    LineInputStep(app);
    const Image& img = app.mainImage;
    int bottom = c.textY + 15;
    EXPECT_EQ(GetPixel(img, 100 + 160, bottom), 0x206020u) << "box right edge";
    EXPECT_EQ(GetPixel(img, 100 + 161, bottom), 0x123456u);
    EXPECT_EQ(GetPixel(img, 100, bottom + 1), 0x123456u) << "box bottom";
    // Cursor line at x = 100 + 8 * 2 across the whole text row.
    EXPECT_EQ(GetPixel(img, 116, c.textY), 0xC0FFC0u);
    EXPECT_EQ(GetPixel(img, 116, bottom), 0xC0FFC0u);
    bool textDrawn = false;
    for (int y = c.textY; y <= bottom; ++y)
      for (int x = 100; x < 116; ++x) textDrawn |= GetPixel(img, x, y) == 0xC0FFC0u;
    EXPECT_TRUE(textDrawn);
  }
}

// ---------------------------------------------------------------- help page

// Whether `line` is drawn in white at (0, y) of img: every pixel of its cells is white
// exactly where the glyphs are, and the page colour elsewhere.
bool LineReadsBack(const Image& img, const std::string& line, int y) {
  Image glyphs(static_cast<int>(6 * line.size()) + 6, 8, 0);
  DrawText6(glyphs, line, 0, 0, 0xFFFFFF);
  for (int row = 0; row < 8; ++row)
    for (int x = 0; x < img.Width; ++x) {
      const bool ink = x < glyphs.Width && GetPixel(glyphs, x, row) != 0;
      if (GetPixel(img, x, y + row) != (ink ? 0xFFFFFFu : 0x106010u)) return false;
    }
  return true;
}

// Each page, reached by any key and closed by ESC, shows its lines of the program's own
// table at 8 pixels apart, within 400 pixels, opaque over what was in the window.
TEST(HelpScreenTest, EveryPageShowsItsLinesOfTheTableOpaquely) {
  const std::vector<std::vector<std::string>> pages = HelpPages();
  ASSERT_GE(pages.size(), 2u);
  for (size_t p = 0; p < pages.size(); ++p) {
    ASSERT_EQ(pages[p].size(), kHelpPageLines) << "page " << p + 1 << " holds more than fits";
    Fixture f;
    Fill(f.app.window, 0xFF00FF);
    for (size_t k = 0; k < p; ++k) f.Queue({"x"});
    f.Queue({"\x1b", "n"});
    ShowHelpScreen(f.app);
    EXPECT_EQ(f.platform.keys.size(), 1u) << "ESC closes the page, the next key stays";
    for (size_t i = 0; i < pages[p].size(); ++i)
      EXPECT_TRUE(LineReadsBack(f.app.mainImage, pages[p][i], 8 * static_cast<int>(i)))
          << "page " << p + 1 << " line " << i << ": " << pages[p][i];
    EXPECT_EQ(GetPixel(f.app.mainImage, 477, 477), 0x106010u);
    // Copied opaquely into the main view's place (1, 1): nothing of the magenta shows.
    const Image& shown = f.platform.presented;
    for (int y = 1; y < 479; y += 7)
      for (int x = 1; x < 479; x += 7) ASSERT_NE(GetPixel(shown, x, y), 0xFF00FFu) << x << "," << y;
    EXPECT_EQ(GetPixel(shown, 479, 470), 0xFF00FFu);  // beside the main view: untouched
  }
}

TEST(HelpScreenTest, AnyKeyTurnsThePageAndTheLastPageCloses) {
  const size_t count = HelpPages().size();
  Fixture f;
  for (size_t k = 0; k < count; ++k) f.Queue({"x"});
  f.Queue({"n"});
  ShowHelpScreen(f.app);
  EXPECT_EQ(f.platform.keys.size(), 1u);
  EXPECT_EQ(f.platform.presents, static_cast<int>(count));
  EXPECT_TRUE(LineReadsBack(f.app.mainImage, HelpPages().back().back(), 8 * (kHelpPageLines - 1)));
}

// Every key the dispatch handles, as the pages name it, and wrong old lines gone. The
// version is the build's own, as the manual, the changelog and the AppStream data say.
TEST(HelpScreenTest, PagesNameEveryKeyRight) {
  std::string all;
  for (const auto& page : HelpPages())
    for (const std::string& line : page) all += line + "\n";
  const char* const named[] = {
      "Cursor keys", "Pg-up/down", "Mouse-wheel", "Watch train: w", "t, center to track",
      "Press 1..0, TAB, Shift+Tab, Click on locomotive", ",+. for active train, ;+: for all trains",
      "k+l for active train, K+L for all trains", "u U switch turnout",
      "Click on a turnout marker", "Autopilot:   a", "beam:        b", "Stop:        s",
      "Cancel stop: s again", "+ - add / remove a car", "Click on track root", "hold mousbutton and move",
      "Rotate:      <, >", "Edit:        e", "u turnout, + - cursor, f s l r L R E", "Ins Del segment, 0..9 d digit, Space mark",
      "i signals, o c open/close the track, e leave", "Input Name:  i", "Ins, at the mouse pointer",
      "n, on the selected track", "Del, what is selected", "n with nothing selected",
      "+ - change the model of the selected item", "drag the selected item's first corner",
      "drag the selected item's second corner", "F1 this page, F2 help panels, F3 overlay",
      "g (on/off)", "m map bitmaps, M ground patchwork", "d (on/off)", "F save, f load",
      "p plan of the layout, F12 screenshot", "Alt+Enter full screen, F11", "Ctrl+Z, redo: Ctrl+Y or Ctrl+Shift+Z",
      "Quit:        ESC, Alt+F4"};
  for (const char* key : named) EXPECT_NE(all.find(key), std::string::npos) << key;
  for (const char* wrong : {"Cancel stop: Space", "m land map", "M map bitmaps"})
    EXPECT_EQ(all.find(wrong), std::string::npos) << wrong;
  EXPECT_EQ(HelpPages()[0][1], std::string("Velmora V ") + VELMORA_VERSION);
  // The manual and the guide say the same of the keys the pages had wrong.
  const std::string manual = test::ReadFile(std::string(VELMORA_SOURCE_DIR) + "/desktop/velmora.6");
  const std::string guide = test::ReadFile(std::string(VELMORA_SOURCE_DIR) + "/docs/guide.md");
  for (const char* said : {"grid, map bitmaps, ground patchwork", "stop (s again while it brakes: run on)",
                           "click a turnout marker", "click and drag an item's corners"})
    EXPECT_NE(manual.find(said), std::string::npos) << said;
  for (const char* said : {"| `m` | map bitmaps on / off |", "| `M` | ground pattern on / off |",
                           "| `s` | stop the controlled train (again: cancel the stop) |",
                           "| click a turnout marker | switch that turnout |",
                           "| drag the selected item's second corner | turn and size the item |"})
    EXPECT_NE(guide.find(said), std::string::npos) << said;
  const std::string source = VELMORA_SOURCE_DIR;
  const std::string version = VELMORA_VERSION;
  EXPECT_NE(test::ReadFile(source + "/desktop/velmora.6").find("\"velmora " + version + "\""), std::string::npos);
  EXPECT_TRUE(test::ReadFile(source + "/desktop/changelog").starts_with("velmora (" + version + ")"));
  EXPECT_NE(test::ReadFile(source + "/desktop/org.velmora.Velmora.metainfo.xml").find("<release version=\"" + version + "\""),
            std::string::npos);
}

}  // namespace
}  // namespace velmora
