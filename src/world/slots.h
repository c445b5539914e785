// Finding room in the slot tables.
#pragma once

#include <cstddef>

#include "world/world.h"

namespace velmora {

// The lowest empty slot in first..last (clipped to the table), 0 when all are filled.
template <typename T, size_t N>
int LowestEmptySlot(const SlotTable<T, N>& table, int first, int last) {
  if (first < 0) first = 0;
  if (last > static_cast<int>(N) - 1) last = static_cast<int>(N) - 1;
  for (int i = first; i <= last; ++i)
    if (!table[static_cast<size_t>(i)]) return i;
  return 0;
}

}  // namespace velmora
