#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rungwerk::engine {

// Interns address strings (and identifiers) to dense slot numbers so that the scan works on
// array indexes instead of hashing strings. Two strings get the same slot only when they are
// equal: addresses are opaque and case-sensitive, nothing here parses them.
class AddressPool {
 public:
  using Slot = std::uint32_t;

  Slot intern(std::string_view name);
  std::optional<Slot> find(std::string_view name) const;
  const std::string& name(Slot slot) const { return names_[slot]; }
  std::size_t size() const { return names_.size(); }
  void clear();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::vector<std::string> names_;
  std::unordered_map<std::string, Slot, Hash, std::equal_to<>> slots_;
};

}  // namespace rungwerk::engine
