/*
 * Keeps the input, memory and output values of each interned address slot in parallel vectors,
 * grown together as the pool grows. Each Cell has one holder bit per table (1 inputs, 2 memory, 4
 * outputs), and order_ keeps each table's slots in first-seen order. tablesVersion_ moves on every
 * new key or clear, and capturePrevious uses it to decide when to rebuild its key order. Capture
 * fills captured_, and commitPrevious swaps it into previous_. compact rebuilds the pool so that
 * it keeps only the addresses in the previous map.
 */
#include "engine/state/data_tables.h"

#include <utility>

namespace rungwerk::engine {

// A new address can get a slot past the end of the vectors, so every parallel vector is resized to
// the pool's size before the slot is returned.
DataTables::Slot DataTables::intern(std::string_view address) {
  const Slot slot = pool_.intern(address);
  if (slot >= cells_.size()) grow();
  return slot;
}

void DataTables::grow() {
  const std::size_t size = pool_.size();
  cells_.resize(size);
  raw_.resize(size, 0);
  hasRaw_.resize(size, 0);
  lastUpdated_.resize(size, 0);
  previous_.resize(size);
  captured_.resize(size);
  keyMark_.resize(size, 0);
}

// The first input write for a slot appends it to the input order, moves the version and forgets
// any stale raw value. After that the raw value is replaced only when one is given, so a later set
// without one keeps it.
void DataTables::setInput(Slot slot, TableValue value, std::optional<double> raw) {
  Cell& c = cells_[slot];
  if (!c.holds(Table::Inputs)) {
    c.holders |= 1;
    order_[0].push_back(slot);
    ++tablesVersion_;
    hasRaw_[slot] = 0;
  }
  c.put(Table::Inputs, value);
  if (raw) {
    raw_[slot] = *raw;
    hasRaw_[slot] = 1;
  }
}

void DataTables::setMemory(Slot slot, TableValue value) {
  Cell& c = cells_[slot];
  if (!c.holds(Table::Memory)) {
    c.holders |= 2;
    order_[1].push_back(slot);
    ++tablesVersion_;
  }
  c.put(Table::Memory, value);
}

// The cycle of the write is stored per slot alongside the value.
void DataTables::writeOutput(Slot slot, TableValue value, double cycle) {
  Cell& c = cells_[slot];
  if (!c.holds(Table::Outputs)) {
    c.holders |= 4;
    order_[2].push_back(slot);
    ++tablesVersion_;
  }
  c.put(Table::Outputs, value);
  lastUpdated_[slot] = cycle;
}

// keyOrder_ is rebuilt only when the keys have changed. It is the union of the three orders,
// inputs first, with keyMark_ dropping repeats; keyMark_ is then zeroed again for the next
// rebuild. For example, inputs A, B and memory C, A give A, B, C.
void DataTables::capturePrevious() {
  if (keyOrderVersion_ != tablesVersion_) {
    keyOrder_.clear();
    for (const auto& tableOrder : order_) {
      for (const Slot slot : tableOrder) {
        if (!keyMark_[slot]) {
          keyMark_[slot] = 1;
          keyOrder_.push_back(slot);
        }
      }
    }
    for (const Slot slot : keyOrder_) keyMark_[slot] = 0;
    keyOrderVersion_ = tablesVersion_;
  }
  // Slots of the map this buffer held two scans ago must read as absent again.
  for (const Slot slot : capturedOrder_) captured_[slot] = TableValue{};
  capturedOrder_ = keyOrder_;
  for (const Slot slot : capturedOrder_) {
    const Cell& c = cells_[slot];
    // Outputs over memory over inputs: the last table to hold the address gives the value.
    const Table table = c.holds(Table::Outputs)  ? Table::Outputs
                        : c.holds(Table::Memory) ? Table::Memory
                                                 : Table::Inputs;
    captured_[slot] = c.get(table);
  }
}

// Swapping instead of copying leaves the old previous map in captured_, where the next capture
// clears its slots and reuses the buffer.
void DataTables::commitPrevious() {
  std::swap(previous_, captured_);
  std::swap(previousOrder_, capturedOrder_);
}

// Only cells some table holds are reset; the pool, raw values and previous values are left as they
// are.
void DataTables::clearTables() {
  for (auto& tableOrder : order_) {
    for (const Slot slot : tableOrder) cells_[slot] = Cell{};
    tableOrder.clear();
  }
  ++tablesVersion_;
}

// Only the input bit is cleared, so a cell the memory or output table also holds keeps that value.
void DataTables::clearInputs() {
  for (const Slot slot : order_[0]) {
    Cell& c = cells_[slot];
    c.holders &= static_cast<std::uint8_t>(~1);
    c.put(Table::Inputs, TableValue{});
    hasRaw_[slot] = 0;
  }
  order_[0].clear();
  ++tablesVersion_;
}

// The slots of the old map are cleared first, so any address not in `entries` reads as absent.
// Entries are applied in order, so a repeated slot would be listed twice with the last value;
// restoreSnapshot merges repeats before calling.
void DataTables::setPrevious(const std::vector<std::pair<Slot, TableValue>>& entries) {
  for (const Slot slot : previousOrder_) previous_[slot] = TableValue{};
  previousOrder_.clear();
  for (const auto& [slot, value] : entries) {
    previousOrder_.push_back(slot);
    previous_[slot] = value;
  }
}

// Returns a map from each old slot to its new slot, with npos for every dropped address. Only the
// previous values and their order survive. Cells, raw values, timestamps, the capture buffer and
// all orders are reset, and the version moves.
std::vector<DataTables::Slot> DataTables::compact() {
  std::vector<Slot> remap(pool_.size(), npos);
  AddressPool kept;
  std::vector<TableValue> keptPrevious;
  std::vector<Slot> keptOrder;
  for (const Slot slot : previousOrder_) {
    const Slot fresh = kept.intern(pool_.name(slot));
    remap[slot] = fresh;
    keptPrevious.push_back(previous_[slot]);
    keptOrder.push_back(fresh);
  }
  pool_ = std::move(kept);
  const std::size_t size = pool_.size();
  cells_.assign(size, Cell{});
  raw_.assign(size, 0);
  hasRaw_.assign(size, 0);
  lastUpdated_.assign(size, 0);
  previous_ = std::move(keptPrevious);
  previousOrder_ = std::move(keptOrder);
  captured_.assign(size, TableValue{});
  capturedOrder_.clear();
  keyMark_.assign(size, 0);
  for (auto& tableOrder : order_) tableOrder.clear();
  keyOrder_.clear();
  ++tablesVersion_;
  return remap;
}

}  // namespace rungwerk::engine
