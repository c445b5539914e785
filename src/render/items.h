// The item layer: every item drawn by its model's program.
#pragma once

#include <cstdint>

#include "platform/image.h"
#include "render/layer_cache.h"
#include "world/control.h"
#include "world/world.h"

namespace velmora {

// Whether every item's colour lies within 24 bits, so that the layer can be kept (the
// cache could not tell other colours' pixels from unset ones).
struct ItemColours {
  uint64_t Stamp = 0;      // w.Changes.Items when Cacheable was found; 0: never
  bool Cacheable = false;
};
// Looks at the items' colours again when the items changed since the last look.
void CheckItemColours(const World& w, ItemColours& colours);
// Every item, slot by slot; replayed from layers while neither the items and models
// (w.Changes.Items) nor the view changed.
void DrawItems(Image& target, const World& w, const View& v, const ItemColours& colours, LayerCache& layers);

}  // namespace velmora
