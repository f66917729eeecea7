/*
 * Finds, edits, renumbers and walks ladder elements in a series whose branch elements hold nested
 * path series. searchRoute runs a depth-first search that pushes each branch index and path onto a
 * stack and pops it on backtrack, so on success the stack leads straight to the match.
 * findComponentRecursive replays that route to reach the list holding the element. editListAt
 * rebuilds only the lists along a route and shares the rest. reindexSeries and traverseElements
 * recurse into branch paths the same way, so every function here sees elements in the same
 * pre-order.
 */
#include "engine/compiled/component_location.h"

#include <vector>

namespace rungwerk::engine {

namespace {

// The caller passes an empty route. On true, route.branches holds the steps down to the match and
// route.index holds its place. On false, every push has been popped, so branches is empty again.
// The id is checked before descending, so a branch whose own id matches is returned without
// searching its paths.
bool searchRoute(const model::Series& series, std::string_view id, ComponentRoute& route) {
  for (std::size_t index = 0; index < series.size(); ++index) {
    const model::LadderElement element = series[index];
    if (element.id() == id) {
      route.index = index;
      return true;
    }
    if (element.kind() != model::ElementKind::Branch) continue;
    if (const auto paths = element.paths()) {
      for (std::size_t path = 0; path < paths->size(); ++path) {
        // Push before recursing so deeper steps land after this one. Pop when the path fails so
        // the next path, or the next element, starts from the same prefix.
        route.branches.push_back(ComponentRoute::Step{index, path});
        if (searchRoute((*paths)[path], id, route)) return true;
        route.branches.pop_back();
      }
    }
  }
  return false;
}

// depth counts the steps already taken. Example: branches {{0,1}} at depth 0 takes element 0's
// path 1. At depth 1, which equals size, edit runs on that path. Back at depth 0, element 0 is
// replaced by a branch carrying the new path list.
model::Series editFrom(const model::Series& series,
                       const std::vector<ComponentRoute::Step>& branches, std::size_t depth,
                       const std::function<model::Series(const model::Series&)>& edit) {
  if (depth == branches.size()) return edit(series);
  const ComponentRoute::Step step = branches[depth];
  const model::LadderElement branch = series[step.element];
  // The route must come from a search of this same series, so each step's element is a branch with
  // paths.
  std::vector<model::Series> paths = branch.paths().value();
  paths[step.path] = editFrom(paths[step.path], branches, depth + 1, edit);
  // replaced builds a new series; the given one and every list off the route stay as they were.
  return series.replaced(step.element, branch.withPaths(paths));
}

}  // namespace

std::optional<ComponentRoute> findComponentRoute(const model::Series& series, std::string_view id) {
  ComponentRoute route;
  if (!searchRoute(series, id, route)) return std::nullopt;
  return route;
}

model::Series editListAt(const model::Series& series,
                         const std::vector<ComponentRoute::Step>& branches,
                         const std::function<model::Series(const model::Series&)>& edit) {
  return editFrom(series, branches, 0, edit);
}

std::optional<ComponentLocation> findComponentRecursive(const model::Series& series,
                                                        std::string_view id) {
  const auto route = findComponentRoute(series, id);
  if (!route) return std::nullopt;
  model::Series parent = series;
  // Each step swaps parent for the chosen path of the branch at that index. After the last step,
  // parent is the list that holds the match.
  for (const ComponentRoute::Step step : route->branches) {
    parent = parent[step.element].paths().value()[step.path];
  }
  const model::LadderElement element = parent[route->index];
  return ComponentLocation{parent, route->index, element};
}

model::Series reindexSeries(const model::Series& series) {
  model::Series result = series;
  for (std::size_t index = 0; index < series.size(); ++index) {
    model::LadderElement element = series[index];
    const model::LadderElement original = element;
    // Paths are renumbered first so a changed child can be folded into its branch before the
    // position check.
    if (element.kind() == model::ElementKind::Branch) {
      if (const auto paths = element.paths()) {
        std::vector<model::Series> reindexed;
        bool changed = false;
        for (const model::Series& path : *paths) {
          reindexed.push_back(reindexSeries(path));
          // sharedItems identity tells whether a path came back rebuilt. An untouched path keeps
          // its storage, so its branch is not rebuilt.
          changed = changed || reindexed.back().sharedItems() != path.sharedItems();
        }
        if (changed) element = element.withPaths(reindexed);
      }
    }
    if (element.position() != static_cast<double>(index)) {
      element = element.withField("position", index);
    }
    // Example: [a at 0, b at 5] replaces only b, with position 1. An already numbered series comes
    // back sharing every element.
    if (!element.sameAs(original)) result = result.replaced(index, element);
  }
  return result;
}

void traverseElements(const model::Series& series, const ElementVisitor& visitor) {
  for (const model::LadderElement element : series) {
    // Visiting before descending gives the same pre-order as searchRoute.
    visitor(element);
    if (element.kind() != model::ElementKind::Branch) continue;
    if (const auto paths = element.paths()) {
      for (const model::Series& path : *paths) traverseElements(path, visitor);
    }
  }
}

void traverseRung(const model::Rung& rung, const ElementVisitor& visitor) {
  // A rung with no series visits nothing.
  if (const auto series = rung.series()) traverseElements(*series, visitor);
}

}  // namespace rungwerk::engine
