#include "render/layer_cache.h"

#include <algorithm>

namespace velmora {

namespace {

// No drawing colour has bits above 0xFFFFFF, so a pixel still holding this was not set.
constexpr uint32_t kUnset = 0xFF000000;

}  // namespace

LayerCache::Entry* LayerCache::Find(const Image& target, uint64_t content) {
  const LayerKey key{content, target.Width, target.Height, target.Pitch};
  ++clock_;
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.Valid && e.Key == key; });
  if (found != entries_.end()) {
    found->LastUse = clock_;
    return &*found;
  }
  Entry& e = *std::min_element(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return a.LastUse < b.LastUse; });
  e.Key = key, e.Valid = true, e.Recorded = false, e.LastUse = clock_;
  e.Pixels.clear();
  return nullptr;
}

Image& LayerCache::BlankLike(const Image& target) {
  // Only caches that record make room; one drawn once and thrown away (a plan) does not.
  if (target.Pixels.size() > room_) {
    room_ = target.Pixels.size();
    for (Entry& e : entries_) e.Pixels.reserve(room_);
  }
  scratch_.Width = target.Width, scratch_.Height = target.Height, scratch_.Pitch = target.Pitch;
  scratch_.Pixels.assign(target.Pixels.size(), kUnset);
  return scratch_;
}

void LayerCache::KeepSetPixels(Entry& e) {
  for (size_t i = 0; i < scratch_.Pixels.size(); ++i)
    if (scratch_.Pixels[i] != kUnset) e.Pixels.push_back({static_cast<uint32_t>(i), scratch_.Pixels[i]});
  e.Recorded = true;
}

void LayerCache::Replay(const Entry& e, Image& target) {
  uint32_t* out = target.Pixels.data();
  for (const Pixel& p : e.Pixels) out[p.Offset] = p.Color;
}

}  // namespace velmora
