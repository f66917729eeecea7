#pragma once

// The program's symbols: for an address, a short name (a tag such as "START_PB") and a free-text
// description. They live in the program record under `symbols`, written only when the program has
// at least one, after the program's other keys:
//
//   "symbols": [
//     {"address": "I:0/0", "name": "START_PB", "description": "Start push button"},
//     {"address": "Q:0/0", "name": "MOTOR_1", "description": "Motor 1 run"}
//   ]
//
// One object per address, in address order (byte order of the address text), each with the three
// keys in that order; `name` may be "" (a description alone) and `description` may be "". The
// commands keep the list in address order and never hold an entry with both texts empty.
//
// Rules (the reader refuses a document that breaks one, and so does every command):
// - an address has at most one symbol;
// - a non-empty name belongs to one address only;
// - a name may not look like an address (it holds no ':', as every address shape in use does),
//   so that typing a name where an address goes can never be mistaken for an address.
// Addresses are as opaque here as anywhere: a timer's or counter's `instanceId` can carry a
// symbol too, under the same rules.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/record.h"
#include "model/record_list.h"

namespace rungwerk::model {

class Symbol : public Record {
 public:
  explicit Symbol(Object fields) : Record(std::move(fields)) {}
  explicit Symbol(std::shared_ptr<const Object> fields) : Record(std::move(fields)) {}
  // A symbol with its three keys in their written order.
  static Symbol make(std::string address, std::string name, std::string description);

  std::optional<std::string_view> address() const { return stringField("address"); }
  // "" when absent, so that a hand-written entry without one reads as no name.
  std::string_view name() const { return stringField("name").value_or(""); }
  std::string_view description() const { return stringField("description").value_or(""); }
};

using SymbolList = RecordList<Symbol>;

// Whether a text would be taken for an address rather than a name.
bool looksLikeAddress(std::string_view name);

// The index of the symbol of `address`, or of the one holding the name `name` ("" finds nothing).
std::optional<std::size_t> symbolIndexOf(const SymbolList& symbols, std::string_view address);
std::optional<std::size_t> symbolIndexNamed(const SymbolList& symbols, std::string_view name);

// Why a name cannot be given to `address`, or nothing when it can: it looks like an address, or
// another address holds it ("The name \"START\" is already the name of I:0/1.").
std::optional<std::string> nameFault(const SymbolList& symbols, std::string_view address,
                                     std::string_view name);

// The list with `address`'s symbol set (in address order; replacing one in its place) or, when
// both texts are empty, removed. Does not check the name rules (see `nameFault`).
SymbolList withSymbol(const SymbolList& symbols, std::string_view address, std::string_view name,
                      std::string_view description);

// The first entry that breaks a rule of the table, with its index and why.
struct SymbolFault {
  std::size_t index = 0;
  std::string message;
};
std::optional<SymbolFault> findSymbolFault(const SymbolList& symbols);

}  // namespace rungwerk::model
