/*
 * Checks the vector model file in both directions: SaveModelFile turns the model table into blocks
 * of hex lines, and LoadModelFile merges such blocks back into the table by name. The tests fix
 * the exact file text, the decoding of malformed hex, and the messages sent to the console, the
 * log and the status line. Wrong code is reported but still stored as decoded, so the expected
 * bytes matter as much as the warnings. Failed loads and saves must leave both table and files as
 * they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/model_file.h"
#include "recording_ui.h"
#include "test_support.h"

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

using test::RecordingUi;

// Holds a table, a data directory and a transcript of its own. Loading and saving find their files
// through g.DataDir, so callers pass bare file names.
struct ModelFixture {
  TempDir dir;
  World w;
  Control g;
  RecordingUi ui;
  ModelFixture() { g.DataDir = dir.Path(); }
  // Puts the model straight into the given slot, past the loader, so a test can set up gaps and
  // duplicate names.
  void Add(int slot, const std::string& name, const std::string& code) {
    w.Models[slot] = std::make_unique<Model>(Model{name, code});
  }
  void Load(const std::string& text) {
    WriteFile(dir.File("mod.txt"), text);
    LoadModelFile(w, g, ui, "mod.txt");
  }
};

// Multiples of 17 up to 255 have two equal hex digits, which makes a swapped or lost byte easy to
// see. The seventeenth is 272, whose low byte is 10 in hex.
std::string Bytes(int n) {
  std::string code;
  for (int i = 0; i < n; ++i) code += static_cast<char>(i * 17);  // 00 11 22 .. EF FF 10
  return code;
}

// Models are written in slot order; free slots and models without code get no block. Seventeen
// bytes need a second line that holds just the last one.
TEST(SaveModelFile, WritesHexLinesOfSixteenBytes) {
  ModelFixture f;
  f.Add(1, "Sixteen", Bytes(16));
  f.Add(2, "Empty", "");
  f.Add(4, "Seventeen", Bytes(17));
  f.Add(5, "Zeros", std::string(3, '\0'));
  ASSERT_TRUE(SaveModelFile(f.w, f.g, f.ui));
  std::string sep(36, '#');
  EXPECT_EQ(ReadFile(f.dir.File("trainmod.txt")),
            sep + "\r\n#\r\n# velmora vector model file\r\n#\r\n" + sep + "\r\n\r\n"
            "\r\nmodel\r\n  Sixteen\r\n  00112233445566778899AABBCCDDEEFF\r\nendmodel\r\n"
            "\r\nmodel\r\n  Seventeen\r\n  00112233445566778899AABBCCDDEEFF\r\n  10\r\n"
            "endmodel\r\n"
            "\r\nmodel\r\n  Zeros\r\n  000000\r\nendmodel\r\n");
  // The text is first written under the .tmp name, which must be gone after a successful save.
  EXPECT_FALSE(std::filesystem::exists(f.dir.File("trainmod.txt.tmp")));
}

// A known name keeps its slot and has its code replaced, while a new one takes the lowest free
// slot, here 2. When two slots share a name the higher one is used, so Twin changes in slot 7 and
// not in slot 3. Progress lines carry the line number in the file.
TEST(LoadModelFile, MergesBlocksAndPrintsProgress) {
  ModelFixture f;
  f.Add(1, "House", "old");
  f.Add(3, "Twin", "low");
  f.Add(7, "Twin", "high");
  f.Load(
      "# header\r\n\r\n"
      "model\r\n  House  \r\n  7aff\r\n7AF\r\nENDMODEL\r\n"  // lines 3..7
      "Model\nNew one\n7AF0F\n7\nG5\n5g\nEndModel\n"         // lines 8..14
      "MODEL\nTwin\n01 02\nendmodel\n"                     // lines 15..18
      "model\nNew one\nabcd\nendmodel\n"                   // lines 19..22
      "model\n");                                         // line 23: no name follows
  EXPECT_EQ(f.w.Models[1]->Code, "\x7A\xFF\x7A\x0F");
  ASSERT_TRUE(f.w.Models[2]);
  EXPECT_EQ(f.w.Models[2]->Name, "New one");
  EXPECT_EQ(f.w.Models[2]->Code, "\xAB\xCD");  // the second block replaced the first
  EXPECT_EQ(f.w.Models[3]->Code, "low");
  EXPECT_EQ(f.w.Models[7]->Code, std::string("\x01\x00", 2));  // "01 02": "01", " 0"
  EXPECT_FALSE(f.w.Models[4]);
  EXPECT_EQ(
      f.ui.shown,
      "<clear>\n"
      "    3 model\n    4 House\nModel already exist (index=1)\n"
      "Model [House] line 6: odd number of hex digits (3), the last one is read as a byte alone\n\n"
      "    8 Model\n    9 New one\nModel is new\n"
      "Model [New one] line 10: odd number of hex digits (5), the last one is dropped (5 more "
      "problems)\n\n"
      "   15 MODEL\n   16 Twin\nModel already exist (index=7)\n"
      "Model [Twin] line 17: \" \" is not a hex digit (2 more problems)\n\n"
      "   19 model\n   20 New one\nModel already exist (index=2)\n"
      "Model [New one] line 21: byte AB is no instruction and is passed over (1 more problem)\n\n"
      "   23 model\n"
      "<clear>\n");
}

// Digits are read in pairs, line by line. With an odd count the last digit is dropped for lengths
// 1, 5 and 9, but becomes a byte of its own for lengths 3 and 7: "7AF" gives 7A 0F, "7AF0F" gives
// 7A F0. A pair with a bad first digit gives 00, and one with a bad second digit gives the first
// digit alone, so "5G" is 05.
TEST(LoadModelFile, DecodesPairsWithTheOddLengthRule) {
  struct Case {
    const char* line;
    std::string bytes;
  } cases[] = {
      {"7AFF", "\x7A\xFF"},      {"7aff", "\x7A\xFF"},     {"7AF", "\x7A\x0F"},
      {"7", ""},                 {"7AF0F", "\x7A\xF0"},    {"7AF0FFF", "\x7A\xF0\xFF\x0F"},
      {"G5", std::string(1, '\0')}, {"5G", "\x05"},        {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ModelFixture f;
    f.Load(std::string("model\nM\n") + c.line + "\nendmodel\n");
    // The model is stored even when its lines decode to no bytes at all.
    ASSERT_TRUE(f.w.Models[1]);
    EXPECT_EQ(f.w.Models[1]->Code, c.bytes);
  }
}

// Code that does not read as its writer meant is said once per model, with the line of
// its first problem in the file, and taken exactly as the reading rules give it.
TEST(LoadModelFile, CodeErrorsAreSaidOncePerModelAndTheCodeIsKeptAsRead) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // code lines; the first is line 5 of the file
    std::string code;                // what the model holds, as the rules decode it
    std::string warning;             // after "Model [M] line "; "" for none
  } cases[] = {
      {"sound code", {"4C80808080", "5A0A"}, "\x4C\x80\x80\x80\x80\x5A\x0A", ""},
      {"odd length, last digit dropped",
       {"4F0000010"},
       std::string("\x4F\x00\x00\x01", 4),
       "5: odd number of hex digits (9), the last one is dropped"},
      {"odd length, last digit alone",
       {"4C80808080", "5A2"},
       "\x4C\x80\x80\x80\x80\x5A\x02",
       "6: odd number of hex digits (3), the last one is read as a byte alone"},
      {"not a hex digit",
       {"4F00G001"},
       std::string("\x4F\x00\x00\x01", 4),
       "5: \"G\" is not a hex digit"},
      {"instruction cut short",
       {"4C8080", "80"},
       "\x4C\x80\x80\x80",
       "5: instruction 4C is cut short (3 of its 4 bytes), not drawn"},
      {"unknown op",
       {"76", "41", "5A0A"},
       "\x76\x41\x5A\x0A",
       "6: byte 41 is no instruction and is passed over"},
      {"first problem in file order, then the count",
       {"41", "4F00001", "4C"},
       std::string("\x41\x4F\x00\x00\x01\x4C", 6),
       "5: byte 41 is no instruction and is passed over (2 more problems)"},
      {"an instruction over two lines is sound", {"4C80", "808080"}, "\x4C\x80\x80\x80\x80", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelFixture f;
    const Log log(f.dir.File("trainlog.txt"));
    std::string text = "# header\r\n\r\nmodel\r\n  M\r\n";
    for (const std::string& line : c.lines) text += "  " + line + "\r\n";
    WriteFile(f.dir.File("mod.txt"), text + "endmodel\r\n");
    LoadModelFile(f.w, f.g, f.ui, "mod.txt", log);
    ASSERT_TRUE(f.w.Models[1]);
    EXPECT_EQ(f.w.Models[1]->Code, c.code);
    const std::string warning = c.warning.empty() ? "" : "Model [M] line " + c.warning;
    // The log may not exist when nothing was reported, so its absence counts as empty text.
    const std::string logged = std::filesystem::exists(log.Path()) ? ReadFile(log.Path()) : "";
    EXPECT_EQ(logged, warning.empty() ? "" : warning + "\r\n");
    EXPECT_EQ(f.g.StatusText, warning);
    const size_t said = f.ui.shown.find("Model [M]");  // on the console once, or not at all
    EXPECT_EQ(said == std::string::npos ? "" : f.ui.shown.substr(said, warning.size() + 1),
              warning.empty() ? "" : warning + "\n");
    // If no message was found, said is npos and said + 1 wraps around to 0, so this search covers
    // the whole transcript.
    EXPECT_EQ(f.ui.shown.find("Model [M]", said + 1), std::string::npos);
  }

  // Several models with errors: one log line each, the status line sums them up.
  ModelFixture f;
  const Log log(f.dir.File("trainlog.txt"));
  // This load gets no log of ours; it writes mod.txt and fills the slots. The second load replaces
  // the same three models and fills the log, and its status counts 2 models, not 4, so the count
  // starts anew with each load.
  f.Load("model\nA\n41\nendmodel\nmodel\nB\n4C\nendmodel\nmodel\nC\n76\nendmodel\n");
  LoadModelFile(f.w, f.g, f.ui, "mod.txt", log);
  EXPECT_EQ(ReadFile(log.Path()),
            "Model [A] line 3: byte 41 is no instruction and is passed over\r\n"
            "Model [B] line 7: instruction 4C is cut short (0 of its 4 bytes), not drawn\r\n");
  EXPECT_EQ(f.g.StatusText, "Model code errors in 2 models, see trainlog.txt");
}

// The guide's example of a model with an error gives the message the guide shows.
TEST(LoadModelFile, TheGuidesExampleSaysWhatTheGuideShows) {
  const std::string guide = ReadFile(std::string(VELMORA_SOURCE_DIR) + "/docs/guide.md");
  size_t at = guide.find("### When a model's code has an error");
  ASSERT_NE(at, std::string::npos);
  std::vector<std::string> blocks;  // the section's first two code blocks
  // Only bare fences are matched: an opening fence with a language tag would be missed and the
  // wrong text taken as a block. The 4 is the length of the fence with its line feed.
  for (int i = 0; i < 2; ++i) {
    const size_t start = guide.find("```\n", at);
    ASSERT_NE(start, std::string::npos);
    const size_t end = guide.find("```\n", start + 4);
    ASSERT_NE(end, std::string::npos);
    blocks.push_back(guide.substr(start + 4, end - start - 4));
    at = end + 4;
  }
  ModelFixture f;
  const Log log(f.dir.File("trainlog.txt"));
  WriteFile(f.dir.File("trainmod.txt"), blocks[0]);
  LoadModelFile(f.w, f.g, f.ui, "trainmod.txt", log);
  // The log ends its lines with CR LF, so the block's final LF is swapped for that. The guide's
  // second block therefore has to be a single line.
  EXPECT_EQ(ReadFile(log.Path()), blocks[1].substr(0, blocks[1].size() - 1) + "\r\n");
}

// Inside a block there are no comments or blank separators: each line is read as code until
// "endmodel" or the end of the file. The empty line adds nothing, and the last line counts even
// without a line end.
TEST(LoadModelFile, BlockWithoutEndLineRunsToTheEndOfTheFile) {
  ModelFixture f;
  f.Load("model\nTail\n01\n\n# 02\n03");
  ASSERT_TRUE(f.w.Models[1]);
  EXPECT_EQ(f.w.Models[1]->Code, std::string("\x01\x00\x02\x03", 4));  // "# 02": 00 02
}

// A full table refuses only new names. The lines of the refused block still have to be skipped, so
// that the block for M100 behind it is found and replaces the code in slot 100.
TEST(LoadModelFile, FullTableSkipsNewModels) {
  ModelFixture f;
  for (int i = 1; i <= kMaxModelSlot; ++i) f.Add(i, std::string("M").append(std::to_string(i)), "x");
  f.Load("model\nExtra\n0102\nendmodel\nmodel\nM100\n03\nendmodel\n");
  EXPECT_EQ(FindModel(f.w, "Extra"), 0);
  EXPECT_EQ(f.w.Models[100]->Code, "\x03");
  EXPECT_NE(f.ui.shown.find("Model is new\nNo free model slot - model skipped\n"),
            std::string::npos);
}

// The 256 byte values include some that are no instruction; loading reports those but must not
// change or drop them.
TEST(ModelFile, RoundTripKeepsEveryByte) {
  ModelFixture f;
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  f.Add(1, "All bytes", all);
  f.Add(2, "One", "\x80");
  ASSERT_TRUE(SaveModelFile(f.w, f.g, f.ui));
  ModelFixture g2;
  // Copying the control gives the second fixture the first one's data directory, where the saved
  // file lies. Without it the load would look in its own empty directory.
  g2.g = f.g;
  LoadModelFile(g2.w, g2.g, g2.ui, "trainmod.txt");
  ASSERT_TRUE(g2.w.Models[1] && g2.w.Models[2]);
  EXPECT_EQ(g2.w.Models[1]->Code, all);
  EXPECT_EQ(g2.w.Models[2]->Name, "One");
  EXPECT_EQ(g2.w.Models[2]->Code, "\x80");
}

TEST(ModelFile, FailuresLeaveFilesAndTableAlone) {
  ModelFixture f;
  f.Add(1, "House", "abc");
  LoadModelFile(f.w, f.g, f.ui, "none.txt");
  EXPECT_EQ(f.ui.shown,
            "<clear>\nError - Can't open file " + f.dir.File("none.txt") + "\n<key>\n<clear>\n");
  EXPECT_EQ(f.w.Models[1]->Code, "abc");

  // The transcript only grows, so it is emptied to compare the save's messages alone.
  f.ui.shown.clear();
  WriteFile(f.dir.File("trainmod.txt"), "previous");
  // A directory with the temporary file's name keeps the save from creating that file. The save
  // has to fail there, before the previous trainmod.txt is touched.
  std::filesystem::create_directory(f.dir.File("trainmod.txt.tmp"));
  EXPECT_FALSE(SaveModelFile(f.w, f.g, f.ui));
  EXPECT_EQ(ReadFile(f.dir.File("trainmod.txt")), "previous");
  EXPECT_EQ(f.ui.shown, "<clear>\nError - Can't save file " + f.dir.File("trainmod.txt") +
                            "\n<key>\n<clear>\n");
}

}  // namespace
}  // namespace velmora
