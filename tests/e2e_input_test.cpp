// The real program, headless, driven by input scripts: what a user sees after clicks,
// drags, keys and dialogs (screenshots, the log, the saved data file).
//
// Most runs clean up the built-in world and load the small layout of e2e_layout.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/image.h"
#include "render/text.h"
#include "e2e_layout.h"
#include "test_support.h"

namespace velmora {
namespace {

using test::kLayout;
using test::kLoadLayout;
using test::kSaveAndQuit;

class Session {
 public:
  Session() {
    test::WriteFile(dir_.File("trainini.txt"), "# no maps\r\n");
    test::WriteFile(dir_.File("traindat.txt"), kLayout);
    test::WriteFile(dir_.File("trainmod.txt"), "# no models\r\n");
  }

  // Runs the script; "@" in it stands for the data directory.
  test::RunResult Run(std::string script) {
    for (size_t at; (at = script.find('@')) != std::string::npos;) script.replace(at, 1, dir_.Path());
    test::WriteFile(dir_.File("script.txt"), script);
    return test::RunVelmora("--headless --seed 7 --data-dir " + dir_.Path() + " --script " +
                            dir_.File("script.txt"));
  }
  Image Shot(const std::string& name) const {
    Image img(640, 480, 0);
    EXPECT_TRUE(LoadBmpInto(dir_.File(name), img)) << name;
    return img;
  }
  std::string Log() const { return test::ReadFile(dir_.File("trainlog.txt")); }
  // The saved data file with its CR LF line ends turned into LF.
  std::string Saved() const {
    std::string text = test::ReadFile(dir_.File("traindat.txt"));
    std::erase(text, '\r');
    return text;
  }
  std::string File(const std::string& name) const { return dir_.File(name); }

