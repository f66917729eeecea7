/*
 * Implements `LadderProgram`'s field edits and list readers. A missing or malformed `rungs` reads
 * as nothing, but `symbols` falls back to an empty list. `withSymbols` drops the key for an empty
 * list, so reading it back still gives empty.
 */
#include "model/ladder_program.h"

namespace rungwerk::model {

LadderProgram LadderProgram::withField(std::string name, Value value) const {
  return LadderProgram(fields().withField(std::move(name), std::move(value)));
}

LadderProgram LadderProgram::withoutField(std::string_view name) const {
  return LadderProgram(fields().withoutField(name));
}

std::optional<RungList> LadderProgram::rungs() const {
  const Value* held = field("rungs");
  return held ? RungList::fromValue(*held) : std::nullopt;
}

SymbolList LadderProgram::symbols() const {
  const Value* held = field("symbols");
  if (!held) return {};
  // A malformed `symbols` field also reads as empty.
  return SymbolList::fromValue(*held).value_or(SymbolList{});
}

LadderProgram LadderProgram::withSymbols(const SymbolList& symbols) const {
  if (symbols.empty()) return withoutField("symbols");
  return withField("symbols", symbols.toValue());
}

}  // namespace rungwerk::model
