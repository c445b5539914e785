#include "world/world.h"

#include <atomic>
#include <ostream>

#include "platform/capabilities.h"
#if VELMORA_HAS_MEMORY_RESOURCE
#include <memory_resource>
#endif

namespace velmora {

uint64_t NewChangeStamp() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// A world near its budget is mostly segments: a field added here costs megabytes.
static_assert(sizeof(void*) != 8 || sizeof(TrackSegment) == 88, "TrackSegment grew past 88 bytes");

const std::string& SignalString::Empty() {
  static const std::string empty;
  return empty;
}

std::ostream& operator<<(std::ostream& out, const SegmentSymbol& symbol) {
  return out << std::string_view(symbol);
}
std::ostream& operator<<(std::ostream& out, const SignalString& text) { return out << text.str(); }

// The sanitizers watch every segment on its own: there each one is a heap block.
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_SEGMENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_SEGMENT_POOL 0
#endif
#endif
#ifndef VELMORA_SEGMENT_POOL
#define VELMORA_SEGMENT_POOL VELMORA_HAS_MEMORY_RESOURCE
#endif

#if VELMORA_SEGMENT_POOL
namespace {
// Lives as long as the program (never destroyed, so no segment outlives it); blocks of
// deleted segments are reused by new ones. Chunks of up to 65536 segments (5.8 MB) keep
// the pool's search short; the pages of a chunk not yet used are never touched.
std::pmr::memory_resource& SegmentPool() {
  static auto* pool = new std::pmr::synchronized_pool_resource(
      std::pmr::pool_options{65536, sizeof(TrackSegment)});
  return *pool;
}
}  // namespace

void* TrackSegment::operator new(std::size_t size) {
  return SegmentPool().allocate(size, alignof(TrackSegment));
}
void TrackSegment::operator delete(void* p, std::size_t size) noexcept {
  SegmentPool().deallocate(p, size, alignof(TrackSegment));
}
#else
void* TrackSegment::operator new(std::size_t size) { return ::operator new(size); }
void TrackSegment::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#endif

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
