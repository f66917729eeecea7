/*
 * Builds the Add Rung result: the program with one empty rung appended, or a new untitled program
 * when there is none.
 */
#include "commands/add_rung.h"

#include "model/builtin_programs.h"

namespace rungwerk::commands {

model::LadderProgram addRung(const std::optional<model::LadderProgram>& program, std::int64_t now) {
  if (!program) return model::createUntitledProgram(now);
  // A program without rungs counts as having none, so the new rung lands at index 0.
  const model::RungList rungs = program->rungs().value_or(model::RungList{});
  return program->withRungs(rungs.inserted(rungs.size(), model::createEmptyRung(now)));
}

}  // namespace rungwerk::commands
