#include "world/world.h"

namespace velmora {

int FindTrack(const World& w, const std::string& name) {
  for (int i = 0; i <= kMaxSlot; ++i)
    if (w.Tracks[i] && w.Tracks[i]->Name == name) return i;
  return 0;
}

int FindModel(const World& w, const std::string& name) {
  for (int i = 1; i <= kMaxModelSlot; ++i)
    if (w.Models[i] && w.Models[i]->Name == name) return i;
  return 0;
}

}  // namespace velmora
