// Finding room in the slot tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/world.h"

namespace velmora {

// The record in slot `index`, or null when the slot is empty or outside 1..N-1 (slot 0
// is never filled), so an index read from a file or a stale selection is safe to look up.
template <typename T, size_t N>
T* SlotAt(const SlotTable<T, N>& table, int64_t index) {
  if (index < 1 || index >= static_cast<int64_t>(N)) return nullptr;
  return table[static_cast<size_t>(index)].get();
}

// The lowest empty slot in first..last (clipped to the table), 0 when all are filled.
template <typename T, size_t N>
int LowestEmptySlot(const SlotTable<T, N>& table, int first, int last) {
  if (first < 0) first = 0;
  if (last > static_cast<int>(N) - 1) last = static_cast<int>(N) - 1;
  for (int i = first; i <= last; ++i)
    if (!table[static_cast<size_t>(i)]) return i;
  return 0;
}

// The number of filled slots.
template <typename T, size_t N>
int FilledSlots(const SlotTable<T, N>& table) {
  int n = 0;
  for (const auto& slot : table) n += slot != nullptr;
  return n;
}

}  // namespace velmora
