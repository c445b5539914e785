// BuildTrack with the input as the track description.
#include <cstdint>
#include <string>

#include "world/track_language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  std::string desc(reinterpret_cast<const char*>(data), size);
  Log log;
  auto track = BuildTrack(log, "Fuzz", desc, 1000000000, 1000000000, 0, 448);
  // Walk the result the way trains and the writer do.
  size_t left = track->Segments.size();
  for (const TrackSegment* s = track->First; s && left > 0; s = s->BuildNext, --left) {
    if (s->Next && s->Next->Track != track.get()) __builtin_trap();
  }
  return 0;
}
