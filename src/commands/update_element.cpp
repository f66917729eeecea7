/*
 * Hands the program, place and replacement to changeInstruction; with no program it gives nothing,
 * so nothing reloads.
 */
#include "commands/update_element.h"

namespace rungwerk::commands {

std::optional<model::LadderProgram> updateElement(
    const std::optional<model::LadderProgram>& program, const InstructionPlace& place,
    const model::LadderElement& replacement) {
  if (!program) return std::nullopt;
  return changeInstruction(*program, place, replacement);
}

}  // namespace rungwerk::commands
