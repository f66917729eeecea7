#pragma once

// The ladder program records: LadderProgram > rungs (RungList of Rung) > series (Series of
// LadderElement) > a branch's paths (Series again), to any depth.
//
// Reading. Every record is an immutable, ordered set of fields (`Object`) shared by pointer.
// Typed accessors (`program.rungs()`, `rung.series()`, `element.preset()`, `element.paths()`...)
// return an empty optional when the field is absent or holds another type, so a program built or
// edited by hand can never make a reader fail; `record.field(name)` returns the raw `Value` (or a
// null pointer when absent) for fields no accessor covers. String views stay valid while any
// record sharing the string is alive (hold the program). Bind an optional list before looping
// over it: `if (const auto rungs = program.rungs()) for (const Rung& rung : *rungs)`; a loop
// over `*program.rungs()` itself would walk a destroyed temporary. A program that came from
// `readProgramDocument` always has every structural field (rungs, series, paths, `type`) with the
// right type, so a loader may compile it into its own typed form once, at load, and scan that.
//
// Building. Make a record from its fields in the order they should be written:
//   const LadderElement contact(
//       Object{{"type", "contact"}, {"contactType", "NO"}, {"address", "I:0/0"}});
//   const Rung rung(
//       Object{{"id", "rung-1"}, {"enabled", true}, {"series", Series{contact}.toValue()}});
// Change one with the `with` operations: each returns a NEW record and leaves the old one as it
// was. `withField` keeps a present field in its place and appends a new one at the end;
// `withoutField` removes one. Everything not changed is shared, so
//   program.withRungs(rungs.replaced(2, rungs[2].withSeries(series.erased(0))))
// shares every other rung, and every other element of rung 2, with `program`.
//
// Editing a held program "in place" (the engine's own edit operations): rebuild the path from the
// changed element up to the program with the `with` operations above and replace the held
// `LadderProgram` handle with the result. Anyone still holding the old handle keeps the old,
// unchanged program; the new one shares every untouched rung and element with it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/ladder_element.h"
#include "model/record.h"
#include "model/rung.h"
#include "model/symbol_table.h"

namespace rungwerk::model {

// One program: `name`, `cycleTime`, `rungs` and the optional `integerMode` and `symbols`, plus any
// fields it was stored with.
class LadderProgram : public Record {
 public:
  explicit LadderProgram(Object fields) : Record(std::move(fields)) {}
  explicit LadderProgram(std::shared_ptr<const Object> fields) : Record(std::move(fields)) {}

  LadderProgram withField(std::string name, Value value) const;
  LadderProgram withoutField(std::string_view name) const;
  LadderProgram withRungs(const RungList& rungs) const {
    return withField("rungs", rungs.toValue());
  }

  std::optional<std::string_view> name() const { return stringField("name"); }
  std::optional<double> cycleTime() const { return numberField("cycleTime"); }
  // Nothing when absent or not a list of objects.
  std::optional<RungList> rungs() const;
  std::optional<bool> integerMode() const { return booleanField("integerMode"); }

  // The program's symbols (see model/symbol_table.h for the shape and the rules). Empty when the
  // program has none; `withSymbols` of an empty list removes the key.
  SymbolList symbols() const;
  LadderProgram withSymbols(const SymbolList& symbols) const;
};

}  // namespace rungwerk::model
