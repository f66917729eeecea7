#pragma once

#include <cstddef>
#include <optional>

#include "model/ladder_program.h"

namespace rungwerk::commands {

// The Move Element command: the top-level element at `sourceIndex` of rung `sourceRung` taken out
// and inserted so that it stands at `targetPosition` of rung `targetRung`'s series as it is after
// the removal (a position beyond the end appends). Only the one or two rungs involved get new
// records; every other rung and every element is shared with `program`.
//
// Nothing (do not reload) when there is no program, a rung index names no rung or the source
// index names no element: the drag that asked for it started on something that is gone, and
// moving nothing must never put a missing instruction into a series.
std::optional<model::LadderProgram> moveElement(const std::optional<model::LadderProgram>& program,
                                                std::size_t sourceRung, std::size_t sourceIndex,
                                                std::size_t targetRung, std::size_t targetPosition);

}  // namespace rungwerk::commands
