// Draws the program's icon with its own drawing code (render/app_icon.cpp) at every size
// the desktop asks for. Run by the build: make_icon DIR writes DIR/SIZE/org.velmora.Velmora.png
// for SIZE 24, 32, 48, 64, 128 and 256.
#include <png.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <string>

#include "render/app_icon.h"

using namespace velmora;

namespace {

// The icon's 0xAARRGGBB pixels, little-endian in memory: B, G, R, A.
bool WriteRgbaPng(const std::string& path, const Image& icon) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(icon.Width);
  png.height = static_cast<png_uint_32>(icon.Height);
  png.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, icon.Pixels.data(), icon.Pitch, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon DIR\n");
    return 2;
  }
  for (int size : {24, 32, 48, 64, 128, 256}) {
    const std::string dir = std::string(argv[1]) + "/" + std::to_string(size);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + "/org.velmora.Velmora.png";
    if (ec || !WriteRgbaPng(path, DrawAppIcon(size))) {
      std::fprintf(stderr, "make_icon: can't write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
