#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "model/ladder_element.h"
#include "model/rung.h"

namespace rungwerk::engine {

// Where a search found an element: the list that holds it (a rung's series or a branch path),
// its index in that list, and the element. Records are immutable and shared, so `parent` and
// `element` are the program's own records, not copies.
struct ComponentLocation {
  model::Series parent;
  std::size_t index = 0;
  model::LadderElement element;
};

// The way down to an element: for each branch on the way, the branch's index in its list and
// the path taken; then the element's index in the list that holds it.
struct ComponentRoute {
  struct Step {
    std::size_t element;
    std::size_t path;
  };
  std::vector<Step> branches;
  std::size_t index = 0;
};

// The search of findComponentRecursive, giving the route instead of the records.
std::optional<ComponentRoute> findComponentRoute(const model::Series& series, std::string_view id);

// A new series in which the list at the end of `branches` is replaced by `edit` of it; every
// element off the route is shared with `series`.
model::Series editListAt(const model::Series& series,
                         const std::vector<ComponentRoute::Step>& branches,
                         const std::function<model::Series(const model::Series&)>& edit);

using ElementVisitor = std::function<void(const model::LadderElement&)>;

// Depth-first, pre-order: an element is tried before its own paths, and a branch's paths are
// searched before the element that follows the branch. The first match wins.
std::optional<ComponentLocation> findComponentRecursive(const model::Series& series,
                                                        std::string_view id);

// The series with every element's `position` set to its index, in every branch path too (each
// list numbered from 0 on its own). Elements whose position is already right are kept as they
// are, shared with the given series.
model::Series reindexSeries(const model::Series& series);

// Pre-order visit of every element at every depth, exactly once each.
void traverseElements(const model::Series& series, const ElementVisitor& visitor);
void traverseRung(const model::Rung& rung, const ElementVisitor& visitor);

}  // namespace rungwerk::engine
