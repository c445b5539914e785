/*
 * Paints the items straight onto the target or through a layer cache, as the colour check decides;
 * that check must run first after items change, since drawing trusts its stored answer.
 */
#include "render/items.h"

#include <algorithm>

#include "models/model_code.h"

namespace velmora {

void CheckItemColours(const World& w, ItemColours& colours) {
  if (colours.Stamp == w.Changes.Items) return;
  colours.Stamp = w.Changes.Items;
  // Slot 0 is skipped here as in the drawing loop; empty slots pass.
  colours.Cacheable = std::all_of(w.Items.begin() + 1, w.Items.end(), [](const auto& item) {
    return !item || (item->Color >= 0 && item->Color <= 0xFFFFFF);
  });
}

void DrawItems(Image& target, const World& w, const View& v, const ItemColours& colours, LayerCache& layers) {
  auto draw = [&](Image& image) {
    for (int i = 1; i <= kMaxSlot; ++i)
      if (w.Items[i]) DrawItem(image, w, v, *w.Items[i]);
  };
  if (!colours.Cacheable) {
    draw(target);
    return;
  }
  Fingerprint key;
  key.Add(w.Changes.Items);
  AddView(key, v);
  layers.Draw(target, key.Value(), draw);
}

}  // namespace velmora
