#include "render/layer_cache.h"

#include <algorithm>

#include "world/control.h"

namespace velmora {

namespace {

// Runs of one colour at least this long are kept as spans (filled at memory speed).
constexpr size_t kSpanLength = 16;

}  // namespace

LayerCache::Entry* LayerCache::Find(const Image& target, uint64_t content) {
  const LayerKey key{content, target.Width, target.Height, target.Pitch};
  ++clock_;
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.Valid && e.Key == key; });
  if (found != entries_.end()) {
    found->LastUse = clock_;
    if (!found->Recorded) ++found->Sightings;  // a kept layer replayed for ever counts no further
    return &*found;
  }
  Entry& e = *std::min_element(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return a.LastUse < b.LastUse; });
  e.Key = key, e.Valid = true, e.Recorded = false, e.LastUse = clock_, e.Sightings = 1;
  ++newKeys_;
  e.Pixels.clear();
  e.Spans.clear();
  return nullptr;
}

void AddView(Fingerprint& f, const View& v) {
  f.Add(v.Scale, v.Debug);
  f.Add(v.OffX, v.OffY);
  f.Add(v.SizeX, v.SizeY);
  f.Add(v.MarginX, v.MarginY);
}

Image& LayerCache::BlankLike(const Image& target) {
  // Only caches that record make room; one drawn once and thrown away (a plan) does not.
  if (target.Span() > room_) {
    room_ = target.Span();
    for (Entry& e : entries_) {
      e.Pixels.reserve(room_);
      e.Spans.reserve(room_ / kSpanLength + 1);
    }
  }
  BlankLayerLike(target, scratch_);
  return scratch_;
}

// The layer has the target's rows and pitch, so an offset means the same pixel in both; in
// a view of the window the gaps between its rows are other views' pixels, never touched.
void BlankLayerLike(const Image& target, Image& layer) {
  layer.Width = target.Width, layer.Height = target.Height, layer.Pitch = target.Pitch;
  layer.Pixels.assign(target.Span(), kUnsetPixel);
}

void CopySetPixels(const Image& layer, Image& target) {
  const int32_t w = std::min(layer.Width, target.Width), h = std::min(layer.Height, target.Height);
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* in = layer.Row(y);
    uint32_t* out = target.Row(y);
    for (int32_t x = 0; x < w; ++x) out[x] = in[x] != kUnsetPixel ? in[x] : out[x];
  }
}

void LayerCache::KeepSetPixels(Entry& e) {
  // Pixels between the rows of a view stay unset, so no run of a colour crosses them.
  const std::vector<uint32_t>& px = scratch_.Pixels;
  const size_t n = px.size();
  for (size_t i = 0; i < n;) {
    const uint32_t color = px[i];
    size_t end = i + 1;
    while (end < n && px[end] == color) ++end;
    if (color != kUnsetPixel) {
      if (end - i >= kSpanLength)
        e.Spans.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(end - i), color});
      else
        for (size_t k = i; k < end; ++k) e.Pixels.push_back({static_cast<uint32_t>(k), color});
    }
    i = end;
  }
  e.Recorded = true;
}

// Every pixel is kept once, so spans and single pixels may be written in any order.
void LayerCache::Replay(const Entry& e, Image& target) {
  uint32_t* out = target.Data();
  for (const Span& s : e.Spans) std::fill_n(out + s.Offset, s.Length, s.Color);
  for (const Pixel& p : e.Pixels) out[p.Offset] = p.Color;
}

}  // namespace velmora
