/*
 * Appends the element a tool makes to one rung's series and applies the coil-last rule again,
 * rebuilding only that rung and the program's rung list.
 */
#include "commands/add_element.h"

#include "commands/coil_last.h"
#include "model/element_factory.h"

namespace rungwerk::commands {

std::optional<model::LadderProgram> addElement(const std::optional<model::LadderProgram>& program,
                                               std::string_view toolId, std::size_t rungIndex,
                                               std::int64_t now) {
  if (!program) return std::nullopt;
  const std::optional<model::LadderElement> element = model::elementForTool(toolId, now);
  if (!element) return std::nullopt;
  const std::optional<model::RungList> rungs = program->rungs();
  // A missing rung list, or an index past the end (for example 3 for a program with one rung),
  // returns `program` as it is.
  if (!rungs || rungIndex >= rungs->size()) return program;
  const model::Rung rung = (*rungs)[rungIndex];
  // A rung without a `series` is treated as an empty one.
  const model::Series series = rung.series().value_or(model::Series{});
  const model::Series added = withCoilLast(series.inserted(series.size(), *element));
  return program->withRungs(rungs->replaced(rungIndex, rung.withSeries(added)));
}

}  // namespace rungwerk::commands
