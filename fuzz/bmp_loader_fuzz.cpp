// LoadBmp on arbitrary bytes: the header checks, SDL's reader and the copy into a slot.
#include <cstdint>
#include <memory>

#include "fuzz_files.h"
#include "render/maps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  fuzz::WriteInput("map.bmp", data, size);
  auto w = std::make_unique<World>();
  LoadBmp(*w, fuzz::ScratchDir(), 7, "map.bmp");
  if (const Bitmap* b = w->Bitmaps[7].get(); b && b->Width > 0 && b->Height > 0) {
    volatile uint32_t sink = b->At(b->Width - 1, b->Height - 1);
    (void)sink;
  }
  return 0;
}
