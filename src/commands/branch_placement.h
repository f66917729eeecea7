#pragma once

#include <optional>

#include "commands/instruction_place.h"
#include "model/ladder_program.h"

namespace rungwerk::commands {

// Which neighbour an instruction moves towards, along its rung as it is drawn.
enum class RungSide { Left, Right };

// Placing an instruction into a branch and out of it, one step at a time, so that a rung can be
// built with keys alone. Each returns nothing (do not reload) when the place no longer holds the
// shown instruction or the step has nowhere to go; only the one rung changes, every other record
// is shared.

// The top-level instruction at `place` joins the branch standing next to it on `side`: in the
// branch's first empty path (a new branch has one), else in a new path below the others.
std::optional<model::LadderProgram> placeInBranch(const model::LadderProgram& program,
                                                  const InstructionPlace& place, RungSide side);

// The instruction standing directly in a path of the top-level branch `place.elementIndex`
// leaves it on `side`: on the rung, right before (left) or after (right) the branch. The path
// stays, even when it becomes empty.
std::optional<model::LadderProgram> takeOutOfBranch(const model::LadderProgram& program,
                                                    const InstructionPlace& place, RungSide side);

// The instruction standing directly in a path of the top-level branch `place.elementIndex`
// swaps places with its neighbour in that path on `side`; nothing at the path's end.
std::optional<model::LadderProgram> stepInPath(const model::LadderProgram& program,
                                               const InstructionPlace& place, RungSide side);

}  // namespace rungwerk::commands
