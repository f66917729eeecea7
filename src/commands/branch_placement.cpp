/*
 * Moves one instruction into a branch, out of it, or along one of its paths, on a single rung, and
 * returns the rebuilt program or nothing. Each public step first resolves the place through
 * rungOf, which checks that the rung and the top-level index are in range. takeOutOfBranch and
 * stepInPath then use branchSpotOf to find the shown record itself inside the branch's paths. The
 * edited series goes back through withSeries, which replaces only that rung in the rung list, so
 * the other rungs stay the same records.
 */
#include "commands/branch_placement.h"

#include <cstddef>
#include <vector>

namespace rungwerk::commands {

namespace {

// Keeps the rung list, the addressed rung and its top-level series together, so an edit can
// rebuild the program without reading them again.
struct RungParts {
  model::RungList rungs;
  model::Rung rung;
  model::Series series;
};

std::optional<RungParts> rungOf(const model::LadderProgram& program,
                                const InstructionPlace& place) {
  const std::optional<model::RungList> rungs = program.rungs();
  // A program without rungs, or an index past the last rung, gives nothing, and so does a rung
  // without a series or an element index past its end.
  if (!rungs || place.rungIndex >= rungs->size()) return std::nullopt;
  const model::Rung rung = (*rungs)[place.rungIndex];
  const std::optional<model::Series> series = rung.series();
  if (!series || place.elementIndex >= series->size()) return std::nullopt;
  return RungParts{*rungs, rung, *series};
}

model::LadderProgram withSeries(const model::LadderProgram& program, const RungParts& parts,
                                std::size_t rungIndex, const model::Series& series) {
  return program.withRungs(parts.rungs.replaced(rungIndex, parts.rung.withSeries(series)));
}

// Where the shown instruction stands directly in a path of `branch`: path and index.
struct PathSpot {
  std::size_t path = 0;
  std::size_t index = 0;
};

// Checks paths in order and only their direct members, not elements nested deeper; it matches with
// sameAs, which the tests show accepts only the very record and not a look-alike copy.
std::optional<PathSpot> spotInPaths(const std::vector<model::Series>& paths,
                                    const model::LadderElement& shown) {
  for (std::size_t p = 0; p < paths.size(); ++p) {
    for (std::size_t i = 0; i < paths[p].size(); ++i) {
      if (paths[p][i].sameAs(shown)) return PathSpot{p, i};
    }
  }
  return std::nullopt;
}

// The top-level branch at the place and the shown instruction's spot in its paths.
struct BranchSpot {
  model::LadderElement branch;
  std::vector<model::Series> paths;
  PathSpot spot;
};

std::optional<BranchSpot> branchSpotOf(const RungParts& parts, const InstructionPlace& place) {
  const model::LadderElement branch = parts.series[place.elementIndex];
  if (branch.kind() != model::ElementKind::Branch) return std::nullopt;
  std::optional<std::vector<model::Series>> paths = branch.paths();
  if (!paths) return std::nullopt;
  const std::optional<PathSpot> spot = spotInPaths(*paths, place.shown);
  if (!spot) return std::nullopt;
  return BranchSpot{branch, std::move(*paths), *spot};
}

}  // namespace

std::optional<model::LadderProgram> placeInBranch(const model::LadderProgram& program,
                                                  const InstructionPlace& place, RungSide side) {
  const std::optional<RungParts> parts = rungOf(program, place);
  if (!parts) return std::nullopt;
  const model::LadderElement moved = parts->series[place.elementIndex];
  // The element at the index must be the shown record, so a stale place is refused instead of
  // moving whatever now stands there.
  if (!moved.sameAs(place.shown)) return std::nullopt;
  // Index 0 has no left neighbour, and this check also keeps the unsigned subtraction below from
  // wrapping.
  if (side == RungSide::Left && place.elementIndex == 0) return std::nullopt;
  const std::size_t branchIndex =
      side == RungSide::Left ? place.elementIndex - 1 : place.elementIndex + 1;
  // To the right of the last element, branchIndex equals the size and is refused.
  if (branchIndex >= parts->series.size()) return std::nullopt;
  const model::LadderElement branch = parts->series[branchIndex];
  if (branch.kind() != model::ElementKind::Branch) return std::nullopt;
  // A branch without paths counts as having none, so the move creates its first path.
  std::vector<model::Series> paths = branch.paths().value_or(std::vector<model::Series>{});

  // Finds the first empty path. With paths [x y] and [z] none is empty, so target becomes 2 and an
  // empty path is appended to take the instruction.
  std::size_t target = 0;
  while (target < paths.size() && !paths[target].empty()) ++target;
  if (target == paths.size()) paths.emplace_back();
  // The target path was empty, so the instruction ends up alone in it.
  paths[target] = paths[target].inserted(0, moved);

  // The branch is replaced before the erase because, for a branch on the right, erasing first
  // would shift it from branchIndex to elementIndex.
  const model::Series series =
      parts->series.replaced(branchIndex, branch.withPaths(paths)).erased(place.elementIndex);
  return withSeries(program, *parts, place.rungIndex, series);
}

std::optional<model::LadderProgram> takeOutOfBranch(const model::LadderProgram& program,
                                                    const InstructionPlace& place, RungSide side) {
  const std::optional<RungParts> parts = rungOf(program, place);
  if (!parts) return std::nullopt;
  std::optional<BranchSpot> found = branchSpotOf(*parts, place);
  if (!found) return std::nullopt;
  // A reference into found->paths, so the erase edits the path list that withPaths receives below.
  model::Series& path = found->paths[found->spot.path];
  const model::LadderElement moved = path[found->spot.index];
  path = path.erased(found->spot.index);
  // Left inserts at the branch's own index, which pushes the branch right; right inserts just
  // after it. For example, a branch at 1 with side right gives at = 2.
  const std::size_t at = place.elementIndex + (side == RungSide::Left ? 0 : 1);
  const model::Series series =
      parts->series.replaced(place.elementIndex, found->branch.withPaths(found->paths))
          .inserted(at, moved);
  return withSeries(program, *parts, place.rungIndex, series);
}

std::optional<model::LadderProgram> stepInPath(const model::LadderProgram& program,
                                               const InstructionPlace& place, RungSide side) {
  const std::optional<RungParts> parts = rungOf(program, place);
  if (!parts) return std::nullopt;
  std::optional<BranchSpot> found = branchSpotOf(*parts, place);
  if (!found) return std::nullopt;
  model::Series& path = found->paths[found->spot.path];
  const std::size_t index = found->spot.index;
  // The first element of a path has no left neighbour, which also keeps index - 1 from wrapping.
  if (side == RungSide::Left && index == 0) return std::nullopt;
  const std::size_t other = side == RungSide::Left ? index - 1 : index + 1;
  // The last element has no right neighbour, so other == size is refused.
  if (other >= path.size()) return std::nullopt;
  const model::LadderElement moved = path[index];
  // path[other] is read from the old path before the first replacement, and moved holds the old
  // path[index], so the two elements trade places.
  path = path.replaced(index, path[other]).replaced(other, moved);
  const model::Series series =
      parts->series.replaced(place.elementIndex, found->branch.withPaths(found->paths));
  return withSeries(program, *parts, place.rungIndex, series);
}

}  // namespace rungwerk::commands
