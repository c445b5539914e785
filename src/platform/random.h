// Uniform random numbers in [0, 1), seeded once at start-up (--seed or the clock).
#pragma once

#include <cstdint>
#include <random>

namespace velmora {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  // 53 random bits scaled into [0, 1): never returns 1.0.
  double Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace velmora
