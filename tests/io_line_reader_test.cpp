/*
 * Pins down how one line of text becomes a number and how LineReader cuts a file into lines. A
 * table drives ParseNumberLine; the reader tests write small files and read them back in order,
 * since each read moves both the position and the line counter. Reads past the end or after a
 * failed open are covered too, because they have to give empty lines.
 */
#include <gtest/gtest.h>

#include <climits>

#include "io/line_reader.h"
#include "test_support.h"

namespace velmora {
namespace {

using test::TempDir;
using test::WriteFile;

// Shown is the part of the line taken as the number's text, without underscores; value counts only
// when ok is true.
struct NumberCase {
  const char* line;
  bool ok;
  int32_t value;
  const char* shown;
};

// The text is cut at the first character that cannot belong to a number, yet the value may use
// less of it: "12abc" is shown whole and gives 12. A line that starts with "#" or "+", or holds
// only underscores, has no number, while "abc" counts as 0. Values out of range stop at the int32
// limits.
TEST(ParseNumberLine, NumberSyntax) {
  const NumberCase cases[] = {
      {"0x00FF00  # green", true, 65280, "0x00FF00"},
      {"0X00FF00", true, 0, "0"},  // 'X' is no number character: cut to "0"
      {"0x7fffffff", true, INT32_MAX, "0x7fffffff"},
      {"0x", true, 0, "0x"},
      {"12abc", true, 12, "12abc"},
      {"abc", true, 0, "abc"},
      {"x", true, 0, "x"},
      {"-", true, 0, "-"},
      {"-5", true, -5, "-5"},
      {"-2147483648", true, INT32_MIN, "-2147483648"},
      {"1e3", true, 1000, "1e3"},
      {"1E3", true, 1000, "1E3"},
      {"1d3", true, 1000, "1d3"},
      {"1D3 # d exponent", true, 1000, "1D3"},
      {"5e", true, 5, "5e"},
      {"12deadbeef", true, 12, "12deadbeef"},  // exponent letter without digits
      {"25e-1", true, 2, "25e-1"},             // 2.5: half to even
      {"35e-1", true, 4, "35e-1"},
      {"-25e-1", true, -2, "-25e-1"},
      {"1e-999", true, 0, "1e-999"},
      {"2.7", true, 2, "2"},
      {"1 000", true, 1, "1"},
      {"1_000", true, 1000, "1000"},
      {"1__000", true, 1000, "1000"},
      {"1_0e1", true, 100, "10e1"},
      {"5-3", true, 5, "5-3"},
      {"99999999999", true, INT32_MAX, "99999999999"},
      {"-99999999999", true, INT32_MIN, "-99999999999"},
      {"1e999", true, INT32_MAX, "1e999"},
      {"0xFFFFFFFFFF", true, INT32_MAX, "0xFFFFFFFFFF"},
      {"# comment", false, 0, "#"},
      {"#5", false, 0, "#5"},
      {"+5", false, 0, "+5"},
      {"", false, 0, ""},
      {"___", false, 0, ""},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.line);
    NumberParse p = ParseNumberLine(c.line);
    EXPECT_EQ(p.Value.has_value(), c.ok);
    // EXPECT does not end the test, so an empty Value has to be ruled out before it is
    // dereferenced.
    if (c.ok && p.Value) {
      EXPECT_EQ(*p.Value, c.value);
    }
    EXPECT_EQ(p.Shown, c.shown);
  }
}

TEST(LineReader, StripsLineEndsAndSpacesAndCountsEveryRead) {
  TempDir dir;
  // Six lines: a CR is dropped only right before the LF, so the one inside "mid\rcr" stays.
  WriteFile(dir.File("f.txt"), "  a b \r\nline2\n\tx \n\r\nmid\rcr\nlast");
  LineReader in;
  ASSERT_TRUE(in.Open(dir.File("f.txt")));
  EXPECT_EQ(in.ReadTextLine(), "a b");
  EXPECT_EQ(in.ReadTextLine(), "line2");
  EXPECT_EQ(in.ReadTextLine(), "\tx");  // only spaces are trimmed
  EXPECT_EQ(in.ReadTextLine(), "");
  EXPECT_EQ(in.ReadTextLine(), "mid\rcr");
  EXPECT_FALSE(in.AtEnd());
  EXPECT_EQ(in.ReadTextLine(), "last");  // no line end at the end of the file
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.LineNumber(), 6);
  // Both reads past the end count, taking the line number from 6 to 8.
  EXPECT_EQ(in.ReadTextLine(), "");
  EXPECT_FALSE(in.ReadNumberLine().Value.has_value());
  EXPECT_EQ(in.LineNumber(), 8);

  ASSERT_TRUE(in.Open(dir.File("f.txt")));  // reopening resets the counter
  EXPECT_EQ(in.ReadTextLine(), "a b");
  EXPECT_EQ(in.LineNumber(), 1);
}

TEST(LineReader, BinaryBytesAndVeryLongLines) {
  TempDir dir;
  // The explicit length keeps the bytes after the NUL.
  std::string content("a\0b\xff\n", 5);
  content += std::string(3 << 20, '7') + "\n42\n";
  WriteFile(dir.File("bin.txt"), content);
  LineReader in;
  ASSERT_TRUE(in.Open(dir.File("bin.txt")));
  EXPECT_EQ(in.ReadTextLine(), std::string("a\0b\xff", 4));
  // Of 3,145,728 digits the first 1,048,576 are kept. The rest must be consumed up to the line
  // end, or the next read would return more sevens instead of 42.
  EXPECT_EQ(in.ReadTextLine().size(), size_t{1} << 20);  // the rest of the line is skipped
  NumberParse n = in.ReadNumberLine();
  ASSERT_TRUE(n.Value.has_value());
  EXPECT_EQ(*n.Value, 42);
  EXPECT_TRUE(in.AtEnd());
}

// A reader whose Open failed acts like one at the end of a file, so a read loop that tests AtEnd
// stops at once.
TEST(LineReader, MissingFile) {
  TempDir dir;
  LineReader in;
  EXPECT_FALSE(in.Open(dir.File("none.txt")));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.ReadTextLine(), "");
}

}  // namespace
}  // namespace velmora
