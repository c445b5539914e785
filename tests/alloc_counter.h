// Counts every heap allocation of the program that includes it (in one source file only:
// it replaces the global operator new). HeapAllocations() is the count so far.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace velmora::test {
inline std::atomic<int64_t> gHeapAllocations{0};
inline int64_t HeapAllocations() { return gHeapAllocations.load(std::memory_order_relaxed); }
}  // namespace velmora::test

[[gnu::noinline]] void* operator new(std::size_t size) {
  velmora::test::gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
