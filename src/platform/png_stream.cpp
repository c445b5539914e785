// libpng's row interface. libpng reports errors by longjmp to the setjmp of the calling
// function, so every function that calls into it sets the jump point first and holds no
// object with a destructor of its own.
#include "platform/png_stream.h"

#include <png.h>

#include <csetjmp>

namespace velmora {

namespace {

png_structp Png(void* p) { return static_cast<png_structp>(p); }
png_infop Info(void* p) { return static_cast<png_infop>(p); }

// Warnings (such as a too-large picture's memory use) are not failures; stay quiet.
void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

PngStream::~PngStream() { Release(); }

void PngStream::Release() {
  if (png_) {
    png_structp png = Png(png_);
    png_infop info = Info(info_);
    png_destroy_write_struct(&png, info ? &info : nullptr);
  }
  png_ = info_ = nullptr;
  file_.Abandon();
}

bool PngStream::Open(const std::string& path, int32_t width, int32_t height) {
  Release();
  failed_ = false;
  written_ = 0;
  width_ = width;
  height_ = height;
  if (width <= 0 || height <= 0) return failed_ = true, false;
  rgb_.assign(static_cast<size_t>(width) * 3, 0);
  if (!file_.Begin(path)) return failed_ = true, false;
  png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
  if (!png_) return failed_ = true, false;
  info_ = png_create_info_struct(Png(png_));
  if (!info_) return failed_ = true, false;
  if (setjmp(png_jmpbuf(Png(png_)))) return failed_ = true, false;
  png_init_io(Png(png_), file_.File());
  png_set_IHDR(Png(png_), Info(info_), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(Png(png_), Info(info_));
  return true;
}

bool PngStream::WriteRow(const uint32_t* pixels) {
  for (int32_t x = 0; x < width_; ++x) {
    rgb_[3 * static_cast<size_t>(x)] = static_cast<uint8_t>(pixels[x] >> 16);
    rgb_[3 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(pixels[x] >> 8);
    rgb_[3 * static_cast<size_t>(x) + 2] = static_cast<uint8_t>(pixels[x]);
  }
  if (setjmp(png_jmpbuf(Png(png_)))) return false;
  png_write_row(Png(png_), rgb_.data());
  return true;
}

bool PngStream::WriteRows(const Image& band, int32_t first, int32_t rows) {
  if (failed_ || !png_ || band.Width < width_ || first < 0 || rows < 0 || rows > band.Height - first ||
      rows > height_ - written_)
    return failed_ = true, false;
  for (int32_t y = first; y < first + rows; ++y) {
    if (!WriteRow(band.Row(y))) return failed_ = true, false;
    ++written_;
  }
  return true;
}

bool PngStream::WriteEnd() {
  if (setjmp(png_jmpbuf(Png(png_)))) return false;
  png_write_end(Png(png_), Info(info_));
  return true;
}

bool PngStream::Finish() {
  bool ok = !failed_ && png_ && written_ == height_ && WriteEnd() && file_.Commit();
  Release();
  failed_ = !ok;
  return ok;
}

}  // namespace velmora
