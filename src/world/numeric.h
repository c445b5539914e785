// The two rounding rules of the program, named once and used everywhere.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {

// Real -> integer in the world and in models: nearest, ties to even. Out-of-range and NaN
// values saturate instead of invoking undefined behaviour.
// (Truncation plus the exact fraction, as RoundHalfAway: the same results as
// std::nearbyint in the default rounding mode, without a library call per pixel.)
inline int32_t RoundHalfEven(double v) {
  if (!(v > -2147483648.5)) return std::numeric_limits<int32_t>::min();  // also NaN
  if (v >= 2147483647.5) return std::numeric_limits<int32_t>::max();
  int64_t i = static_cast<int64_t>(v);  // toward zero
  const double frac = v - static_cast<double>(i);  // exact for |v| < 2^52
  if (frac > 0.5 || (frac == 0.5 && (i & 1) != 0)) ++i;
  else if (frac < -0.5 || (frac == -0.5 && (i & 1) != 0)) --i;
  return static_cast<int32_t>(i);
}

// Fractional pixel coordinates: nearest, ties away from zero, saturated to int32.
// (Truncation plus the exact fraction: cheaper than std::round on every pixel call.)
inline int32_t RoundHalfAway(double v) {
  if (!(v > -2147483648.5)) return std::numeric_limits<int32_t>::min();  // also NaN
  if (v >= 2147483647.5) return std::numeric_limits<int32_t>::max();
  int64_t i = static_cast<int64_t>(v);  // toward zero
  double frac = v - static_cast<double>(i);  // exact for |v| < 2^52
  if (frac >= 0.5) ++i;
  else if (frac <= -0.5) --i;
  return static_cast<int32_t>(i);
}

// Narrows a 64-bit result to 32 bits the way two's complement hardware does, on purpose.
inline int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Pi as the single-precision value 3.1415927 used by the track geometry.
inline constexpr double kPiSingle = static_cast<double>(3.1415927f);

}  // namespace velmora
