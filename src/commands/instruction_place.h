#pragma once

#include <cstddef>
#include <optional>

#include "model/ladder_program.h"

namespace rungwerk::commands {

// Where the instruction that the properties panel shows stands: the top-level element
// `elementIndex` of rung `rungIndex`, or, when the panel shows an instruction drawn inside a
// branch path, somewhere in that top-level branch's paths (at any depth). `shown` is the record
// itself. The place is checked by the record's identity, not by its content, so an edit can
// only ever reach the very instruction the panel shows: never a neighbour that happens to look
// the same, never a slot outside a series.
struct InstructionPlace {
  std::size_t rungIndex = 0;
  std::size_t elementIndex = 0;
  model::LadderElement shown;
};

// What becomes of the shown instruction: replaced by a record, or removed from its series.
using InstructionChange = std::optional<model::LadderElement>;

// The program with the change made at the place, sharing every other rung, path and element;
// nothing when the place does not hold `shown`. Inside a branch path only that path changes: the
// path stays (even when it becomes empty), and so do the branch and its other paths.
std::optional<model::LadderProgram> changeInstruction(const model::LadderProgram& program,
                                                      const InstructionPlace& place,
                                                      const InstructionChange& change);

}  // namespace rungwerk::commands
