#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/compiled/address_pool.h"
#include "engine/state/table_value.h"

namespace rungwerk::engine {

enum class Table : std::uint8_t { Inputs = 0, Memory = 1, Outputs = 2 };

// The three data tables (inputs, memory, outputs) and the previous-values map, stored by
// address slot.
//
// Layout, and why: the scan reads addresses far more often than anything else, almost always
// as "the first of inputs, memory, outputs that holds it". One 32-byte cell per address keeps
// the three values, their kinds and a bit per table saying who holds the address, so such a read
// touches one cache line and never hashes a string. Fields that only callers read (an input's raw
// value, an output's lastUpdated) live in separate arrays so they do not dilute the cells.
// Each table also keeps its slots in insertion order, which is the order callers iterate in;
// entries are only ever added (a load empties everything at once), so an append-only list is the
// whole ordering story.
//
// The previous-values map is two arrays as well: the scan's capture (taken at the start of each
// scan) and the map the instructions read (taken at the start of the previous scan). Committing
// swaps them, so a scan allocates nothing once the tables have stopped growing.
class DataTables {
 public:
  using Slot = AddressPool::Slot;

  struct Cell {
    std::array<double, 3> value{};
    std::array<std::uint8_t, 3> isBoolean{};
    std::uint8_t holders = 0;  // bit (1 << table) set when that table holds the address

    bool holds(Table table) const { return (holders >> static_cast<int>(table)) & 1; }
    TableValue get(Table table) const {
      const auto index = static_cast<std::size_t>(table);
      return TableValue{value[index], isBoolean[index] != 0};
    }
    void put(Table table, TableValue v) {
      const auto index = static_cast<std::size_t>(table);
      value[index] = v.number;
      isBoolean[index] = v.isBoolean ? 1 : 0;
    }
  };
  static_assert(sizeof(Cell) == 32);

  // --- addresses ---
  Slot intern(std::string_view address);
  std::optional<Slot> find(std::string_view address) const { return pool_.find(address); }
  const std::string& address(Slot slot) const { return pool_.name(slot); }
  std::size_t slotCount() const { return cells_.size(); }

  // --- reads used by the scan ---
  const Cell& cell(Slot slot) const { return cells_[slot]; }
  // The first of inputs, memory, outputs that holds the address; nullopt when none does.
  std::optional<TableValue> firstHolder(Slot slot) const {
    const Cell& c = cells_[slot];
    if (c.holders & 1) return c.get(Table::Inputs);
    if (c.holders & 2) return c.get(Table::Memory);
    if (c.holders & 4) return c.get(Table::Outputs);
    return std::nullopt;
  }
  // Truth of the first holder's value; false when no table holds the address.
  bool firstHolderTruth(Slot slot) const {
    const Cell& c = cells_[slot];
    const int table = (c.holders & 1) ? 0 : (c.holders & 2) ? 1 : (c.holders & 4) ? 2 : -1;
    if (table < 0) return false;
    const double n = c.value[static_cast<std::size_t>(table)];
    return n != 0 && n == n;
  }
  // True when the address's value is true in any table.
  bool anyTableTruth(Slot slot) const {
    const Cell& c = cells_[slot];
    for (int table = 0; table < 3; ++table) {
      const double n = c.value[static_cast<std::size_t>(table)];
      if (((c.holders >> table) & 1) && n != 0 && n == n) return true;
    }
    return false;
  }
  bool previousTruth(Slot slot) const { return previous_[slot].truth(); }
  std::optional<double> rawValue(Slot slot) const {
    if (!(cells_[slot].holders & 1) || !hasRaw_[slot]) return std::nullopt;
    return raw_[slot];
  }
  double lastUpdated(Slot slot) const { return lastUpdated_[slot]; }

  // --- writes ---
  void setInput(Slot slot, TableValue value, std::optional<double> raw);
  void setMemory(Slot slot, TableValue value);
  // Replaces (or creates) the output entry.
  void writeOutput(Slot slot, TableValue value, double cycle);
  // The data instructions' store: the output entry when one exists, else the memory cell.
  void storeResult(Slot slot, TableValue value, double cycle) {
    Cell& c = cells_[slot];
    if (c.holders & 4) {
      c.put(Table::Outputs, value);
      lastUpdated_[slot] = cycle;
    } else {
      setMemory(slot, value);
    }
  }

  // --- table views ---
  const std::vector<Slot>& order(Table table) const {
    return order_[static_cast<std::size_t>(table)];
  }
  const std::vector<Slot>& previousOrder() const { return previousOrder_; }
  // Changes whenever a table gains an entry or is emptied; never goes back.
  std::uint64_t keysRevision() const { return tablesVersion_; }
  TableValue previous(Slot slot) const { return previous_[slot]; }

  // --- scan steps ---
  // Takes the values of all three tables as they stand now (inputs, then memory, then outputs;
  // a later table's value wins, the first table to hold an address fixes its place).
  void capturePrevious();
  // Makes the last capture the map that edge tests read.
  void commitPrevious();

  // Empties the three tables; the previous-values map stays.
  void clearTables();
  // Empties the input table alone (what the user set by hand); the previous-values map stays.
  void clearInputs();
  // Replaces the previous-values map (snapshot restore); the slots must be distinct.
  void setPrevious(const std::vector<std::pair<Slot, TableValue>>& entries);
  // Drops every address that neither the previous-values map nor a table refers to, renumbering
  // the rest; returns the old-to-new slot map (npos for dropped). Only valid with empty tables.
  static constexpr Slot npos = ~Slot{0};
  std::vector<Slot> compact();

 private:
  void grow();

  AddressPool pool_;
  std::vector<Cell> cells_;
  std::vector<double> raw_;
  std::vector<std::uint8_t> hasRaw_;
  std::vector<double> lastUpdated_;
  std::array<std::vector<Slot>, 3> order_;

  std::vector<TableValue> previous_;
  std::vector<Slot> previousOrder_;
  std::vector<TableValue> captured_;
  std::vector<Slot> capturedOrder_;
  // The union of the tables' keys in previous-values order, rebuilt only when a table gained an
  // entry or was emptied since it was last built.
  std::vector<Slot> keyOrder_;
  std::vector<std::uint8_t> keyMark_;
  std::uint64_t tablesVersion_ = 1;
  std::uint64_t keyOrderVersion_ = 0;
};

}  // namespace rungwerk::engine
