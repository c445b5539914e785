// The line readers shared by the ini script, the data file and the model file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "world/ui.h"

namespace velmora {

// Result of reading a number line's text: the value, or nullopt when malformed; `shown`
// is the text as it stood after removing underscores and cutting (for the message).
struct NumberParse {
  std::optional<int32_t> Value;
  std::string Shown;
};
NumberParse ParseNumberLine(const std::string& trimmedLine);
// Prints the three console lines of a malformed number line (the caller waits for a key).
void ReportBadNumber(Ui& ui, int lineNo, const std::string& shown);
// Value of one hexadecimal digit in either letter case; -1 for any other character.
int HexDigit(char c);
// Text from a file as a message shows it: control bytes (0..31, 127) written as escapes
// (CR as \r, TAB as \t, a NUL as \x00) so a stray CR or NUL cannot hide in a message.
std::string Printable(std::string_view text);
// Lower-case copy (ASCII letters only), for matching keywords.
std::string LowerCase(std::string text);

class LineReader {
 public:
  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  // Regular files only (see OpenRegularFile); resets the line counter.
  bool Open(const std::string& path);
  // Reads from `text`, which must outlive the reader (or the next Open/Close).
  bool OpenText(const std::string& text);
  void Close();
  ~LineReader() { Close(); }
  bool AtEnd() const;
  // Characters of one line kept; the rest of a longer line is skipped.
  static constexpr size_t kMaxLineLength = size_t{1} << 20;
  // Next line without CR/LF, trimmed of spaces at both ends; "" at the end of the file.
  // Every call counts a line. A line cut at kMaxLineLength is noted in OverlongLine.
  std::string ReadTextLine();
  // Number of the first line cut at kMaxLineLength since Open; 0 when none was.
  int OverlongLine() const { return overlongLine_; }
  // Next line as a number; nullopt when malformed (the caller reports it).
  NumberParse ReadNumberLine();
  int LineNumber() const { return lineNo_; }

 private:
  std::FILE* file_ = nullptr;
  int lineNo_ = 0;
  int overlongLine_ = 0;
};

}  // namespace velmora
