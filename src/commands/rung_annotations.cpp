/*
 * Implements the rung panel edits. Each function reads the rung list and gives nothing for an
 * index past the end or for a rung that already holds the requested value. Otherwise it replaces
 * only that rung in a new program.
 */
#include "commands/rung_annotations.h"

namespace rungwerk::commands {

std::optional<model::LadderProgram> setRungComment(const model::LadderProgram& program,
                                                   std::size_t index, std::string_view comment) {
  const auto rungs = program.rungs();
  if (!rungs || index >= rungs->size()) return std::nullopt;
  const model::Rung rung = (*rungs)[index];
  // An absent comment reads as empty text, so clearing a rung that has none gives nothing.
  if (rung.comment().value_or("") == comment) return std::nullopt;
  return program.withRungs(rungs->replaced(index, rung.withComment(comment)));
}

std::optional<model::LadderProgram> setRungEnabled(const model::LadderProgram& program,
                                                   std::size_t index, bool enabled) {
  const auto rungs = program.rungs();
  if (!rungs || index >= rungs->size()) return std::nullopt;
  const model::Rung rung = (*rungs)[index];
  if (rung.enabled() == enabled) return std::nullopt;
  return program.withRungs(rungs->replaced(index, rung.withField("enabled", enabled)));
}

}  // namespace rungwerk::commands