 private:
  test::TempDir dir_;
};

enum class Ink { White, LineEditor, Blended, Console };

// True when `text` appears anywhere in shot: every pixel of its glyph cells is ink where
// the glyphs are and not ink elsewhere. The help page is blended over the last frame, so
// its white text is only "bright" there.
bool Shows(const Image& shot, const std::string& text, Ink ink = Ink::White) {
  const bool large = ink == Ink::LineEditor || ink == Ink::Console;
  const int cw = large ? 8 : 6, ch = large ? 16 : 8;
  const int w = cw * static_cast<int>(text.size());
  Image t(w, ch, 0);
  if (large)
    DrawText16(t, text, 0, 0, 0xFFFFFF);
  else
    DrawText6(t, text, 0, 0, 0xFFFFFF);
  auto isInk = [ink](uint32_t c) {
    if (ink == Ink::White) return c == 0xFFFFFFu;
    if (ink == Ink::LineEditor) return c == 0xC0FFC0u;
    if (ink == Ink::Console) return c == 0xEEEEEEu;
    return (c >> 16) >= 0xC0 && ((c >> 8) & 0xFF) >= 0xC0 && (c & 0xFF) >= 0xC0;
  };
  for (int y0 = 0; y0 + ch <= shot.Height; ++y0)
    for (int x0 = 0; x0 + w <= shot.Width; ++x0) {
      bool match = true;
      for (int y = 0; y < ch && match; ++y)
        for (int x = 0; x < w && match; ++x)
          match = (GetPixel(t, x, y) != 0) == isInk(GetPixel(shot, x0 + x, y0 + y));
      if (match) return true;
    }
  return false;
}

// The value of line `skip` (0-based) after `marker`, which ends with a line end; the
// trailing "# comment" and blanks are cut away.
std::string LineAfter(const std::string& text, const std::string& marker, int skip) {
  size_t at = text.find(marker);
  if (at == std::string::npos) return "<missing " + marker + ">";
  at += marker.size();
  for (int i = 0; i < skip; ++i) {
    at = text.find('\n', at);
    if (at == std::string::npos) return "<short " + marker + ">";
    ++at;
  }
  size_t end = text.find_first_of("#\r\n", at);
  std::string line = text.substr(at, end - at);
  line.erase(0, line.find_first_not_of(' '));
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string Press(int x, int y, int passes) {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) + " 1\npass " +
         std::to_string(passes) + "\nmouse " + std::to_string(x) + " " + std::to_string(y) +
         " 0\npass 2\n";
}

std::string Keys(const std::string& name, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "key " + name + "\npass 1\n";
  return s;
}

// ---------------------------------------------------------------- trains

TEST(E2eTrains, SelectStopAndDriveTheControlledTrainWithKeys) {
  Session s;
  auto r = s.Run("pass 3\nkey 1\npass 2\nkey s\npass 700\nscreenshot @stopped.bmp\n" +
                 Keys("l", 2) + Keys(".", 1) + "key a\npass 2\nscreenshot @driving.bmp\n" +
                 kSaveAndQuit);
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  Image stopped = s.Shot("stopped.bmp");
  EXPECT_TRUE(Shows(stopped, "Train 1:3 Blue Train"));
  EXPECT_TRUE(Shows(stopped, "Speed 0"));
  Image driving = s.Shot("driving.bmp");
  EXPECT_TRUE(Shows(driving, "Speed 4"));  // 21 * 2 / 10
  EXPECT_TRUE(Shows(driving, "  a   Assist Driver (A)"));
  std::string saved = s.Saved();
  EXPECT_EQ(LineAfter(saved, "# Train 1\n", 6), "21");  // Speed
  EXPECT_EQ(LineAfter(saved, "# Train 1\n", 7), "1");   // Control: assist only
  EXPECT_EQ(LineAfter(saved, "\nview\n", 8), "1");      // Ctrl
}

TEST(E2eTrains, ClickBelowTheThresholdSelectsALongPressDoesNot) {
  Session s;
  // Train 1 controlled, then the map moved far north onto empty ground.
  auto r = s.Run("pass 3\nkey 1\npass 2\n" + Keys("Up", 40) + Press(240, 240, 40) +
                 "screenshot @long.bmp\n" + Press(240, 240, 5) + "screenshot @click.bmp\n" +
                 "key Esc\npass 1\n");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(Shows(s.Shot("long.bmp"), "Train 1:3 Blue Train"));
  Image click = s.Shot("click.bmp");
  EXPECT_FALSE(Shows(click, "Train 1:3 Blue Train"));
  EXPECT_TRUE(Shows(click, "CLICK Select Object"));
}

TEST(E2eTrains, ClickPicksTheNearerOfTwoTrains) {
  Session s;
  // Heads at (215, 240) and (215, 250): 3 and 7 pixels from the pointer.
  auto r = s.Run(std::string(kLoadLayout) + Press(215, 243, 1) + "screenshot @a.bmp\n" +
                 Press(215, 248, 1) + "screenshot @b.bmp\nkey Esc\npass 1\n");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(Shows(s.Shot("a.bmp"), "Train 1:0 Blue Train"));
  EXPECT_TRUE(Shows(s.Shot("b.bmp"), "Train 2:0 Red Train"));
}

TEST(E2eTrains, PlaceATrainAnItemAndANewTrack) {
  Session s;
  auto r = s.Run(std::string(kLoadLayout) +
                 "mouse 240 400\npass 1\nkey Insert\nkey y\npass 2\n"  // Track 3 at (240, 400)
                 + Press(240, 400, 1) + "key n\nkey y\npass 2\n"       // a train on it
                 + Press(400, 60, 1) + "key n\nkey y\npass 2\nscreenshot @item.bmp\n" +
                 kSaveAndQuit);
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  std::string log = s.Log();
  EXPECT_NE(log.find("Create a New Track\r\nCreate New Track(Track 3)"), std::string::npos) << log;
  EXPECT_NE(log.find("New Train(3)\r\n  Track=Track 3\r\n  ok"), std::string::npos) << log;
  EXPECT_NE(log.find("Create Item(2)\r\n  Overwrite Existing Item\r\n  ok"), std::string::npos);
  EXPECT_TRUE(Shows(s.Shot("item.bmp"), "New item 2"));
  std::string saved = s.Saved();
  EXPECT_EQ(LineAfter(saved, "track\n  Track 3\n", 0), "1000000000");  // X under the pointer
  EXPECT_EQ(LineAfter(saved, "track\n  Track 3\n", 1), "1000160000");  // Y
  EXPECT_EQ(LineAfter(saved, "# Train 3\n", 2), "Track 3");
  EXPECT_EQ(LineAfter(saved, "# Item 2\n", 2), "1000160000");  // AX
  EXPECT_EQ(LineAfter(saved, "# Item 2\n", 3), "999820000");   // AY
}

// ---------------------------------------------------------------- dragging

TEST(E2eDrag, TrackRootFollowsThePointerAndAFastMoveDropsIt) {
  Session s;
  std::string drag = "mouse 140 240 1\npass 30\n";
  for (int i = 1; i <= 10; ++i)  // 1 pixel right and 2 down per pass
    drag += "mouse " + std::to_string(140 + i) + " " + std::to_string(240 + 2 * i) + " 1\npass 1\n";
  drag += "mouse 150 330 1\npass 1\n"  // 70 pixels in one pass: dropped, then the map pans
          "mouse 150 340 1\npass 1\nmouse 150 340 0\npass 2\n";
  auto r = s.Run(std::string(kLoadLayout) + Press(140, 240, 1) + drag + kSaveAndQuit);
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  std::string saved = s.Saved();
  EXPECT_EQ(LineAfter(saved, "track\n  North\n", 0), "999910000");   // (150 + 999760) * 1000
  EXPECT_EQ(LineAfter(saved, "track\n  North\n", 1), "1000020000");  // (260 + 999760) * 1000
  EXPECT_EQ(LineAfter(saved, "\nview\n", 7), "-999750");            // OffY panned by 10
}

TEST(E2eDrag, ItemGrabbedAtPointAMovesWhole) {
  Session s;
  std::string drag = "mouse 340 140 1\npass 30\n";
  for (int i = 1; i <= 4; ++i)
    drag += "mouse " + std::to_string(340 - 10 * i) + " " + std::to_string(140 - 10 * i) +
            " 1\npass 1\n";
  drag += "mouse 300 100 0\npass 2\n";
  auto r = s.Run(std::string(kLoadLayout) + Press(340, 140, 1) + drag + kSaveAndQuit);
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  std::string saved = s.Saved();
  EXPECT_EQ(LineAfter(saved, "# Item 1\n", 2), "1000060000");  // AX = (300 + 999760) * 1000
  EXPECT_EQ(LineAfter(saved, "# Item 1\n", 3), "999860000");   // AY
  EXPECT_EQ(LineAfter(saved, "# Item 1\n", 5), "1000080000");  // BX = AX + 20000
  EXPECT_EQ(LineAfter(saved, "# Item 1\n", 6), "999860000");   // BY
  EXPECT_EQ(LineAfter(saved, "\nview\n", 6), "-999760");        // the map did not move
}

// ---------------------------------------------------------------- dialogs

TEST(E2eDialogs, DeleteAnsweredNoAsksEveryQuestionThatApplies) {
  Session s;
  // Track North selected by its root, then train 1 controlled: train, track, cleanup.
  std::string script = std::string(kLoadLayout) + Press(140, 240, 1) + "key 1\npass 2\n" +
                       "key Delete\npass 1\n"
                       "screenshot @q1.bmp\nkey n\nscreenshot @q2.bmp\nkey n\n"
                       "screenshot @q3.bmp\nkey n\npass 2\n"
                       // The item selected, then train 1: train, item, cleanup.
                       + Press(340, 140, 1) + "key 1\npass 2\nkey Delete\npass 1\n"
                       "key n\nscreenshot @q4.bmp\nkey n\nkey n\npass 2\n" + kSaveAndQuit;
  auto r = s.Run(script);
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(Shows(s.Shot("q1.bmp"), "Delete selected train?"));
  EXPECT_TRUE(Shows(s.Shot("q2.bmp"), "Delete Track and Trains on Track?"));
  EXPECT_TRUE(Shows(s.Shot("q3.bmp"), "Cleanup the World?"));
  EXPECT_TRUE(Shows(s.Shot("q4.bmp"), "Delete selected Item?"));
  std::string log = s.Log();
  EXPECT_EQ(log.find("Delete a "), std::string::npos);
  EXPECT_EQ(log.find("Cleanup the World", log.find("Load Train")), std::string::npos);
  std::string saved = s.Saved();
  EXPECT_NE(saved.find("# Train 2"), std::string::npos);
  EXPECT_NE(saved.find("# Item 1"), std::string::npos);
}

// The main view is drawn straight into the window, and a box is drawn over it: the frame
// its pass ends with shows the view again, as does one whose console covered the window.
TEST(E2eDialogs, TheFrameOfAPassShowsNoAnsweredBoxAndNoConsole) {
  Session s;
  auto r = s.Run("pass 3\nkey Delete\nkey n\npass 1\nscreenshot @box.bmp\n"
                 "key f\nkey y\npass 1\nscreenshot @load.bmp\npass 1\n" +
                 std::string(kSaveAndQuit));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  Image box = s.Shot("box.bmp");
  EXPECT_FALSE(Shows(box, "Cleanup the World?"));
  Image load = s.Shot("load.bmp");
  EXPECT_FALSE(Shows(load, "Load File?"));
  for (int y : {20, 240, 470})  // the console's colour stays beside the main view only
    EXPECT_NE(GetPixel(load, 240, y), GetPixel(load, 560, y)) << y;
}

TEST(E2eDialogs, EscInADialogAndOnTheHelpPageDoesNotEndTheProgram) {
  Session s;
  auto r = s.Run(
      "pass 3\nkey F\nkey Esc\npass 2\n"  // "Save File?" answered ESC: no save
      "key F1\npass 1\nscreenshot @help.bmp\nkey Esc\npass 2\n"
      "key g\npass 2\n" + std::string(kSaveAndQuit));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  Image help = s.Shot("help.bmp");
  // The first page, opaque: its text is pure white.
  EXPECT_TRUE(Shows(help, "Velmora V 0.34"));
  EXPECT_TRUE(Shows(help, "Cancel stop: s again, while the train brakes"));
  EXPECT_TRUE(Shows(help, "Select:      Press 1..0, TAB, Shift+Tab, Click on locomotive"));
  EXPECT_EQ(LineAfter(s.Saved(), "\nview\n", 4), "-1");  // "g" after both ESCs: grid on
}

TEST(E2eDialogs, RenameATrackWithTheLineEditor) {
  Session s;
  auto r = s.Run(std::string(kLoadLayout) + Press(140, 240, 1) + "key i\npass 1\n" +
                 "key Home\npass 1\nkey X\npass 1\n"        // XNorth, cursor 2
                 "key End\npass 1\nkey Backspace\npass 1\n"  // XNort
                 "key Left\npass 1\nkey Left\npass 1\nkey -\npass 1\n"  // XNo-rt
                 "key Delete\npass 1\nkey g\npass 1\n"       // Delete ignored; g is typed
                 "screenshot @editing.bmp\nkey Enter\npass 2\n"
                 "key g\npass 2\nscreenshot @done.bmp\n" + kSaveAndQuit);
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  Image editing = s.Shot("editing.bmp");
  EXPECT_TRUE(Shows(editing, "Track Name:", Ink::LineEditor));
  EXPECT_TRUE(Shows(editing, "XNo-g", Ink::LineEditor));  // the cursor line cuts the next cell
  EXPECT_TRUE(Shows(s.Shot("done.bmp"), "Track 1 XNo-grt"));
  std::string saved = s.Saved();
  EXPECT_NE(saved.find("track\n  XNo-grt\n"), std::string::npos) << saved.substr(0, 400);
  EXPECT_EQ(LineAfter(saved, "\nview\n", 4), "-1");  // after Enter "g" toggles the grid again
}

TEST(E2eDialogs, NameStopsAtTwentyCharacters) {
  Session s;
  auto r = s.Run(std::string(kLoadLayout) + Press(140, 240, 1) + "key i\npass 1\nkey End\npass 1\n" +
                 Keys("z", 18) + "key Enter\npass 2\n" + kSaveAndQuit);
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(s.Saved().find("track\n  North" + std::string(15, 'z') + "\n"), std::string::npos);
}

TEST(E2eDialogs, CodePage437LettersAreTypedSavedAndLoadedBack) {
  Session s;
  // "Süd" in the script is UTF-8; the program gets the code page 437 byte of "ü" (0x81).
  auto r = s.Run(std::string(kLoadLayout) + Press(140, 240, 1) + "key i\npass 1\nkey End\npass 1\n" +
                 Keys("Backspace", 5) + "text Süd\npass 1\nkey Enter\npass 2\n" + kSaveAndQuit);
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(s.Saved().find("track\n  S\x81" "d\n"), std::string::npos) << s.Saved().substr(0, 200);
  r = s.Run(std::string(kLoadLayout) + Press(140, 240, 1) + "screenshot @loaded.bmp\n" + kSaveAndQuit);
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(Shows(s.Shot("loaded.bmp"), "Track 1 S\x81" "d"));
  EXPECT_NE(s.Saved().find("track\n  S\x81" "d\n"), std::string::npos);
}

TEST(E2eDialogs, CloseCodeEndsTheProgramFromTheLineEditor) {
  Session s;
  auto r = s.Run("pass 3\nkey i\npass 1\ntext abc\npass 5\nkey Close\npass 1\n"
                 "key F\nkey y\npass 3\n");
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_EQ(test::ReadFile(s.File("traindat.txt")), kLayout) << "never saved: the program ended";
}

// ---------------------------------------------------------------- start-up and overlay

TEST(E2eStartup, ConsoleLinesWiderThanTheWindowWrap) {
  Session s;
  const std::string name = std::string(70, 'a') + std::string(30, 'b') + ".bmp";
  test::WriteFile(s.File("trainini.txt"), "loadbmp\r\n1\r\n" + name + "\r\n");
  auto r = s.Run("screenshot @console.bmp\nkey Enter\n");  // taken while the error waits
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  const std::string line = "*** can't load " + name;  // 119 characters: 80 + 39
  Image shot = s.Shot("console.bmp");
  EXPECT_TRUE(Shows(shot, line.substr(0, 80), Ink::Console));
  EXPECT_TRUE(Shows(shot, line.substr(80), Ink::Console));
}

TEST(E2eStartup, OverlayAveragesLeaveOutTheFirstPass) {
  // Every pass sleeps 10 ms on the virtual clock. Start-up is not a pass: after twenty
  // counted passes AvTm is 10 ms x (1 - (30/31)^20) = 4.8 ms, shown as 4, with or
  // without recording.
  for (const char* record : {"", " --record "}) {
    Session s;
    std::string script = "pass 2\nkey F3\npass 20\nscreenshot @overlay.bmp\n";
    for (size_t at; (at = script.find('@')) != std::string::npos;) script.replace(at, 1, s.File(""));
    test::WriteFile(s.File("script.txt"), script);
    std::string args = "--headless --seed 7 --data-dir " + s.File("") + " --script " + s.File("script.txt");
    if (*record) args += record + s.File("rec.txt");
    auto r = test::RunVelmora(args);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Shows(s.Shot("overlay.bmp"), "Skip=0 AvTm=4 AMax=0")) << record;
  }
}

TEST(E2eDialogs, CloseButtonInAQuestionEndsItAndTheProgram) {
  Session s;
  auto r = s.Run("pass 3\nkey Delete\nkey Close\npass 2\nkey y\npass 2\nkey F\nkey y\npass 3\n");
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_EQ(s.Log().find("Cleanup the World"), std::string::npos) << "the question was not answered";
  EXPECT_EQ(test::ReadFile(s.File("traindat.txt")), kLayout) << "never saved: the program ended";
}

// ---------------------------------------------------------------- track editor

TEST(E2eEditor, TurnoutSignalsAndRefusedDeletes) {
  Session s;
  // Edit North; mark its segment 7 (the view centres on it, putting South's root at
  // (89, 249)); click South's root to edit South.
  std::string script = std::string(kLoadLayout) + Press(140, 240, 1) +
                       "key e\npass 1\nkey -\npass 1\nkey Space\npass 1\n" +
                       Press(89, 249, 1) +
                       "key -\npass 1\nkey u\npass 2\nscreenshot @notparallel.bmp\n"  // seg 7 "L"
                       "key -\npass 1\nkey u\npass 2\nscreenshot @created.bmp\n"      // seg 6
                       "key Delete\npass 2\nscreenshot @turnoutseg.bmp\n"
                       "key -\npass 1\nkey -\npass 1\nkey Delete\npass 2\n"           // seg 4
                       "screenshot @trainseg.bmp\n"
                       "key i\ntext STOP\nkey Enter\ntext Slow\nkey Enter\npass 2\n"
                       "key e\npass 2\n" + kSaveAndQuit;
  auto r = s.Run(script);
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(Shows(s.Shot("notparallel.bmp"), "Error: Tracks not parallel (0 <> 496) angle512=16"));
  EXPECT_TRUE(Shows(s.Shot("created.bmp"), "Create turnout 1"));
  EXPECT_TRUE(Shows(s.Shot("turnoutseg.bmp"), "Error: segment belongs to a turnout"));
  EXPECT_TRUE(Shows(s.Shot("trainseg.bmp"), "Error: segment carries a train"));
  std::string saved = s.Saved();
  EXPECT_NE(saved.find("Turnout\n  North\n  7 "), std::string::npos) << saved;
  EXPECT_NE(saved.find("  South\n  6 "), std::string::npos);
  EXPECT_NE(saved.find("ffff(stop,slow)ffLf"), std::string::npos) << "signals in lower case";
}

}  // namespace
}  // namespace velmora
