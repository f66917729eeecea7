/*
 * Builds and checks the symbol list. Lookups scan the list by address or by name. withSymbol
 * returns a new list each time: it removes the entry when both texts are empty, replaces an
 * existing entry in place, or inserts before the first entry whose address sorts after it.
 * nameFault checks one proposed name and findSymbolFault checks a whole list, each giving the
 * first problem as text.
 */
#include "model/symbol_table.h"

#include <unordered_map>

namespace rungwerk::model {

Symbol Symbol::make(std::string address, std::string name, std::string description) {
  return Symbol(Object{{"address", Value(std::move(address))},
                       {"name", Value(std::move(name))},
                       {"description", Value(std::move(description))}});
}

bool looksLikeAddress(std::string_view name) { return name.find(':') != std::string_view::npos; }

std::optional<std::size_t> symbolIndexOf(const SymbolList& symbols, std::string_view address) {
  for (std::size_t index = 0; index < symbols.size(); ++index) {
    if (symbols[index].address() == address) return index;
  }
  return std::nullopt;
}

std::optional<std::size_t> symbolIndexNamed(const SymbolList& symbols, std::string_view name) {
  // An empty name means no name, so it never matches an entry whose name is empty.
  if (name.empty()) return std::nullopt;
  for (std::size_t index = 0; index < symbols.size(); ++index) {
    if (symbols[index].name() == name) return index;
  }
  return std::nullopt;
}

std::optional<std::string> nameFault(const SymbolList& symbols, std::string_view address,
                                     std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (looksLikeAddress(name)) {
    return "The name \"" + std::string(name) + "\" looks like an address (it holds a ':').";
  }
  const auto holder = symbolIndexNamed(symbols, name);
  // A name already held by this same address is no fault, so saving a symbol again under its own
  // name passes.
  if (holder && symbols[*holder].address() != address) {
    return "The name \"" + std::string(name) + "\" is already the name of " +
           std::string(symbols[*holder].address().value_or("")) + ".";
  }
  return std::nullopt;
}

SymbolList withSymbol(const SymbolList& symbols, std::string_view address, std::string_view name,
                      std::string_view description) {
  const auto held = symbolIndexOf(symbols, address);
  // With both texts empty and no entry for the address, the same list comes back unchanged.
  if (name.empty() && description.empty()) return held ? symbols.erased(*held) : symbols;
  const Symbol symbol =
      Symbol::make(std::string(address), std::string(name), std::string(description));
  if (held) return symbols.replaced(*held, symbol);
  // Byte comparison keeps address order: inserting I:0/1 into [I:0/0, Q:0/0] stops at Q:0/0, index
  // 1.
  std::size_t at = 0;
  while (at < symbols.size() && symbols[at].address().value_or("") < address) ++at;
  return symbols.inserted(at, symbol);
}

std::optional<SymbolFault> findSymbolFault(const SymbolList& symbols) {
  // The views point into fields that the list's entries share, so they stay valid for as long as
  // symbols lives.
  std::unordered_map<std::string_view, std::size_t> addresses;
  std::unordered_map<std::string_view, std::size_t> names;
  for (std::size_t index = 0; index < symbols.size(); ++index) {
    const Symbol symbol = symbols[index];
    const std::string_view address = symbol.address().value_or("");
    if (address.empty()) return SymbolFault{index, "the address is empty"};
    if (!addresses.emplace(address, index).second) {
      return SymbolFault{index, "the address \"" + std::string(address) + "\" has two symbols"};
    }
    const std::string_view name = symbol.name();
    // Entries without a name skip the name checks, so any number of entries may leave the name
    // empty.
    if (name.empty()) continue;
    if (looksLikeAddress(name)) {
      return SymbolFault{index, "the name \"" + std::string(name) + "\" looks like an address"};
    }
    const auto [held, added] = names.emplace(name, index);
    if (!added) {
      return SymbolFault{index, "the name \"" + std::string(name) + "\" is already the name of " +
                                    std::string(symbols[held->second].address().value_or(""))};
    }
  }
  return std::nullopt;
}

}  // namespace rungwerk::model
