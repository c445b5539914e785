#include "world/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace velmora {
namespace {

// The rule as the library states it: nearest, ties to even, then saturated.
int32_t NearbyIntSaturated(double v) {
  const double r = std::nearbyint(v);
  if (!(r >= -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (r > 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

TEST(RoundHalfEven, AgreesWithNearbyIntEverywhere) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                          1e-300, -1e-300, 7.5, 8.5, -7.5, -8.5, 2147483646.5, 2147483647.4, 2147483647.5,
                          2147483648.0, -2147483647.5, -2147483648.4, -2147483648.5, -2147483649.0, 4.5e15 + 0.5,
                          1e300, -1e300, inf, -inf, std::nan("")};
  for (const double v : cases) EXPECT_EQ(RoundHalfEven(v), NearbyIntSaturated(v)) << v;
  std::mt19937_64 rng(3);
  for (int i = 0; i < 1000000; ++i) {
    const double scale = std::ldexp(1.0, static_cast<int>(rng() % 40));
    const double v = (static_cast<double>(static_cast<int64_t>(rng() % 4000001) - 2000000) / 4) * scale / 1024;
    ASSERT_EQ(RoundHalfEven(v), NearbyIntSaturated(v)) << v;
  }
}

}  // namespace
}  // namespace velmora
