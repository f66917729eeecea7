#pragma once

#include <optional>
#include <string>

#include "model/data_value.h"
#include "model/ladder_element.h"
#include "model/value.h"

namespace rungwerk::engine {

using model::DataValue;

// One entry of the input table.
struct InputPoint {
  std::string address;
  DataValue value;
  std::optional<double> rawValue;  // a numeric reading used by contacts with a condition
  friend bool operator==(const InputPoint&, const InputPoint&) = default;
};

// One entry of the output table.
struct OutputPoint {
  std::string address;
  DataValue value;
  double lastUpdated = 0;  // the cycle of the scan that last wrote the entry
  friend bool operator==(const OutputPoint&, const OutputPoint&) = default;
};

// One entry of the memory table.
struct MemoryCell {
  std::string address;
  DataValue value;
  friend bool operator==(const MemoryCell&, const MemoryCell&) = default;
};

// A timer's run-time record: the fields of the element that created it (records are immutable,
// so holding the element is holding a copy of it) with the running time.
struct TimerState {
  model::LadderElement element;
  double accumulated = 0;  // elapsed time; remaining pulse time for "TP"

  // The record as callers see it: the element's fields with `accumulated` set.
  model::Object fields() const;
  friend bool operator==(const TimerState&, const TimerState&) = default;
};

// A counter's run-time record: the fields of the element that created it, with the count and
// its overflow and underflow flags (absent until a count sets them or the counter's own reset
// clears them).
struct CounterState {
  model::LadderElement element;
  double current = 0;
  std::optional<bool> ov;
  std::optional<bool> und;

  model::Object fields() const;
  friend bool operator==(const CounterState&, const CounterState&) = default;
};

}  // namespace rungwerk::engine
