#pragma once

#include <cmath>
#include <optional>
#include <variant>

#include "model/value.h"

namespace rungwerk::model {

// A value held in one of the engine's data tables, and a coil's optional target value: a boolean
// or a number.
using DataValue = std::variant<bool, double>;

// A boolean is its own truth; a number is false when it is 0 or not a number.
constexpr bool truthOf(const DataValue& value) {
  if (const bool* boolean = std::get_if<bool>(&value)) return *boolean;
  const double number = std::get<double>(value);
  return number == number && number != 0;  // NaN compares unequal to itself
}

// The data value a record value holds: nothing unless it is a boolean or a number.
inline std::optional<DataValue> dataValueOf(const Value& value) {
  if (const auto boolean = value.asBoolean()) return DataValue(*boolean);
  if (const auto number = value.asNumber()) return DataValue(*number);
  return std::nullopt;
}

inline Value toValue(const DataValue& value) {
  return std::visit([](auto held) { return Value(held); }, value);
}

}  // namespace rungwerk::model
