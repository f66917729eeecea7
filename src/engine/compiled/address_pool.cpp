/*
 * Assigns dense slot numbers to names in first-seen order and keeps each name by its slot.
 */
#include "engine/compiled/address_pool.h"

namespace rungwerk::engine {

AddressPool::Slot AddressPool::intern(std::string_view name) {
  if (const auto found = slots_.find(name); found != slots_.end()) return found->second;
  // A new name gets the current count as its slot, so slots have no gaps; clear restarts them at
  // 0.
  const auto slot = static_cast<Slot>(names_.size());
  names_.emplace_back(name);
  slots_.emplace(names_.back(), slot);
  return slot;
}

std::optional<AddressPool::Slot> AddressPool::find(std::string_view name) const {
  if (const auto found = slots_.find(name); found != slots_.end()) return found->second;
  return std::nullopt;
}

void AddressPool::clear() {
  names_.clear();
  slots_.clear();
}

}  // namespace rungwerk::engine
