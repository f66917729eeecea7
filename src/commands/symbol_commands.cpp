/*
 * Implements the symbol table commands: setting one symbol, renaming or merging an address across
 * every rung and the symbol table, importing rows, and filling in carried symbols. Each command
 * gives either an edited program or a DocumentError carrying the message to show. An edit that
 * changes nothing gives back the program it was handed. Rename and merge share moveFault for their
 * checks and withUsesMoved for the rewrite, and rename adds refusals that merge lets through.
 */
#include "commands/symbol_commands.h"

#include <map>
#include <string>
#include <unordered_map>

#include "model/address_uses.h"

namespace rungwerk::commands {

namespace {

model::DocumentError refused(std::string message) {
  return model::DocumentError{std::move(message)};
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The number (from 1, as the diagram shows it) of the first rung that uses the address.
std::optional<std::size_t> firstRungUsing(const model::LadderProgram& program,
                                          std::string_view address) {
  const auto rungs = program.rungs();
  if (!rungs) return std::nullopt;
  for (std::size_t index = 0; index < rungs->size(); ++index) {
    const auto series = (*rungs)[index].series();
    if (!series) continue;
    bool used = false;
    // The callback sees every address of the element, so one match marks the rung as used.
    for (const model::LadderElement& element : *series) {
      model::forEachAddress(element,
                            [&](std::string_view held) { used = used || held == address; });
    }
    if (used) return index + 1;
  }
  return std::nullopt;
}

// The list in address order from a map that is already in that order.
model::SymbolList listOf(const std::map<std::string, model::Symbol, std::less<>>& byAddress) {
  std::vector<model::Symbol> symbols;
  symbols.reserve(byAddress.size());
  for (const auto& [address, symbol] : byAddress) symbols.push_back(symbol);
  return model::SymbolList(symbols);
}

}  // namespace

SymbolEdit setSymbol(const model::LadderProgram& program, std::string_view address,
                     std::string_view name, std::string_view description) {
  if (address.empty()) return refused("A symbol needs an address.");
  const model::SymbolList symbols = program.symbols();
  if (auto fault = model::nameFault(symbols, address, name)) return refused(std::move(*fault));
  const auto held = model::symbolIndexOf(symbols, address);
  // The same name and description on a held symbol, or nothing at all on an address without one,
  // gives the program unchanged.
  if (held && symbols[*held].name() == name && symbols[*held].description() == description) {
    return program;
  }
  if (!held && name.empty() && description.empty()) return program;
  return program.withSymbols(model::withSymbol(symbols, address, name, description));
}

namespace {

// Why `from` cannot be moved to `to` whether or not `to` is taken, or nothing when it can.
std::optional<model::DocumentError> moveFault(const model::LadderProgram& program,
                                              std::string_view from, std::string_view to) {
  if (to.empty()) return refused("Give the new address.");
  const model::SymbolList symbols = program.symbols();
  // An address counts as existing if it has a symbol or is used in a rung; either one is enough to
  // move it.
  if (!model::symbolIndexOf(symbols, from) && !model::programUsesAddress(program, from)) {
    return refused("The address " + quoted(from) + " is not used in the program.");
  }
  // A target that is already another address's symbol name is refused; a symbol whose name equals
  // its own address is let through.
  if (const auto named = model::symbolIndexNamed(symbols, to)) {
    if (symbols[*named].address() != to) {
      return refused(quoted(to) + " is the name of " +
                     std::string(symbols[*named].address().value_or("")) + ".");
    }
  }
  return std::nullopt;
}

// Every use of `from` changed into `to`, sharing every rung that does not use it, and the
// symbols as given.
model::LadderProgram withUsesMoved(const model::LadderProgram& program, std::string_view from,
                                   std::string_view to, const model::SymbolList& symbols) {
  model::LadderProgram moved = program;
  if (const auto rungs = program.rungs()) {
    model::RungList edited = *rungs;
    for (std::size_t index = 0; index < rungs->size(); ++index) {
      // Only a rung that comes back as a different record is replaced, so the rest stay shared.
      const model::Rung rung = model::withAddressRenamed((*rungs)[index], from, to);
      if (!rung.sameAs((*rungs)[index])) edited = edited.replaced(index, rung);
    }
    // The rungs are rebuilt only when some rung changed, and the symbols only when they differ, so
    // an edit that touches nothing keeps every old part.
    if (edited.sharedItems() != rungs->sharedItems()) moved = moved.withRungs(edited);
  }
  if (symbols != program.symbols()) moved = moved.withSymbols(symbols);
  return moved;
}

// The symbols once `from` is gone: its symbol moved to `to` unless `to` has one of its own.
model::SymbolList symbolsMoved(const model::SymbolList& symbols, std::string_view from,
                               std::string_view to) {
  const auto source = model::symbolIndexOf(symbols, from);
  if (!source) return symbols;
  const model::Symbol moved = symbols[*source];
  const model::SymbolList without = model::withSymbol(symbols, from, "", "");
  // When the target already has a symbol, the source's symbol is dropped rather than overwriting
  // it. Merge reaches this case, because rename refuses such a target.
  if (model::symbolIndexOf(symbols, to)) return without;
  return model::withSymbol(without, to, moved.name(), moved.description());
}

}  // namespace

SymbolEdit renameAddress(const model::LadderProgram& program, std::string_view from,
                         std::string_view to) {
  // Renaming an address onto itself gives the program unchanged; an empty target still goes to
  // moveFault and is refused there.
  if (from == to && !to.empty()) return program;
  if (auto fault = moveFault(program, from, to)) return std::move(*fault);
  // Unlike merge, rename refuses a target that a rung already uses or that holds a symbol.
  if (const auto rung = firstRungUsing(program, to)) {
    return refused("The address " + quoted(to) + " is already in use (rung " +
                   std::to_string(*rung) + ").");
  }
  const model::SymbolList symbols = program.symbols();
  if (const auto held = model::symbolIndexOf(symbols, to)) {
    return refused("The address " + quoted(to) + " already has a symbol (" +
                   std::string(symbols[*held].name()) + ").");
  }
  return withUsesMoved(program, from, to, symbolsMoved(symbols, from, to));
}

bool renameWouldMerge(const model::LadderProgram& program, std::string_view from,
                      std::string_view to) {
  // True when the target is used in the program or has a symbol, so moving would join two
  // addresses.
  if (to.empty() || from == to) return false;
  return model::programUsesAddress(program, to) ||
         model::symbolIndexOf(program.symbols(), to).has_value();
}

SymbolEdit mergeAddress(const model::LadderProgram& program, std::string_view from,
                        std::string_view to) {
  if (from == to && !to.empty()) return program;
  if (auto fault = moveFault(program, from, to)) return std::move(*fault);
  // Merge moves the uses even when the target is in use, so both sets of uses end up on the
  // target. The source's symbol is kept only if the target has none.
  return withUsesMoved(program, from, to, symbolsMoved(program.symbols(), from, to));
}

SymbolEdit importSymbols(const model::LadderProgram& program,
                         const std::vector<model::SymbolRow>& rows) {
  // Keying the symbols by address lets later rows override earlier ones and brings the result out
  // sorted by address.
  std::map<std::string, model::Symbol, std::less<>> byAddress;
  for (const model::Symbol& symbol : program.symbols()) {
    byAddress.emplace(std::string(symbol.address().value_or("")), symbol);
  }
  for (const model::SymbolRow& row : rows) {
    // A row with neither a name nor a description removes that address's symbol.
    if (row.name.empty() && row.description.empty()) {
      byAddress.erase(row.address);
    } else {
      byAddress.insert_or_assign(row.address,
                                 model::Symbol::make(row.address, row.name, row.description));
    }
  }
  // Maps each name to every address carrying it after the import. The views point into the map's
  // entries, which do not change from here on.
  std::unordered_map<std::string_view, std::vector<std::string_view>> holders;
  for (const auto& [address, symbol] : byAddress) {
    if (!symbol.name().empty()) holders[symbol.name()].push_back(address);
  }
  // Names are checked only for the imported rows. A name that looks like an address, or that
  // another address also holds, refuses the whole import with the row's line number.
  for (const model::SymbolRow& row : rows) {
    if (row.name.empty()) continue;
    const std::string line = "line " + std::to_string(row.line) + ": ";
    if (model::looksLikeAddress(row.name)) {
      return refused(line + "the name " + quoted(row.name) + " looks like an address");
    }
    for (const std::string_view holder : holders[row.name]) {
      if (holder != row.address) {
        return refused(line + "the name " + quoted(row.name) + " is already the name of " +
                       std::string(holder));
      }
    }
  }
  const model::SymbolList imported = listOf(byAddress);
  if (imported == program.symbols()) return program;
  return program.withSymbols(imported);
}

model::LadderProgram withMissingSymbols(const model::LadderProgram& program,
                                        const model::SymbolList& carried) {
  model::SymbolList symbols = program.symbols();
  bool added = false;
  // Carried symbols are added only at addresses that have no symbol yet and have no name fault;
  // the rest are skipped without refusing.
  for (const model::Symbol& symbol : carried) {
    const auto address = symbol.address();
    if (!address || address->empty() || model::symbolIndexOf(symbols, *address)) continue;
    if (model::nameFault(symbols, *address, symbol.name())) continue;
    symbols = model::withSymbol(symbols, *address, symbol.name(), symbol.description());
    added = true;
  }
  return added ? program.withSymbols(symbols) : program;
}

}  // namespace rungwerk::commands
