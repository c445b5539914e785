// Writing a PNG a band of rows at a time, for pictures too large to hold whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/image.h"

namespace velmora {

class PngStream {
 public:
  PngStream() = default;
  ~PngStream();
  PngStream(const PngStream&) = delete;
  PngStream& operator=(const PngStream&) = delete;

  // Starts replacing path (through its temporary file, see SafeFileWrite) and writes
  // the header of a width x height RGB picture.
  bool Open(const std::string& path, int32_t width, int32_t height);
  // Appends `rows` rows of band from row `first` on (band at least the picture's width wide).
  bool WriteRows(const Image& band, int32_t first, int32_t rows);
  // Writes the end of the file and renames it into place; false if anything failed on
  // the way or fewer rows than the height were written (path is then untouched).
  bool Finish();

 private:
  bool WriteRow(const uint32_t* pixels);
  bool WriteEnd();
  void Release();

  void* png_ = nullptr;   // png_structp
  void* info_ = nullptr;  // png_infop
  SafeFileWrite file_;
  std::vector<uint8_t> rgb_;
  int32_t width_ = 0, height_ = 0, written_ = 0;
  bool failed_ = false;
};

}  // namespace velmora
