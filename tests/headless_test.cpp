// The input-script language and the headless backend's key and pass semantics.
#include <gtest/gtest.h>

#include <limits>

#include "platform/headless_platform.h"

namespace velmora {
namespace {

std::unique_ptr<HeadlessPlatform> Load(const std::string& text) {
  std::vector<ScriptCommand> cmds;
  std::string error;
  EXPECT_TRUE(ParseScript(text, cmds, error)) << error;
  return std::make_unique<HeadlessPlatform>(std::move(cmds));
}

TEST(ScriptParseTest, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;  // "" = valid
  } cases[] = {
      {"# comment\n\n  pass 3\nkey n\nkey Space\nkey F10\ntext hello world\n", ""},
      {"mouse 10 20\nmouse 639 479 5\nmouse out\nwheel -3\nscreenshot a.png\n", ""},
      {"pass\n", "line 1"},
      {"pass -1\n", "line 1"},
      {"\nkey Nope\n", "line 2"},
      {"key ab\n", "line 1"},
      {"mouse 640 0\n", "line 1"},
      {"mouse 1\n", "line 1"},
      {"wheel x\n", "line 1"},
      {"screenshot shot.jpg\n", "line 1"},
      {"pass 1\njump 3\n", "line 2"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    bool ok = ParseScript(c.text, cmds, error);
    if (*c.error == '\0') {
      EXPECT_TRUE(ok) << c.text << ": " << error;
    } else {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

TEST(ScriptParseTest, KeyNamesGiveTheirCodes) {
  EXPECT_EQ(KeysForName("PageUp"), std::vector<std::string>{"\xFFI"});
  EXPECT_EQ(KeysForName("F1"), std::vector<std::string>{"\xFF;"});
  EXPECT_EQ(KeysForName("Close"), std::vector<std::string>{"\xFFk"});
  EXPECT_EQ(KeysForName("ShiftTab"), (std::vector<std::string>{"\xFF\x0F", "\t"}));
  EXPECT_EQ(KeysForName("+"), std::vector<std::string>{"+"});
  EXPECT_TRUE(KeysForName("").empty());
  // Undo and redo: the recorder writes the names a script reads back.
  for (const char* name : {"Ctrl+Z", "Ctrl+Y"}) {
    ASSERT_EQ(KeysForName(name).size(), 1u) << name;
    EXPECT_EQ(ScriptKeyName(KeysForName(name)[0]), name);
  }
  EXPECT_EQ(KeysForName("Ctrl+Z")[0], "\x1a");
  EXPECT_EQ(KeysForName("Ctrl+Y")[0], "\x19");
}

TEST(HeadlessTest, PassesRunWithTheCurrentInputThenKeysReturnEsc) {
  auto p = Load("key a\nmouse 5 6 1\npass 2\nkey b\npass 1\n");
  p->BeginPass();  // pass 1 of 2
  EXPECT_EQ(p->ReadKey(false), "a");
  EXPECT_EQ(p->ReadMouse().Buttons, 1);
  p->BeginPass();  // pass 2 of 2: no key queued
  EXPECT_EQ(p->ReadKey(false), "");
  p->BeginPass();  // "key b", "pass 1": the last pass
  EXPECT_EQ(p->ReadKey(false), "b");
  EXPECT_EQ(p->ReadKey(false), "\x1b");  // script exhausted
}

TEST(HeadlessTest, ModalReadsRunScriptLinesAndSkipPass) {
  auto p = Load("pass 1\npass 5\nmouse out\nkey y\npass 1\nkey z\n");
  p->BeginPass();
  EXPECT_EQ(p->ReadKey(false), "");
  EXPECT_EQ(p->ReadKey(true), "y");  // "pass 5" skipped, the mouse line ran
  EXPECT_EQ(p->ReadMouse().X, -1);
  EXPECT_EQ(p->ReadKey(true), "z");
  EXPECT_EQ(p->ReadKey(true), "\x1b");
}

TEST(HeadlessTest, ModalReadAtTheEndOfTheScriptGetsEscDuringAPassBatch) {
  // A dialog opened in the first of 20 passes, with nothing left to read: the wait must
  // end (ESC) instead of waiting for passes that cannot run while it waits.
  auto p = Load("key x\npass 20\n");
  p->BeginPass();
  EXPECT_EQ(p->ReadKey(false), "x");
  EXPECT_EQ(p->ReadKey(true), "\x1b");
  EXPECT_EQ(p->ReadKey(false), "");  // the main loop still runs its remaining passes
}

TEST(HeadlessTest, WheelCounterStopsAtTheEndsOfItsRange) {
  std::string up, down;
  for (int i = 0; i < 2200; ++i) up += "wheel 1000000\n";  // 2.2e9 steps: past INT_MAX
  for (int i = 0; i < 4400; ++i) down += "wheel -1000000\n";
  auto p = Load(up + "key a\n" + "wheel -1\nkey b\n" + down + "key c\n");
  EXPECT_EQ(p->ReadKey(true), "a");
  EXPECT_EQ(p->ReadMouse().Wheel, std::numeric_limits<int>::max());
  EXPECT_EQ(p->ReadKey(true), "b");
  EXPECT_EQ(p->ReadMouse().Wheel, std::numeric_limits<int>::max() - 1);  // still moves back
  EXPECT_EQ(p->ReadKey(true), "c");
  EXPECT_EQ(p->ReadMouse().Wheel, std::numeric_limits<int>::min());
}

TEST(HeadlessTest, ClockAdvancesOnlyBySleeps) {
  auto p = Load("pass 1\n");
  EXPECT_EQ(p->Timer(), 0.0);
  p->Sleep(10);
  p->Sleep(5);
  EXPECT_DOUBLE_EQ(p->Timer(), 0.015);
}

}  // namespace
}  // namespace velmora
