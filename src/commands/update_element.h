#pragma once

#include <optional>

#include "commands/instruction_place.h"
#include "model/ladder_program.h"

namespace rungwerk::commands {

// The Update Element command: the shown instruction replaced by `replacement`, which the new
// program holds as it is (the panel's next change builds on it).
//
// Nothing (do not reload) when there is no program or the place no longer holds the shown
// instruction: writing the record anywhere else would overwrite another instruction.
std::optional<model::LadderProgram> updateElement(
    const std::optional<model::LadderProgram>& program, const InstructionPlace& place,
    const model::LadderElement& replacement);

}  // namespace rungwerk::commands
