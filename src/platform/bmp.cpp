// BMP reading and writing through SDL surfaces (no video subsystem needed), PNG writing
// through libpng.
#include "platform/bmp.h"

#include <SDL.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace velmora {

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

namespace {

uint32_t Le16(const unsigned char* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }

// Compression codes of the info header that store every pixel row in full.
bool Uncompressed(uint32_t compression) {
  return compression == 0 || compression == 3 || compression == 6;
}

}  // namespace

bool ReadBmpSize(std::FILE* f, BmpSize& size) {
  struct stat st;
  unsigned char h[34] = {};
  if (fstat(fileno(f), &st) != 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
  const size_t got = std::fread(h, 1, sizeof h, f);
  if (got < 26 || h[0] != 'B' || h[1] != 'M') return false;
  const uint32_t infoSize = Le32(h + 14);
  int64_t width, rows, bpp, compression = 0;
  if (infoSize == 12) {  // the old core header: 16-bit sizes, no compression
    width = Le16(h + 18);
    rows = Le16(h + 20);
    bpp = Le16(h + 24);
    size.Width = static_cast<int32_t>(width);
    size.Height = static_cast<int32_t>(rows);
  } else {
    if (got < sizeof h) return false;
    size.Width = static_cast<int32_t>(Le32(h + 18));
    size.Height = static_cast<int32_t>(Le32(h + 22));
    width = size.Width;
    rows = size.Height < 0 ? -int64_t{size.Height} : size.Height;
    bpp = Le16(h + 28);
    compression = Le32(h + 30);
  }
  if (width <= 0 || rows <= 0 || bpp <= 0 || bpp > 32) return false;
  const bool full = Uncompressed(static_cast<uint32_t>(compression));
  size.BitsPerPixel = static_cast<int32_t>(bpp);
  size.InfoSize = infoSize;
  size.PixelOffset = Le32(h + 10);
  size.Compressed = !full;
  if (!full) return width * rows <= kMaxRleBmpPixels;
  // The rows must be in the file (divided, as rows * stride may pass 64 bits).
  const int64_t stride = (width * bpp + 31) / 32 * 4;
  const int64_t room = static_cast<int64_t>(st.st_size) - int64_t{size.PixelOffset};
  return room >= 0 && rows <= room / stride;
}

bool FitsWhole(const BmpSize& size) {
  const int64_t rows = size.Height < 0 ? -int64_t{size.Height} : size.Height;
  return int64_t{size.Width} * rows <= (size.Compressed ? kMaxRleBmpPixels : kMaxBmpPixels);
}

bool LoadBmpInto(std::FILE* f, Image& img) {
  BmpSize size;
  if (!ReadBmpSize(f, size) || !FitsWhole(size)) return false;
  if (std::fseek(f, 0, SEEK_SET) != 0) return false;
  SDL_RWops* rw = SDL_RWFromFP(f, SDL_FALSE);
  if (!rw) return false;
  SurfacePtr loaded(SDL_LoadBMP_RW(rw, 1));
  if (!loaded) return false;
  SurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_XRGB8888, 0));
  if (!rgb || rgb->w != img.Width || rgb->h != img.Height) return false;
  if (SDL_MUSTLOCK(rgb.get())) SDL_LockSurface(rgb.get());
  for (int y = 0; y < rgb->h; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) +
                                                        static_cast<size_t>(y) * rgb->pitch);
    uint32_t* dst = img.Row(y);
    for (int x = 0; x < rgb->w; ++x) dst[x] = src[x] & 0xFFFFFF;
  }
  if (SDL_MUSTLOCK(rgb.get())) SDL_UnlockSurface(rgb.get());
  return true;
}

