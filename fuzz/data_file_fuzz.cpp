// LoadDataFile on the input, over a world that holds the built-in models and tracks so
// records naming them take effect; then the world is saved again. No loaded signal text
// holds a character that would end its group when saved.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_files.h"
#include "io/data_file.h"
#include "models/builders.h"
#include "world/builtin_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  fuzz::WriteInput("in.txt", data, size);
  auto w = std::make_unique<World>();
  Log log;
  Random rng(1);
  CreateBuiltinModels(*w, rng);
  BuildBuiltinTracks(*w, log);
  PlaceBuiltinTurnouts(*w, log);
  Control g;
  g.DataDir = fuzz::ScratchDir();
  View v;
  NullUi ui;
  LoadDataFile(*w, log, g, v, ui, "in.txt");
  for (const auto& track : w->Tracks) {
    if (!track) continue;
    for (const auto& seg : track->Segments)
      for (const SignalString* text : {&seg->SigF, &seg->SigR})
        if (text->str().find_first_of(",()") != std::string::npos) std::abort();
  }
  SaveDataFile(*w, g, v, ui);
  return 0;
}
