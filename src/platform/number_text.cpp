#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

namespace velmora {

namespace {

// Digits d (as an integer of `count` digits) times 10^(exponent - count + 1) as printf's
// exponent form, read back by strtod.
std::string ExponentForm(bool negative, uint64_t d, int count, int exponent) {
  std::string digits = std::to_string(d);
  if (static_cast<int>(digits.size()) > count) exponent += 1;  // 99..9 + 1 carried over
  std::string text = negative ? "-" : "";
  text += digits[0];
  if (digits.size() > 1) text += "." + digits.substr(1);
  return text + "e" + std::to_string(exponent);
}

// The shortest exponent form that reads back as x: the fewest digits, and of those the
// nearest to x. The correctly rounded digits are the nearest; where they miss (x a power
// of two, whose lower gap is half the upper), the next digits up or down may still hit.
std::string ShortestExponentForm(double x) {
  char buf[64];
  for (int count = 1;; ++count) {
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, x);
    if (count >= 17 || std::strtod(buf, nullptr) == x) return buf;
    const std::string text = buf;
    const bool negative = text[0] == '-';
    const size_t e = text.find('e');
    std::string mantissa;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
      if (text[i] != '.') mantissa += text[i];
    const uint64_t d = std::stoull(mantissa);
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string best;
    long double bestGap = 0;
    for (const uint64_t near : {d + 1, d - 1}) {
      if (near == 0 || std::to_string(near).size() < mantissa.size()) continue;
      const std::string candidate = ExponentForm(negative, near, count, exponent);
      if (std::strtod(candidate.c_str(), nullptr) != x) continue;
      const long double gap = std::fabs(std::strtold(candidate.c_str(), nullptr) - static_cast<long double>(x));
      if (best.empty() || gap < bestGap) best = candidate, bestGap = gap;
    }
    if (!best.empty()) return best;
  }
}

}  // namespace

std::string ShortestFixedByPrintf(double x) {
  char buf[400];
  if (!std::isfinite(x)) {
    std::snprintf(buf, sizeof buf, "%f", x);
    return buf;
  }
  // text is [-]d[.ddd]e±X: the digits, then where the point goes.
  const std::string text = ShortestExponentForm(x);
  std::string out, mantissa;
  size_t i = 0;
  if (text[0] == '-') out += '-', i = 1;
  const size_t e = text.find('e');
  for (; i < e; ++i)
    if (text[i] != '.') mantissa += text[i];
  const int exponent = std::atoi(text.c_str() + e + 1);
  const int n = static_cast<int>(mantissa.size());
  if (exponent >= n - 1) {
    // A whole number: as many characters as the shortest digits padded with zeros, so
    // the exact value is written (printf writes it exactly).
    std::snprintf(buf, sizeof buf, "%.0f", x);
    return buf;
  }
  if (exponent >= 0) {
    out.append(mantissa, 0, static_cast<size_t>(exponent + 1));
    out += '.';
    out.append(mantissa, static_cast<size_t>(exponent + 1));
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += mantissa;
  }
  return out;
}

void AppendShortestFixed(std::string& out, double x) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  if (r.ec == std::errc()) {
    out.append(buf, r.ptr);
    return;
  }
#endif
  out += ShortestFixedByPrintf(x);
}

}  // namespace velmora
