// The modal boxes, the line editor and the help page, on an App over a fake platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app_fake_platform.h"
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

TEST(HelpScreenTest, PageCoversTheTop464PixelsAndAnyKeyClosesIt) {
  Fixture f;
  Fill(f.app.window, 0x000000);
  f.Queue({"\x1b", "n"});
  ShowHelpScreen(f.app);
  EXPECT_EQ(f.platform.keys.size(), 1u) << "one key closes the page";
  const Image& img = f.app.mainImage;
  auto rowHasText = [&](int line) {
    for (int y = 8 * line; y < 8 * line + 8; ++y)
      for (int x = 0; x < 478; ++x)
        if (GetPixel(img, x, y) == 0xFFFFFFu) return true;
    return false;
  };
  EXPECT_TRUE(rowHasText(0));   // rule
  EXPECT_TRUE(rowHasText(56));  // "Quit: ..."
  EXPECT_FALSE(rowHasText(55));
  EXPECT_TRUE(rowHasText(57));  // "Undo: ..."
  EXPECT_FALSE(rowHasText(58));
  EXPECT_EQ(GetPixel(img, 477, 477), 0x106010u);
  // Blended at alpha 200 over black: 0x10 -> 12, 0x60 -> 75.
  EXPECT_EQ(GetPixel(f.platform.presented, 470, 470), 0x0C4B0Cu);
  EXPECT_EQ(GetPixel(f.platform.presented, 479, 470), 0x000000u);
}

}  // namespace
}  // namespace velmora
