#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/compiled/address_pool.h"
#include "model/ladder_element.h"

namespace rungwerk::engine {

// The timer or counter records, keyed by `instanceId`, stored by slot for the same reason as
// the data tables: the scan reaches a record through an index fixed when the program loads, and
// the per-scan fields (`Values`) sit in one dense array. The element copy that every record
// carries is needed only when a caller reads the record, so it lives apart.
template <class Values>
class InstanceTable {
 public:
  using Slot = AddressPool::Slot;

  Slot intern(std::string_view instanceId) {
    const Slot slot = pool_.intern(instanceId);
    if (slot >= values_.size()) {
      values_.resize(pool_.size());
      held_.resize(pool_.size(), 0);
      elements_.resize(pool_.size());
    }
    return slot;
  }
  std::optional<Slot> find(std::string_view instanceId) const { return pool_.find(instanceId); }
  const std::string& instanceId(Slot slot) const { return pool_.name(slot); }

  bool held(Slot slot) const { return held_[slot] != 0; }
  Values& values(Slot slot) { return values_[slot]; }
  const Values& values(Slot slot) const { return values_[slot]; }
  const model::LadderElement& element(Slot slot) const { return *elements_[slot]; }

  // Creates the record, or replaces it in its place, as a copy of `element` with `values`.
  void put(Slot slot, const model::LadderElement& element, const Values& values) {
    if (!held_[slot]) {
      held_[slot] = 1;
      order_.push_back(slot);
      ++revision_;
    }
    elements_[slot] = element;
    values_[slot] = values;
  }

  const std::vector<Slot>& order() const { return order_; }
  std::size_t size() const { return order_.size(); }

  // Forgets every record but keeps the interned ids (compiled code refers to them).
  void clearRecords() {
    for (const Slot slot : order_) {
      held_[slot] = 0;
      elements_[slot].reset();
    }
    order_.clear();
    ++revision_;
  }

  // Forgets every record and every interned id.
  void clear() {
    pool_.clear();
    values_.clear();
    held_.clear();
    elements_.clear();
    order_.clear();
    ++revision_;
  }

  // Changes whenever a record is added or the records are forgotten; never goes back.
  std::uint64_t revision() const { return revision_; }

 private:
  AddressPool pool_;
  std::vector<Values> values_;
  std::vector<std::uint8_t> held_;
  std::vector<std::optional<model::LadderElement>> elements_;
  std::vector<Slot> order_;
  std::uint64_t revision_ = 0;
};

// What a timer showed in its latest evaluation, as bits of `TimerValues::status`.
enum TimerStatus : std::uint8_t {
  kTimerEnabled = 1,  // the power reached it
  kTimerTiming = 2,   // its time is running toward the preset (or a pulse is running out)
  kTimerDone = 4,     // its result
};

struct TimerValues {
  double accumulated = 0;
  std::uint8_t status = 0;  // TimerStatus bits; 0 until the timer is first evaluated
};

struct CounterValues {
  double current = 0;
  // -1 absent, 0 false, 1 true: a new record has neither flag until something sets it.
  std::int8_t ov = -1;
  std::int8_t und = -1;
  // The counter's result in its latest evaluation (-1 before the first): false while its reset
  // is active, whatever the count.
  std::int8_t done = -1;
};

}  // namespace rungwerk::engine
