/*
 * Converts between code page 437 bytes and Unicode, in both directions, through one 127-entry
 * table. Typed UTF-8 is decoded a character at a time, and each code point is then searched for in
 * the table; the way back indexes the table directly and encodes the result as UTF-8. Bytes
 * 32..126 bypass the table because they equal their code points. Control characters, 127 and 255
 * have no mapping either way.
 */
#include "platform/cp437.h"

namespace velmora {

namespace {

// Code points of bytes 128..254.
constexpr char16_t kHigh[127] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB,
    0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4,
    0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5,
    0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592,
    0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0,
};

// Decodes one UTF-8 character at s[i]; advances i. Returns -1 for a malformed sequence
// (i then moves past its first byte).
long DecodeUtf8(const std::string& s, size_t& i) {
  // Only the lead byte is consumed here. The continuation bytes are consumed after all checks
  // pass, so a malformed sequence is retried from its second byte and may count as several skipped
  // characters.
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  // Leads 0x80..0xBF are stray continuation bytes, and 0xC0 and 0xC1 could only start overlong
  // forms, so the first valid multi-byte lead is 0xC2.
  const int extra = lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
  if (extra < 0) return -1;
  // Keeps the payload bits of the lead: 5, 4 or 3 of them for 1, 2 or 3 extra bytes. For ä (C3 A4)
  // this gives 3, and the loop then makes 3 << 6 | 0x24 = 0xE4.
  long cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  // The smallest code point each length may carry; a lower one is an overlong form and is
  // rejected, as are surrogates.
  const long least[] = {0, 0x80, 0x800, 0x10000};
  if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += static_cast<size_t>(extra);
  return cp;
}

}  // namespace

int Cp437Byte(char32_t codePoint) {
  if (codePoint >= 32 && codePoint <= 126) return static_cast<int>(codePoint);
  // The position in the table gives the byte: 0xE4 stands at index 4, so ä becomes 132 (0x84).
  for (int k = 0; k < 127; ++k)
    if (kHigh[k] == codePoint) return 128 + k;
  return -1;
}

char32_t Cp437CodePoint(unsigned char byte) {
  if (byte >= 32 && byte <= 126) return byte;
  if (byte >= 128 && byte <= 254) return kHigh[byte - 128];
  return 0;
}

std::vector<std::string> Cp437Keys(const std::string& utf8, int* skipped) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < utf8.size();) {
    const long cp = DecodeUtf8(utf8, i);
    const int byte = cp < 0 ? -1 : Cp437Byte(static_cast<char32_t>(cp));
    if (byte >= 0)
      keys.emplace_back(1, static_cast<char>(byte));
    else if (skipped)
      ++*skipped;
  }
  return keys;
}

std::string Cp437ToUtf8(unsigned char byte) {
  const char32_t cp = Cp437CodePoint(byte);
  std::string out;
  if (cp == 0) return out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Three bytes are the longest form needed, as table entries are 16 bits wide. Byte 0xB0 maps
    // to 0x2591 and comes out as E2 96 91.
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace velmora