namespace {

void Put16(std::vector<uint8_t>& h, size_t at, uint32_t v) {
  h[at] = static_cast<uint8_t>(v);
  h[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& h, size_t at, uint32_t v) {
  Put16(h, at, v & 0xFFFF);
  Put16(h, at + 2, v >> 16);
}

// Headers, palettes and masks together are far smaller; a file whose pixels start later
// is not cut to its corner.
constexpr uint32_t kMaxPixelOffset = 1u << 20;

// Whether CornerFile can cut a file: uncompressed rows, a header whose size fields it
// knows (the core header or one of 40 bytes or more), pixels after the headers.
bool CanCutCorner(const BmpSize& size) {
  const int64_t offset = size.PixelOffset, infoSize = size.InfoSize;
  return !size.Compressed && (infoSize == 12 || infoSize >= 40) && offset >= 14 + infoSize &&
         offset <= kMaxPixelOffset;
}

// An uncompressed BMP file of just the top-left width x rows pixels of f, whose header
// ReadBmpSize has judged and CanCutCorner accepts: its header (palette and masks
// included) with the sizes changed, then the first bytes of each of the file's top
// `rows` rows. Reads only those rows.
bool CornerFile(std::FILE* f, const BmpSize& size, int32_t width, int32_t rows,
                std::vector<uint8_t>& out) {
  const uint32_t pixelOffset = size.PixelOffset;
  const bool core = size.InfoSize == 12;
  const int64_t height = size.Height, fileRows = height < 0 ? -height : height,
                bpp = size.BitsPerPixel;
  const int64_t stride = (int64_t{size.Width} * bpp + 31) / 32 * 4,
                cornerStride = (width * bpp + 31) / 32 * 4;
  out.assign(pixelOffset + static_cast<size_t>(cornerStride * rows), 0);
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(out.data(), 1, pixelOffset, f) != pixelOffset)
    return false;
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  if (core) {
    Put16(out, 18, static_cast<uint32_t>(width));
    Put16(out, 20, static_cast<uint32_t>(rows));
  } else {
    Put32(out, 18, static_cast<uint32_t>(width));
    Put32(out, 22, static_cast<uint32_t>(height < 0 ? -rows : rows));
    Put32(out, 34, static_cast<uint32_t>(cornerStride * rows));
  }
  // The top rows are the file's first ones when it is stored top-down, else its last ones.
  const int64_t firstRow = height < 0 ? 0 : fileRows - rows;
  uint8_t* dst = out.data() + pixelOffset;
  for (int64_t r = 0; r < rows; ++r, dst += cornerStride) {
    if (std::fseek(f, static_cast<long>(pixelOffset + (firstRow + r) * stride), SEEK_SET) != 0 ||
        std::fread(dst, 1, static_cast<size_t>(cornerStride), f) !=
            static_cast<size_t>(cornerStride))
      return false;
  }
  return true;
}

// Copies the top-left img.Width x img.Height pixels of a loaded surface into img.
bool CopyCorner(SDL_Surface* loaded, Image& img) {
  if (loaded->w < img.Width || loaded->h < img.Height) return false;
  // Straight into img's memory, converted as SDL_ConvertSurfaceFormat would (no blending).
  SurfacePtr corner(SDL_CreateRGBSurfaceWithFormatFrom(img.Pixels.data(), img.Width, img.Height, 32,
                                                       img.Pitch, SDL_PIXELFORMAT_XRGB8888));
  if (!corner || SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE) != 0) return false;
  SDL_Rect rect{0, 0, img.Width, img.Height};
  if (SDL_BlitSurface(loaded, &rect, corner.get(), nullptr) != 0) return false;
  for (uint32_t& p : img.Pixels) p &= 0xFFFFFF;
  return true;
}

}  // namespace

bool LoadBmpCorner(std::FILE* f, int32_t maxWidth, int32_t maxHeight, Image& img) {
  BmpSize size;
  if (!ReadBmpSize(f, size)) return false;
  const int32_t rows = size.Height < 0 ? -size.Height : size.Height;
  const int32_t width = std::min(size.Width, maxWidth), height = std::min(rows, maxHeight);
  SDL_RWops* rw;
  std::vector<uint8_t> corner;
  // Anything else is decoded whole, when it may be, and its corner copied out.
  if ((width == size.Width && height == rows) || !CanCutCorner(size)) {
    if (!FitsWhole(size) || std::fseek(f, 0, SEEK_SET) != 0) return false;
    rw = SDL_RWFromFP(f, SDL_FALSE);
  } else {
    if (!CornerFile(f, size, width, height, corner)) return false;
    rw = SDL_RWFromConstMem(corner.data(), static_cast<int>(corner.size()));
  }
  if (!rw) return false;
  SurfacePtr loaded(SDL_LoadBMP_RW(rw, 1));
  corner = {};
  if (!loaded) return false;
  img = Image(width, height);
  return CopyCorner(loaded.get(), img);
}

bool LoadBmpInto(const std::string& path, Image& img) {
  std::FILE* f = OpenRegularFile(path);
  if (!f) return false;
  const bool ok = LoadBmpInto(f, img);
  std::fclose(f);
  return ok;
}

bool SaveBmp24(const std::string& path, const Image& img) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, img.Width, img.Height, 24, SDL_PIXELFORMAT_RGB24));
  if (!s) return false;
  for (int y = 0; y < img.Height; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    const uint32_t* src = img.Row(y);
    for (int x = 0; x < img.Width; ++x) {
      row[3 * x] = static_cast<uint8_t>(src[x] >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(src[x]);
    }
  }
  return WriteFileSafely(path, [&](std::FILE* f) {
    SDL_RWops* rw = SDL_RWFromFP(f, SDL_FALSE);
    return rw && SDL_SaveBMP_RW(s.get(), rw, 1) == 0;
  });
}

bool SavePng(const std::string& path, const Image& img) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(img.Width);
  png.height = static_cast<png_uint_32>(img.Height);
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(static_cast<size_t>(img.Width) * img.Height * 3);
  for (int y = 0; y < img.Height; ++y) {
    const uint32_t* src = img.Row(y);
    for (int x = 0; x < img.Width; ++x) {
      size_t i = (static_cast<size_t>(y) * img.Width + x) * 3;
      rgb[i] = static_cast<uint8_t>(src[x] >> 16);
      rgb[i + 1] = static_cast<uint8_t>(src[x] >> 8);
      rgb[i + 2] = static_cast<uint8_t>(src[x]);
    }
  }
  return WriteFileSafely(path, [&](std::FILE* f) {
    const int ok = png_image_write_to_stdio(&png, f, 0, rgb.data(), 0, nullptr);
    png_image_free(&png);
    return ok != 0;
  });
}

}  // namespace velmora
