// Layers of a view that stay the same from frame to frame, kept as the pixels they set.
//
// A layer is drawn by a function that only writes pixels (no blending, no reading of the
// target), so its result on any picture is "these pixels take these colours". When the
// same key comes back, the pixels are written again instead of drawing the layer: the
// picture is byte for byte what drawing would give. The key must hold everything the
// drawing reads; a key seen for the first and the second time is drawn directly, the third
// time it is recorded, and from then on replayed. Views whose key changes every frame or
// every other frame (a view that follows a moving train) pay nothing but the look-up.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace velmora {

struct View;

// No drawing colour has bits above 0xFFFFFF, so a pixel of a layer drawn on a picture of
// this colour that still holds it was not set.
inline constexpr uint32_t kUnsetPixel = 0xFF000000;

// Makes layer a picture of target's size with every pixel unset, allocating only when it
// grows.
void BlankLayerLike(const Image& target, Image& layer);
// Writes the pixels layer set (see kUnsetPixel) onto target, an image of the same size:
// the same as drawing the layer onto target directly.
void CopySetPixels(const Image& layer, Image& target);

// 64-bit fingerprint built word by word; equal inputs give equal prints.
class Fingerprint {
 public:
  void Add(uint64_t word) {
    h_ = (h_ ^ word) * 0x9E3779B97F4A7C15ull;
    h_ ^= h_ >> 29;
  }
  void Add(int32_t a, int32_t b) { Add(uint64_t{static_cast<uint32_t>(a)} << 32 | static_cast<uint32_t>(b)); }
  void Add(std::string_view bytes) {
    Add(bytes.size());
    uint64_t word = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      word = word << 8 | static_cast<unsigned char>(bytes[i]);
      if (i % 8 == 7) Add(word), word = 0;
    }
    Add(word);
  }
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 0x6A09E667F3BCC908ull;
};

// What a layer reads from the view: scale, place, size and margins, debug markers.
void AddView(Fingerprint& f, const View& v);

struct LayerKey {
  uint64_t Content = 0;  // fingerprint of what the layer draws, view included
  int32_t Width = 0, Height = 0, Pitch = 0;
  bool operator==(const LayerKey&) const = default;
};

class LayerCache {
 public:
  // Room for `entries` layers: one per view that draws the layer, and one more for a
  // view that changes from frame to frame.
  explicit LayerCache(size_t entries) : entries_(entries) {}

  // Draws the layer whose fingerprint is content into target: replayed when recorded,
  // else by draw(image), which must only write pixels.
  template <typename DrawFn>
  void Draw(Image& target, uint64_t content, DrawFn&& draw) {
    Entry* e = Find(target, content);
    if (!e || (!e->Recorded && e->Sightings < kRecordAt)) {
      draw(target);
      return;
    }
    if (!e->Recorded) {
      draw(BlankLike(target));
      KeepSetPixels(*e);
    }
    Replay(*e, target);
  }
  // How many times a key not kept was drawn (the layer was drawn rather than replayed).
  uint64_t NewKeys() const { return newKeys_; }

 private:
  // Recording costs about three drawings: a view whose key holds for two frames only (one
  // that follows a slow train) draws, one that holds longer is recorded on its third.
  static constexpr int kRecordAt = 3;
  struct Pixel {
    uint32_t Offset;  // in pixels from the start of the image
    uint32_t Color;
  };
  struct Span {
    uint32_t Offset, Length, Color;
  };
  struct Entry {
    LayerKey Key;
    bool Valid = false;
    bool Recorded = false;
    int Sightings = 0;  // times the key was seen until it was recorded
    uint64_t LastUse = 0;
    // The pixels set, each once: long runs of one colour as spans, the rest one by one.
    std::vector<Pixel> Pixels;
    std::vector<Span> Spans;
  };
  // The entry of a key seen before, or null after making room for it.
  Entry* Find(const Image& target, uint64_t content);
  Image& BlankLike(const Image& target);
  void KeepSetPixels(Entry& e);
  static void Replay(const Entry& e, Image& target);

  // Once a layer is recorded, every entry keeps room for a whole image of the largest
  // size recorded, so later recordings do not allocate.
  std::vector<Entry> entries_;
  size_t room_ = 0;
  uint64_t clock_ = 0;
  uint64_t newKeys_ = 0;
  Image scratch_;
};

}  // namespace velmora
