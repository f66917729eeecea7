/*
 * Converts between the tables' values and the public DataValue, and builds EngineState's read-only
 * views from the data tables and the timer and counter instance tables. Whole-table accessors walk
 * a table's insertion order and copy each entry into a fresh record, so callers get copies
 * detached from later scans. Single-entry accessors find the slot by address or instance id, then
 * return nothing unless that particular table holds it.
 */
#include "engine/state/engine_state.h"

namespace rungwerk::engine {

// Any nonzero number reads as true for a boolean, so its stored 0 or 1 maps back to false or true.
DataValue toDataValue(TableValue value) {
  if (value.isBoolean) return DataValue(value.number != 0);
  return DataValue(value.number);
}

// A bool alternative becomes a boolean value; otherwise the double alternative is taken as a
// number.
TableValue fromDataValue(const DataValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return TableValue::boolean(*flag);
  return TableValue::numeric(std::get<double>(value));
}

namespace {

TimerState timerStateAt(const InstanceTable<TimerValues>& timers, AddressPool::Slot slot) {
  return TimerState{timers.element(slot), timers.values(slot).accumulated};
}

// Decodes a three-state byte: negative gives nothing, 0 gives false, anything else true; for
// example -1 yields nullopt and 1 yields true.
std::optional<bool> flag(std::int8_t value) {
  if (value < 0) return std::nullopt;
  return value != 0;
}

CounterState counterStateAt(const InstanceTable<CounterValues>& counters, AddressPool::Slot slot) {
  const CounterValues& values = counters.values(slot);
  return CounterState{counters.element(slot), values.current, flag(values.ov), flag(values.und)};
}

// The raw value comes through rawValue, which gives nothing unless the input table holds the slot
// and a raw value was stored.
InputPoint inputAt(const DataTables& tables, DataTables::Slot slot) {
  return InputPoint{tables.address(slot), toDataValue(tables.cell(slot).get(Table::Inputs)),
                    tables.rawValue(slot)};
}

OutputPoint outputAt(const DataTables& tables, DataTables::Slot slot) {
  return OutputPoint{tables.address(slot), toDataValue(tables.cell(slot).get(Table::Outputs)),
                     tables.lastUpdated(slot)};
}

MemoryCell memoryAt(const DataTables& tables, DataTables::Slot slot) {
  return MemoryCell{tables.address(slot), toDataValue(tables.cell(slot).get(Table::Memory))};
}

}  // namespace

// Iterates the insertion-order list, so entries appear in the order their addresses first entered
// the input table.
std::vector<InputPoint> EngineState::inputs() const {
  std::vector<InputPoint> entries;
  for (const auto slot : tables_.order(Table::Inputs)) entries.push_back(inputAt(tables_, slot));
  return entries;
}

std::vector<OutputPoint> EngineState::outputs() const {
  std::vector<OutputPoint> entries;
  for (const auto slot : tables_.order(Table::Outputs)) entries.push_back(outputAt(tables_, slot));
  return entries;
}

std::vector<MemoryCell> EngineState::memory() const {
  std::vector<MemoryCell> entries;
  for (const auto slot : tables_.order(Table::Memory)) entries.push_back(memoryAt(tables_, slot));
  return entries;
}

std::vector<std::pair<std::string, TimerState>> EngineState::timers() const {
  std::vector<std::pair<std::string, TimerState>> entries;
  for (const auto slot : timers_.order()) {
    entries.emplace_back(timers_.instanceId(slot), timerStateAt(timers_, slot));
  }
  return entries;
}

std::vector<std::pair<std::string, CounterState>> EngineState::counters() const {
  std::vector<std::pair<std::string, CounterState>> entries;
  for (const auto slot : counters_.order()) {
    entries.emplace_back(counters_.instanceId(slot), counterStateAt(counters_, slot));
  }
  return entries;
}

std::vector<std::pair<std::string, DataValue>> EngineState::previousInputs() const {
  std::vector<std::pair<std::string, DataValue>> entries;
  for (const auto slot : tables_.previousOrder()) {
    entries.emplace_back(tables_.address(slot), toDataValue(tables_.previous(slot)));
  }
  return entries;
}

std::optional<InputPoint> EngineState::input(std::string_view address) const {
  const auto slot = tables_.find(address);
  // A slot exists for every interned address, including those held only by another table or by
  // none, so find alone does not prove the input table has an entry.
  if (!slot || !tables_.cell(*slot).holds(Table::Inputs)) return std::nullopt;
  return inputAt(tables_, *slot);
}

std::optional<OutputPoint> EngineState::output(std::string_view address) const {
  const auto slot = tables_.find(address);
  if (!slot || !tables_.cell(*slot).holds(Table::Outputs)) return std::nullopt;
  return outputAt(tables_, *slot);
}

std::optional<MemoryCell> EngineState::memoryCell(std::string_view address) const {
  const auto slot = tables_.find(address);
  if (!slot || !tables_.cell(*slot).holds(Table::Memory)) return std::nullopt;
  return memoryAt(tables_, *slot);
}

std::optional<TimerState> EngineState::timer(std::string_view instanceId) const {
  const auto slot = timers_.find(instanceId);
  // Finding the id is not enough: only a held record counts as an entry.
  if (!slot || !timers_.held(*slot)) return std::nullopt;
  return timerStateAt(timers_, *slot);
}

std::optional<CounterState> EngineState::counter(std::string_view instanceId) const {
  const auto slot = counters_.find(instanceId);
  if (!slot || !counters_.held(*slot)) return std::nullopt;
  return counterStateAt(counters_, *slot);
}

std::optional<std::uint8_t> EngineState::timerStatusOf(std::string_view instanceId) const {
  const auto slot = timers_.find(instanceId);
  if (!slot || !timers_.held(*slot)) return std::nullopt;
  return timers_.values(*slot).status;
}

// The previous array has an element for every slot, so membership in the map is decided by
// scanning previousOrder; the lookup costs time in proportion to the map's size.
std::optional<DataValue> EngineState::previousInput(std::string_view address) const {
  const auto slot = tables_.find(address);
  if (!slot) return std::nullopt;
  for (const auto held : tables_.previousOrder()) {
    if (held == *slot) return toDataValue(tables_.previous(*slot));
  }
  return std::nullopt;
}

}  // namespace rungwerk::engine
