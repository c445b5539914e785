// RunIniScript on the input as trainini.txt.
#include <cstdint>
#include <memory>

#include "fuzz_files.h"
#include "io/ini_script.h"

// Each input runs against a fresh world and control record, and the script's result is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  fuzz::WriteInput("trainini.txt", data, size);
  auto w = std::make_unique<World>();
  Control g;
  // The same directory WriteInput used, so the script is looked for where it was written.
  g.DataDir = fuzz::ScratchDir();
  View v;
  NullUi ui;
  RunIniScript(*w, g, v, ui);
  return 0;
}
