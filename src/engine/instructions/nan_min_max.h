#pragma once

#include <limits>

namespace rungwerk::engine {

// Math.min and Math.max: a NaN operand gives NaN, so a NaN result "stays NaN".
inline double minOf(double a, double b) {
  if (a != a || b != b) return std::numeric_limits<double>::quiet_NaN();
  return a < b ? a : b;
}

inline double maxOf(double a, double b) {
  if (a != a || b != b) return std::numeric_limits<double>::quiet_NaN();
  return a > b ? a : b;
}

}  // namespace rungwerk::engine
