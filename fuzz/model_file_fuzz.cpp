// LoadModelFile on the input, over the built-in models; then the models are saved again.
// No input brings the models past their code budget.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_files.h"
#include "io/model_file.h"
#include "models/builders.h"
#include "models/model_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  fuzz::WriteInput("in.txt", data, size);
  auto w = std::make_unique<World>();
  Random rng(1);
  CreateBuiltinModels(*w, rng);
  Control g;
  g.DataDir = fuzz::ScratchDir();
  NullUi ui;
  LoadModelFile(*w, g, ui, "in.txt");
  if (ModelCodeBytes(*w) > kMaxModelCodeBytes) std::abort();
  SaveModelFile(*w, g, ui);
  return 0;
}
