// Code page 437, the character set of both fonts: key bytes 32..126 are ASCII, single
// bytes 128..254 the letters and signs above 127 (ä = 0x84, ß = 0xE1, ...). Typed text
// arrives as UTF-8 and is turned into these bytes.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// Byte 32..126 or 128..254 of a code point; -1 when code page 437 has no such sign.
int Cp437Byte(char32_t codePoint);
// The code point of byte 32..126 or 128..254; 0 for any other byte.
char32_t Cp437CodePoint(unsigned char byte);
// One key per character of UTF-8 text. A character outside code page 437 (or a byte
// that is not UTF-8) is left out and `skipped` counts it.
std::vector<std::string> Cp437Keys(const std::string& utf8, int* skipped = nullptr);
// UTF-8 of a code page 437 byte; "" for bytes outside 32..126 and 128..254.
std::string Cp437ToUtf8(unsigned char byte);

}  // namespace velmora
