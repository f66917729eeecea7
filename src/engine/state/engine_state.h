#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/compiled/entry_records.h"
#include "engine/compiled/instance_table.h"
#include "engine/state/data_tables.h"

namespace rungwerk::engine {

// The engine's data tables and scan counters. Callers read it through the accessors below,
// which give the entries keyed by address (or instance id) in the order they were first added,
// exactly as the scan left them; only the engine changes it.
class EngineState {
 public:
  double cycle() const { return cycle_; }
  bool running() const { return running_; }

  // Whole tables, in entry order.
  std::vector<InputPoint> inputs() const;
  std::vector<OutputPoint> outputs() const;
  std::vector<MemoryCell> memory() const;
  std::vector<std::pair<std::string, TimerState>> timers() const;
  std::vector<std::pair<std::string, CounterState>> counters() const;
  std::vector<std::pair<std::string, DataValue>> previousInputs() const;

  // Single entries; nothing when the table has no entry for the key.
  std::optional<InputPoint> input(std::string_view address) const;
  std::optional<OutputPoint> output(std::string_view address) const;
  std::optional<MemoryCell> memoryCell(std::string_view address) const;
  std::optional<TimerState> timer(std::string_view instanceId) const;
  std::optional<CounterState> counter(std::string_view instanceId) const;
  std::optional<DataValue> previousInput(std::string_view address) const;
  // The `TimerStatus` bits of a timer by instance id; nothing before its first evaluation.
  std::optional<std::uint8_t> timerStatusOf(std::string_view instanceId) const;

  // Changes whenever any of the five tables gains an entry or is emptied.
  std::uint64_t keysRevision() const {
    return tables_.keysRevision() + timers_.revision() + counters_.revision();
  }

  std::size_t inputCount() const { return tables_.order(Table::Inputs).size(); }
  std::size_t outputCount() const { return tables_.order(Table::Outputs).size(); }
  std::size_t memoryCount() const { return tables_.order(Table::Memory).size(); }
  std::size_t timerCount() const { return timers_.size(); }
  // The `TimerStatus` bits of the timer record at `index` of the timer table's entry order.
  std::uint8_t timerStatus(std::size_t index) const {
    return timers_.values(timers_.order()[index]).status;
  }
  std::size_t counterCount() const { return counters_.size(); }
  // The result of the counter record at `index` in its latest evaluation: -1 before the first.
  std::int8_t counterDone(std::size_t index) const {
    return counters_.values(counters_.order()[index]).done;
  }

 private:
  friend class ScanEngine;
  // Reads the values of its signals by slot after every scan, as the scan itself does.
  friend class TraceRecorder;

  double cycle_ = 0;
  bool running_ = false;
  DataTables tables_;
  InstanceTable<TimerValues> timers_;
  InstanceTable<CounterValues> counters_;
};

// The public form of a table value.
DataValue toDataValue(TableValue value);
TableValue fromDataValue(const DataValue& value);

}  // namespace rungwerk::engine
