#include "world/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace velmora {
namespace {

int32_t Saturated(double r) {
  if (!(r >= -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (r > 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// The rules as the library states them: nearest, ties to even (nearbyint, default
// rounding mode) or away from zero (round); then saturated.
int32_t NearbyIntSaturated(double v) { return Saturated(std::nearbyint(v)); }

const double inf = std::numeric_limits<double>::infinity();
const double kCases[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                          1e-300, -1e-300, 7.5, 8.5, -7.5, -8.5, 2147483646.5, 2147483647.4, 2147483647.5,
                          2147483648.0, -2147483647.5, -2147483648.4, -2147483648.5, -2147483649.0, 4.5e15 + 0.5,
                          1e300, -1e300, inf, -inf, std::nan("")};

// The table, then quarters and finer fractions over 40 binary orders of magnitude: halves,
// near-halves, whole numbers, both signs, up to beyond the int32 range.
TEST(Rounding, HalfEvenAgreesWithNearbyIntAndHalfAwayWithRoundEverywhere) {
  auto check = [](double v) {
    ASSERT_EQ(RoundHalfEven(v), NearbyIntSaturated(v)) << v;
    ASSERT_EQ(RoundHalfAway(v), Saturated(std::round(v))) << v;
  };
  for (const double v : kCases) check(v);
  std::mt19937_64 rng(3);
  for (int i = 0; i < 1000000; ++i) {
    const double scale = std::ldexp(1.0, static_cast<int>(rng() % 40));
    check((static_cast<double>(static_cast<int64_t>(rng() % 4000001) - 2000000) / 4) * scale / 1024);
  }
}

}  // namespace
}  // namespace velmora
