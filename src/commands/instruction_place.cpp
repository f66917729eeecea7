/*
 * Applies an edit to the instruction the properties panel shows, located by record identity.
 * changeInstruction checks the rung and top-level index. changeAt then replaces or erases the
 * element when it is the shown record, and otherwise searches a branch's paths depth first through
 * changeInPaths and changeInSeries, which call each other. Only the series along the way to the
 * change are rebuilt.
 */
#include "commands/instruction_place.h"

#include <vector>

namespace rungwerk::commands {

namespace {

// Declared ahead because it and changeInPaths call each other.
std::optional<model::Series> changeInSeries(const model::Series& series,
                                            const model::LadderElement& shown,
                                            const InstructionChange& change);

// The element with the shown instruction changed somewhere in its paths, if it is a branch that
// holds it.
std::optional<model::LadderElement> changeInPaths(const model::LadderElement& element,
                                                  const model::LadderElement& shown,
                                                  const InstructionChange& change) {
  if (element.kind() != model::ElementKind::Branch) return std::nullopt;
  std::optional<std::vector<model::Series>> paths = element.paths();
  if (!paths) return std::nullopt;
  // The first path that holds the shown record wins; the loop edits the local copy of the paths
  // and then rebuilds the branch from it.
  for (model::Series& path : *paths) {
    if (std::optional<model::Series> changed = changeInSeries(path, shown, change)) {
      path = *changed;
      return element.withPaths(*paths);
    }
  }
  return std::nullopt;
}

std::optional<model::Series> changeAt(const model::Series& series, std::size_t index,
                                      const model::LadderElement& shown,
                                      const InstructionChange& change) {
  const model::LadderElement element = series[index];
  // A nullopt change erases the element, which may leave the series empty; inside a path that
  // emptied series stays in the branch.
  if (element.sameAs(shown)) {
    return change ? series.replaced(index, *change) : series.erased(index);
  }
  if (const auto rebuilt = changeInPaths(element, shown, change)) {
    return series.replaced(index, *rebuilt);
  }
  return std::nullopt;
}

std::optional<model::Series> changeInSeries(const model::Series& series,
                                            const model::LadderElement& shown,
                                            const InstructionChange& change) {
  for (std::size_t index = 0; index < series.size(); ++index) {
    if (auto changed = changeAt(series, index, shown, change)) return changed;
  }
  return std::nullopt;
}

}  // namespace

std::optional<model::LadderProgram> changeInstruction(const model::LadderProgram& program,
                                                      const InstructionPlace& place,
                                                      const InstructionChange& change) {
  const std::optional<model::RungList> rungs = program.rungs();
  // A stale rung or element index yields nothing rather than reaching outside the list.
  if (!rungs || place.rungIndex >= rungs->size()) return std::nullopt;
  const model::Rung rung = (*rungs)[place.rungIndex];
  const std::optional<model::Series> series = rung.series();
  if (!series || place.elementIndex >= series->size()) return std::nullopt;
  const std::optional<model::Series> changed =
      changeAt(*series, place.elementIndex, place.shown, change);
  if (!changed) return std::nullopt;
  return program.withRungs(rungs->replaced(place.rungIndex, rung.withSeries(*changed)));
}

}  // namespace rungwerk::commands
