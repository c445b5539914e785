// DrawModel with the input as model code, drawn into a small image at a few scales.
#include <cstdint>
#include <memory>
#include <string>

#include "models/model_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  auto w = std::make_unique<World>();
  w->Models[1] = std::make_unique<Model>();
  w->Models[1]->Code.assign(reinterpret_cast<const char*>(data), size);
  Image img(48, 48, 0);
  for (int32_t scale : {1, 100, 1500, 100000}) {
    View v;
    v.SizeX = v.SizeY = 48;
    v.Scale = scale;
    v.OffX = 24;
    v.OffY = 24;
    DrawModel(img, *w, v, 0, 0, 20 * scale, 5 * scale, 1, 0xC00000);
    DrawModel(img, *w, v, 0, 0, 0, 0, 1, 0x00FF00);  // zero length
  }
  return 0;
}
