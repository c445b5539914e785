// Numbers as short texts: the fewest digits that read back as the same double, written
// without an exponent (as std::to_chars writes them with std::chars_format::fixed).
#pragma once

#include <string>

namespace velmora {

// Appends the text of x: "0.1", "-2.5", "100000000000000000000000", "inf", "nan".
void AppendShortestFixed(std::string& out, double x);

// The same text found through printf and strtod, for C++ libraries without floating-point
// std::to_chars; AppendShortestFixed uses it there.
std::string ShortestFixedByPrintf(double x);

}  // namespace velmora
