#include "io/line_reader.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/files.h"
#include "world/numeric.h"

namespace velmora {

namespace {

// Characters that may make up a number line; anything else cuts the text.
constexpr const char* kNumberChars = "-0123456789xabcdefABCDEF";

bool IsNumberChar(char c) { return c != '\0' && std::strchr(kNumberChars, c) != nullptr; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Hex digits from the start of text up to the first other character; saturates.
int32_t ReadHex(const std::string& text) {
  uint64_t value = 0;
  for (char c : text) {
    int d = HexDigit(c);
    if (d < 0) break;
    value = value * 16 + static_cast<uint64_t>(d);
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

// Optional sign, digits, optional exponent (e/E/d/D, optional sign, digits), read up to
// the first character that does not fit. No digits where the number begins: 0.
int32_t ReadDecimal(const std::string& text) {
  size_t i = 0;
  std::string canonical;
  if (i < text.size() && text[i] == '-') canonical += text[i++];
  size_t digitsStart = i;
  while (i < text.size() && IsDigit(text[i])) canonical += text[i++];
  if (i == digitsStart) return 0;
  if (i < text.size() && std::strchr("eEdD", text[i]) != nullptr) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && text[j] == '-') exponent += text[j++];
    size_t expStart = j;
    while (j < text.size() && IsDigit(text[j])) exponent += text[j++];
    if (j > expStart) canonical += exponent;
  }
  // strtod rounds correctly and gives +-HUGE_VAL or 0 for exponents out of range.
  return RoundHalfEven(std::strtod(canonical.c_str(), nullptr));
}

}  // namespace

NumberParse ParseNumberLine(const std::string& trimmedLine) {
  NumberParse result;
  std::string text;
  text.reserve(trimmedLine.size());
  for (char c : trimmedLine)
    if (c != '_') text += c;

  bool malformed = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsNumberChar(text[i])) continue;
    if (i == 0) {
      malformed = true;
      continue;
    }
    text.resize(i);
    break;
  }
  result.Shown = text;
  if (text.empty() || malformed) return result;

  if (text.size() >= 2 && text[0] == '0' && text[1] == 'x')
    result.Value = ReadHex(text.substr(2));
  else
    result.Value = ReadDecimal(text);
  return result;
}

bool LineReader::Open(const std::string& path) {
  Close();
  lineNo_ = 0;
  overlongLine_ = 0;
  file_ = OpenRegularFile(path);
  return file_ != nullptr;
}

bool LineReader::OpenText(const std::string& text) {
  Close();
  lineNo_ = 0;
  overlongLine_ = 0;
  if (text.empty()) return false;  // nothing to read; fmemopen refuses size 0 anyway
  file_ = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  return file_ != nullptr;
}

void LineReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool LineReader::AtEnd() const {
  if (!file_) return true;
  int c = std::getc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

std::string LineReader::ReadTextLine() {
  ++lineNo_;
  std::string line;
  if (!file_) return line;
  // One reader per file on one thread: the unlocked read is safe and much faster.
  for (int c = getc_unlocked(file_); c != EOF && c != '\n'; c = getc_unlocked(file_)) {
    if (line.size() < kMaxLineLength + 1) line += static_cast<char>(c);  // room for CR
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLineLength) {
    line.resize(kMaxLineLength);
    if (overlongLine_ == 0) overlongLine_ = lineNo_;
  }
  size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = line.find_last_not_of(' ');
  return line.substr(first, last - first + 1);
}

NumberParse LineReader::ReadNumberLine() { return ParseNumberLine(ReadTextLine()); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void ReportBadNumber(Ui& ui, int lineNo, const std::string& shown) {
  ui.ConsolePrint("*** Error");
  ui.ConsolePrint("*** invalid number format in line " + std::to_string(lineNo));
  ui.ConsolePrint(Printable(shown));
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) {
      out += c;
      continue;
    }
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
    }
  }
  return out;
}

std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace velmora
