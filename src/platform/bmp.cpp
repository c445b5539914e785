// BMP reading and writing through SDL surfaces (no video subsystem needed), PNG writing
// through libpng.
#include "platform/bmp.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace velmora {

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

bool LoadBmpInto(const std::string& path, Image& img) {
  SurfacePtr loaded(SDL_LoadBMP(path.c_str()));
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
  return SDL_SaveBMP(s.get(), path.c_str()) == 0;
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
  int ok = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&png);
  return ok != 0;
}

}  // namespace velmora
