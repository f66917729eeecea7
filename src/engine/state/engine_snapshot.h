#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/compiled/entry_records.h"

namespace rungwerk::engine {

// A copy of the engine state: the same fields, in the same order, sharing nothing with the live
// state. It holds no program, no previous rung results, no listeners and no timer.
struct EngineSnapshot {
  double cycle = 0;
  std::vector<InputPoint> inputs;
  std::vector<OutputPoint> outputs;
  std::vector<MemoryCell> memory;
  std::vector<std::pair<std::string, TimerState>> timers;
  std::vector<std::pair<std::string, CounterState>> counters;
  std::vector<std::pair<std::string, DataValue>> previousInputs;
  bool running = false;

  friend bool operator==(const EngineSnapshot&, const EngineSnapshot&) = default;
};

}  // namespace rungwerk::engine
