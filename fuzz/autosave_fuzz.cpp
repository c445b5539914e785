// Recovery of an autosave data file: the input split into record blocks, restored into
// their slots over a world holding the built-in models, then the version and view
// records; the world is then captured as an undo snapshot, the split text restored over
// it as an undo would, captured again and saved.
#include <cstdint>
#include <memory>
#include <string>

#include "app/undo.h"
#include "fuzz_files.h"
#include "io/data_file.h"
#include "models/builders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto w = std::make_unique<World>();
  Random rng(1);
  CreateBuiltinModels(*w, rng);
  Control g;
  g.DataDir = fuzz::ScratchDir();
  View v;
  NullUi ui;
  std::string rest;
  Snapshot s = SplitDataFile(text, rest);
  RestoreLayout(*w, s, false);
  LoadDataText(*w, Log(), g, v, ui, rest);
  Snapshot again = CaptureLayout(*w, &s);
  // An undo back to the text as split: only the records that differ are read again.
  s.Models = again.Models;
  RestoreChanged(*w, s, again);
  again = CaptureLayout(*w, &s);
  RestoreLayout(*w, again, true);
  SaveDataFile(*w, g, v, ui);
  return 0;
}
