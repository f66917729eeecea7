#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "model/document_error.h"
#include "model/ladder_program.h"
#include "model/symbol_csv.h"

namespace rungwerk::commands {

// The commands on the program's symbols (see model/symbol_table.h for their rules). Each gives
// the new program, sharing every rung it does not touch, or why it refuses, in a sentence for the
// user. When nothing would change the result is the very program given (`sameAs`).
using SymbolEdit = std::variant<model::LadderProgram, model::DocumentError>;

// The symbol of `address` given `name` and `description`; both empty removes it. The symbol is
// kept whether or not an instruction uses the address.
SymbolEdit setSymbol(const model::LadderProgram& program, std::string_view address,
                     std::string_view name, std::string_view description);

// Every use of `from` in every instruction, and its symbol, moved to `to` in one edit. Refused
// when `to` is empty, already used by an instruction, already has a symbol or is a symbol's name,
// and when `from` is neither used nor has a symbol.
SymbolEdit renameAddress(const model::LadderProgram& program, std::string_view from,
                         std::string_view to);

// Whether renaming `from` to `to` would join two addresses into one: `to` is already used by an
// instruction or has a symbol. `renameAddress` refuses that; `mergeAddress` does it, which the
// page does only after asking.
bool renameWouldMerge(const model::LadderProgram& program, std::string_view from,
                      std::string_view to);

// Every use of `from` becomes a use of `to`, in one edit, so that the two addresses are one from
// then on. The merged address keeps one symbol: `to`'s own when it has one (`from`'s is dropped),
// else `from`'s, moved. Either way the name it ends with was already unique in the program, so a
// merge can never make two addresses share a name. Refused, as a rename is, when `to` is empty or
// is the name of another address's symbol, and when `from` is neither used nor has a symbol.
// Into an address nothing uses and no symbol names, it is a plain rename.
SymbolEdit mergeAddress(const model::LadderProgram& program, std::string_view from,
                        std::string_view to);

// The rows of an imported table set the symbols of their addresses (a row with an empty name and
// description removes one); the symbols of other addresses stay. Refused, naming the row's line,
// when a name breaks the rules of the resulting table.
SymbolEdit importSymbols(const model::LadderProgram& program,
                         const std::vector<model::SymbolRow>& rows);

// The symbols of `carried` added to the program where its address has none and its name is free;
// an existing symbol is never overwritten. The program itself when none is added.
model::LadderProgram withMissingSymbols(const model::LadderProgram& program,
                                        const model::SymbolList& carried);

}  // namespace rungwerk::commands
