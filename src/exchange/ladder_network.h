#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rungwerk::exchange {

// The wiring of one rung as a graph, and its reduction to series and OR branches.
//
// A node is an element on the power line; its inputs are where its power comes from (nothing in an
// input: the left rail). Several inputs join as an OR. The rung's result is the join of `ends`
// (what reaches the right rail, and every node whose output nobody takes).
struct NetworkNode {
  std::uint64_t id = 0;
  std::vector<std::optional<std::uint64_t>> inputs;
};

// A reduced series: element ids in order, and OR branches of series.
struct NetworkItem {
  std::uint64_t element = 0;  // when not a branch
  bool branch = false;
  std::vector<std::vector<NetworkItem>> paths;
  std::string key;  // identifies the item for factoring: the element, or the branch's structure
};
using NetworkSeries = std::vector<NetworkItem>;

// Every node's power is its inputs' join followed by the node itself; joins factor out the
// series their inputs share ([A, B] and [A, C] join as [A, OR([B], [C])]). A network that is not
// series-parallel (a bridge) leaves some element on two paths: it is refused, naming them. So is
// a loop, or branches nested deeper than a person draws.
std::variant<NetworkSeries, std::string> reduceNetwork(
    const std::vector<NetworkNode>& nodes, const std::vector<std::optional<std::uint64_t>>& ends);

}  // namespace rungwerk::exchange
