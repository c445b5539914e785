// The input-script language and the headless backend's key and pass semantics.
#include <gtest/gtest.h>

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
      {"text Stra\xC3\x9F" "e \xC3\xA4\n", ""},
      {"text \xE2\x82\xAC\n", "line 1"},  // the euro sign: not in code page 437
      {"key \xC3\xA4\xA4\n", "line 1"},     // a stray UTF-8 continuation byte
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

TEST(ScriptParseTest, CodePage437LettersInUtf8) {
  // UTF-8 letters become their code page 437 byte; recordings write them back as UTF-8.
  struct Case {
    const char* Utf8;
    unsigned char Byte;
  } cases[] = {{"\xC3\xA4", 0x84}, {"\xC3\x96", 0x99}, {"\xC3\xBC", 0x81}, {"\xC3\x9F", 0xE1},
               {"\xC3\xA9", 0x82}, {"\xC3\x87", 0x80}, {"\xC2\xB0", 0xF8}, {"\xE2\x96\xA0", 0xFE}};
  for (const Case& c : cases) {
    const std::string key(1, static_cast<char>(c.Byte));
    EXPECT_EQ(KeysForName(c.Utf8), std::vector<std::string>{key}) << c.Utf8;
    EXPECT_EQ(ScriptKeyName(key), c.Utf8) << int(c.Byte);
  }
  EXPECT_EQ(KeysForName("\x84"), std::vector<std::string>{"\x84"});  // a raw byte still reads
  EXPECT_TRUE(KeysForName("\xC3\xA4x").empty());                   // two characters
  EXPECT_TRUE(KeysForName("\xC0\xA4").empty());                    // over-long form
  auto p = Load("text S\xC3\xBC" "d\npass 1\n");
  p->BeginPass();
  EXPECT_EQ(p->ReadKey(false), "S");
  EXPECT_EQ(p->ReadKey(false), "\x81");
  EXPECT_EQ(p->ReadKey(false), "d");
}

TEST(KeyTest, PrintableKeysAreSingleBytesOutsideControlsAndTheExtendedPrefix) {
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(IsPrintableKey(std::string(1, static_cast<char>(c))), (c >= 32 && c <= 126) || (c >= 128 && c <= 254)) << c;
  EXPECT_FALSE(IsPrintableKey(""));
  EXPECT_FALSE(IsPrintableKey("\xFFH"));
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

TEST(HeadlessTest, ClockAdvancesOnlyBySleeps) {
  auto p = Load("pass 1\n");
  EXPECT_EQ(p->Timer(), 0.0);
  p->Sleep(10);
  p->Sleep(5);
  EXPECT_DOUBLE_EQ(p->Timer(), 0.015);
}

}  // namespace
}  // namespace velmora
