#pragma once

#include <cmath>

namespace rungwerk::engine {

// A value held in a data table: a boolean or a number. Booleans are kept as 0 or 1 in `number`
// so that one rule gives the truth of both kinds: false for 0 and for not-a-number.
struct TableValue {
  double number = 0;
  bool isBoolean = true;

  static constexpr TableValue boolean(bool flag) { return TableValue{flag ? 1.0 : 0.0, true}; }
  static constexpr TableValue numeric(double value) { return TableValue{value, false}; }

  constexpr bool truth() const { return number != 0 && number == number; }

  friend constexpr bool operator==(const TableValue&, const TableValue&) = default;
};

}  // namespace rungwerk::engine
