/*
 * Checks that the printf-based shortest fixed notation of a double matches std::to_chars character
 * for character. Known texts come first, then random bit patterns and coordinates, then powers of
 * two with their lower neighbours; the constant seed makes a failure repeatable.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace velmora {
namespace {

std::string ToCharsFixed(double x) {
  // The longest results are tiny negatives: sign, "0." and 324 decimals, 327 characters.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  // to_chars writes no terminating null, so r.ptr marks the end.
  return std::string(buf, r.ptr);
}

TEST(NumberText, KnownTexts) {
  // 1e23 has no exact double; fixed notation writes every integer digit of the nearest one.
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {0.0, "0"},         {-0.0, "-0"},      {0.1, "0.1"},     {-2.5, "-2.5"},
      {1e23, "99999999999999991611392"},     {123.456, "123.456"},
      {1e-7, "0.0000001"}, {1.0 / 3, "0.3333333333333333"},
  };
  for (const auto& c : cases) {
    if (!c.text) continue;
    EXPECT_EQ(ShortestFixedByPrintf(c.x), c.text) << c.x;
    // The prefix shows that appending keeps existing text.
    std::string out = "x=";
    AppendShortestFixed(out, c.x);
    EXPECT_EQ(out, std::string("x=") + c.text);
  }
  EXPECT_EQ(ShortestFixedByPrintf(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(ShortestFixedByPrintf(-std::numeric_limits<double>::infinity()), "-inf");
}

// The printf form must write what std::to_chars writes, bit patterns of every size
// (subnormals, powers of two with their uneven neighbour gaps, the largest doubles).
TEST(NumberText, PrintfFormMatchesToChars) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    // An all-ones exponent gives infinity or NaN, about one pattern in 2048.
    if (!std::isfinite(any)) continue;
    ASSERT_EQ(ShortestFixedByPrintf(any), ToCharsFixed(any)) << any;
    const double c = coordinate(rng);
    ASSERT_EQ(ShortestFixedByPrintf(c), ToCharsFixed(c)) << c;
    // Two decimals give short texts, where c itself mostly needs 16 or 17 digits.
    const double rounded = std::round(c * 100) / 100;
    ASSERT_EQ(ShortestFixedByPrintf(rounded), ToCharsFixed(rounded)) << rounded;
  }
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    ASSERT_EQ(ShortestFixedByPrintf(p), ToCharsFixed(p)) << e;
    // At e = -1074 the lower neighbour is 0.
    ASSERT_EQ(ShortestFixedByPrintf(std::nextafter(p, 0.0)), ToCharsFixed(std::nextafter(p, 0.0))) << e;
  }
  EXPECT_EQ(ShortestFixedByPrintf(std::numeric_limits<double>::max()),
            ToCharsFixed(std::numeric_limits<double>::max()));
  EXPECT_EQ(ShortestFixedByPrintf(std::numeric_limits<double>::denorm_min()),
            ToCharsFixed(std::numeric_limits<double>::denorm_min()));
}

}  // namespace
}  // namespace velmora
