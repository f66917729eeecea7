#pragma once

#include <optional>

#include "commands/instruction_place.h"
#include "model/ladder_program.h"

namespace rungwerk::commands {

// The Delete Element command: the program without the shown instruction. When the place no
// longer holds it the program comes back unchanged (the command still reloads and the frame
// still clears its selection); nothing only when there is no program.
std::optional<model::LadderProgram> deleteElement(
    const std::optional<model::LadderProgram>& program, const InstructionPlace& place);

}  // namespace rungwerk::commands
