// LoadBmp on arbitrary bytes: the header checks, SDL's reader and the copy into a slot.
//
// Headers that pass the checks but claim more than 4 Mi pixels are judged and then left
// out: a 47-byte compressed file may rightly claim 4096 x 4096, which the program loads in
// well under a second, but decoding 16 Mi pixels under the fuzzer's instrumentation takes
// longer than its timeout. Those sizes take the same code as the ones fuzzed; the refusal limits
// themselves are covered by the unit tests.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "platform/bmp.h"
#include "platform/files.h"
#include "render/maps.h"

namespace {

constexpr int64_t kMaxFuzzedPixels = int64_t{4} << 20;

bool ClaimsTooMuchToFuzz(const std::string& path) {
  std::FILE* f = velmora::OpenRegularFile(path);
  if (!f) return false;
  velmora::BmpSize size;
  const bool judged = velmora::ReadBmpSize(f, size);
  std::fclose(f);
  const int64_t rows = size.Height < 0 ? -int64_t{size.Height} : size.Height;
  return judged && int64_t{size.Width} * rows > kMaxFuzzedPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  fuzz::WriteInput("map.bmp", data, size);
  if (ClaimsTooMuchToFuzz(fuzz::ScratchDir() + "map.bmp")) return 0;
  auto w = std::make_unique<World>();
  LoadBmp(*w, fuzz::ScratchDir(), 7, "map.bmp");
  if (const Bitmap* b = w->Bitmaps[7].get(); b && b->Width > 0 && b->Height > 0) {
    volatile uint32_t sink = b->At(b->Width - 1, b->Height - 1);
    (void)sink;
  }
  return 0;
}
