#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/ladder_program.h"

namespace rungwerk::commands {

// The rung commands. Each gives a new program that shares every rung it does not touch, or
// nothing (do not reload) when the rung index names no rung.

// The program without rung `index`; deleting the last rung leaves a program without rungs.
std::optional<model::LadderProgram> deleteRung(const model::LadderProgram& program,
                                               std::size_t index);

// Rung `from` taken out and put back so that it stands at `to` (an index beyond the end puts it
// last). Moving a rung onto its own place gives nothing.
std::optional<model::LadderProgram> moveRung(const model::LadderProgram& program, std::size_t from,
                                             std::size_t to);

// A copy of rung `index` right below it, with fresh ids (see `FreshIds`).
std::optional<model::LadderProgram> duplicateRung(const model::LadderProgram& program,
                                                  std::size_t index, std::int64_t now);

// An empty rung made for `now`, inserted so that it stands at `index`: the index of a rung puts
// it above that rung, one more below it. Only `index` beyond the rung count gives nothing.
std::optional<model::LadderProgram> insertRung(const model::LadderProgram& program,
                                               std::size_t index, std::int64_t now);

}  // namespace rungwerk::commands
