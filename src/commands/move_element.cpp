/*
 * Moves one top-level element within a rung or between rungs by erasing it from the source series
 * and inserting it into the target, with the position clamped to the end.
 */
#include "commands/move_element.h"

#include <algorithm>

namespace rungwerk::commands {

std::optional<model::LadderProgram> moveElement(const std::optional<model::LadderProgram>& program,
                                                std::size_t sourceRung, std::size_t sourceIndex,
                                                std::size_t targetRung,
                                                std::size_t targetPosition) {
  if (!program) return std::nullopt;
  const std::optional<model::RungList> rungs = program->rungs();
  if (!rungs || sourceRung >= rungs->size() || targetRung >= rungs->size()) return std::nullopt;
  const model::Rung source = (*rungs)[sourceRung];
  const std::optional<model::Series> sourceSeries = source.series();
  if (!sourceSeries || sourceIndex >= sourceSeries->size()) return std::nullopt;

  const model::LadderElement moved = (*sourceSeries)[sourceIndex];
  const model::Series remaining = sourceSeries->erased(sourceIndex);
  // Within one rung the position counts in the series after the erase: moving index 0 of [a, b, c]
  // to 2 inserts into [b, c] at 2, giving [b, c, a].
  if (sourceRung == targetRung) {
    const model::Series series =
        remaining.inserted(std::min(targetPosition, remaining.size()), moved);
    return program->withRungs(rungs->replaced(sourceRung, source.withSeries(series)));
  }
  const model::Rung target = (*rungs)[targetRung];
  // A target rung without a series receives one that holds just the moved element.
  const model::Series targetSeries = target.series().value_or(model::Series{});
  const model::Series received =
      targetSeries.inserted(std::min(targetPosition, targetSeries.size()), moved);
  // Both rungs are replaced in one list, so the source loses the element in the same program where
  // the target gains it.
  return program->withRungs(rungs->replaced(sourceRung, source.withSeries(remaining))
                                .replaced(targetRung, target.withSeries(received)));
}

}  // namespace rungwerk::commands
