// BMP file access through SDL's loader (only platform/ touches SDL).
#pragma once

#include <string>

#include "platform/image.h"

namespace velmora {

// Loads a BMP file into img, which must already have the file's size (width x |height|).
// False when the file cannot be read, is not a BMP, or has another size.
bool LoadBmpInto(const std::string& path, Image& img);
// Writes img as a 24-bit BMP. False on failure.
bool SaveBmp24(const std::string& path, const Image& img);
// Writes img as an RGB PNG. False on failure.
bool SavePng(const std::string& path, const Image& img);

}  // namespace velmora
