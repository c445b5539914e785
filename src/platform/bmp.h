// BMP file access through SDL's loader (only platform/ touches SDL).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/image.h"

namespace velmora {

// The size a BMP file claims: Width columns, Height rows (negative: stored top-down).
struct BmpSize {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitsPerPixel = 0;
  uint32_t InfoSize = 0;     // bytes of the info header (12: the old core header)
  uint32_t PixelOffset = 0;  // where the pixel rows start
  bool Compressed = false;   // rows not stored in full (run-length coded and the like)
};
// Reads the header of an open BMP file and judges it before anything the size of the
// image is allocated: false when it is not a BMP, claims no pixels, is compressed and
// claims more than kMaxRleBmpPixels (such a file is always decoded whole), or is shorter
// than the pixel rows an uncompressed file of that size must hold. An uncompressed file
// may be of any size here: its corner can be read on its own. Leaves the file position
// anywhere.
bool ReadBmpSize(std::FILE* f, BmpSize& size);
inline constexpr int64_t kMaxBmpPixels = int64_t{64} << 20;     // 8192 x 8192
inline constexpr int64_t kMaxRleBmpPixels = int64_t{16} << 20;  // 4096 x 4096
// Whether a file of this size may be decoded whole: at most kMaxBmpPixels
// (kMaxRleBmpPixels compressed).
bool FitsWhole(const BmpSize& size);
// Loads a BMP file into img, which must already have the file's size (width x |height|).
// False when the file cannot be read, is not a BMP, is too large to decode whole
// (FitsWhole), or has another size. The path form opens regular files only.
bool LoadBmpInto(std::FILE* f, Image& img);
bool LoadBmpInto(const std::string& path, Image& img);
// Loads the top-left corner of a BMP file, at most maxWidth x maxHeight pixels, into img
// (made that size), as LoadBmpInto would load those pixels. The header is judged by
// ReadBmpSize first. Of an uncompressed file only the corner's rows are read and decoded,
// so memory follows the corner, not the file, whatever the file's size; a compressed file
// or one with a rare short OS/2 header is decoded whole (only when FitsWhole) and the
// corner copied out.
bool LoadBmpCorner(std::FILE* f, int32_t maxWidth, int32_t maxHeight, Image& img);
// Write img as a 24-bit BMP or an RGB PNG, through the safe replace of WriteFileSafely.
// False on failure; path is then untouched.
bool SaveBmp24(const std::string& path, const Image& img);
bool SavePng(const std::string& path, const Image& img);

}  // namespace velmora
