// Include in exactly one file of a test program: it replaces the global operator new so
// that a test can make large allocations fail on purpose (MemoryLimit).
#pragma once

#include <cstdlib>
#include <new>

namespace velmora::test {
// Allocations larger than this throw std::bad_alloc; no limit unless a test sets one.
inline std::size_t failAbove = static_cast<std::size_t>(-1);

// Allocations above `bytes` fail while it lives.
struct MemoryLimit {
  explicit MemoryLimit(std::size_t bytes) { failAbove = bytes; }
  ~MemoryLimit() { failAbove = static_cast<std::size_t>(-1); }
};
}  // namespace velmora::test

void* operator new(std::size_t n) {
  if (n > velmora::test::failAbove) throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return n > velmora::test::failAbove ? nullptr : std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
