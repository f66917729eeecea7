/*
 * Deletes the shown instruction through changeInstruction with no replacement, and falls back to
 * the unchanged program when the place is stale.
 */
#include "commands/delete_element.h"

namespace rungwerk::commands {

std::optional<model::LadderProgram> deleteElement(
    const std::optional<model::LadderProgram>& program, const InstructionPlace& place) {
  if (!program) return std::nullopt;
  return changeInstruction(*program, place, std::nullopt).value_or(*program);
}

}  // namespace rungwerk::commands
