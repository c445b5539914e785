#include "world/world.h"

#include <atomic>

namespace velmora {

uint64_t NewChangeStamp() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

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

int64_t SegmentCount(const World& w) {
  int64_t count = 0;
  for (const auto& track : w.Tracks)
    if (track) count += static_cast<int64_t>(track->Segments.size());
  return count;
}

int64_t BitmapPixelCount(const World& w) {
  int64_t count = 0;
  for (const auto& bitmap : w.Bitmaps)
    if (bitmap) count += static_cast<int64_t>(bitmap->Pixels.size());
  return count;
}

}  // namespace velmora
