/*
 * Reduces a rung's wiring graph to nested series and OR branches without recursing along a series.
 * Nodes are visited in a topological order; each node's power is the join of its inputs' power
 * followed by the node itself, and Joiner::join factors out the items the joined series share at
 * their start, nesting what differs as branches. The ends are joined the same way at the end, and
 * an element that appears more than once anywhere in the result marks a bridge. The Joiner's
 * tooDeep flag is shared by every join in one reduction.
 */
#include "exchange/ladder_network.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace rungwerk::exchange {

namespace {

// The nesting depth at which join gives up; only join's recursion into the paths of a branch makes
// it deeper.
constexpr int kMaxBranchDepth = 100;

// A series from an index on, without copying it.
struct View {
  // The view does not own the series, so the series must outlive it; here that holds because power
  // and rail live until reduceNetwork returns.
  const NetworkSeries* series;
  std::size_t from;
  bool empty() const { return from >= series->size(); }
  const NetworkItem& front() const { return (*series)[from]; }
  // Joins the keys of the remaining items with ';' so that two views with the same remaining path
  // compare equal; an empty view gives "".
  std::string key() const {
    std::string key;
    for (std::size_t index = from; index < series->size(); ++index)
      key += (*series)[index].key + ";";
    return key;
  }
};

struct Joiner {
  bool tooDeep = false;

  // The join of several series (each starting at the same junction), appended to `out`.
  void join(std::vector<View> views, NetworkSeries& out, int depth) {
    // Sets the flag and stops. Callers check tooDeep after every join and after every branch path,
    // and reduceNetwork then returns its message instead of the partial series.
    if (depth > kMaxBranchDepth) {
      tooDeep = true;
      return;
    }
    // The same path twice is one path.
    std::set<std::string> seen;
    std::vector<View> distinct;
    for (const View& view : views) {
      if (seen.insert(view.key()).second) distinct.push_back(view);
    }
    views = std::move(distinct);
    // Each pass either moves one shared leading item to `out` and advances every view, or ends
    // with the single remaining view or with one branch.
    while (true) {
      if (views.size() == 1) {
        for (std::size_t index = views[0].from; index < views[0].series->size(); ++index) {
          out.push_back((*views[0].series)[index]);
        }
        return;
      }
      // Group by the first item, in order of appearance; an empty view is a wire of its own.
      std::vector<std::pair<std::string, std::vector<View>>> groups;
      for (const View& view : views) {
        const std::string key = view.empty() ? std::string() : view.front().key;
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& group) { return group.first == key; });
        if (found == groups.end()) {
          groups.push_back({key, {view}});
        } else {
          found->second.push_back(view);
        }
      }
      // Every view starts with the same item, so it is emitted once. Example: [A, B] and [A, C]
      // emit A here, and the next pass splits them into groups B and C and emits OR([B], [C]).
      if (groups.size() == 1 && !groups[0].first.empty()) {
        out.push_back(views[0].front());
        for (View& view : views) ++view.from;
        continue;
      }
      // Views that start with different items become a branch with one path per group, in order of
      // first appearance; the group of empty views becomes an empty path, a plain wire beside the
      // others.
      NetworkItem branch;
      branch.branch = true;
      branch.key = "(";
      for (auto& [key, members] : groups) {
        NetworkSeries path;
        // Members of a group share their first item, so the recursive join factors that item out
        // again inside the path.
        if (!key.empty()) join(members, path, depth + 1);
        if (tooDeep) return;
        // The branch's key spells out the structure of its paths, e.g. "(B;|C;|)", so two equal
        // branches later fall into one group and factor out like a single element.
        for (const NetworkItem& item : path) branch.key += item.key + ";";
        branch.key += "|";
        branch.paths.push_back(std::move(path));
      }
      branch.key += ")";
      out.push_back(std::move(branch));
      return;
    }
  }
};

// Walks branch paths recursively and counts each element id; when every element lies on exactly
// one path, each count is 1.
void countElements(const NetworkSeries& series, std::map<std::uint64_t, int>& counts) {
  for (const NetworkItem& item : series) {
    if (item.branch) {
      for (const NetworkSeries& path : item.paths) countElements(path, counts);
    } else {
      ++counts[item.element];
    }
  }
}

}  // namespace

std::variant<NetworkSeries, std::string> reduceNetwork(
    const std::vector<NetworkNode>& nodes, const std::vector<std::optional<std::uint64_t>>& ends) {
  std::unordered_map<std::uint64_t, std::size_t> index;
  // Maps each id to its position; every later lookup by id goes through this map.
  for (std::size_t at = 0; at < nodes.size(); ++at) index[nodes[at].id] = at;
  // Power taken from a node that is not on this rung cannot be followed (a file can wire anything).
  const auto unknown = [&](const std::optional<std::uint64_t>& from) {
    // An absent input stands for the left rail and is never unknown.
    return from && !index.contains(*from);
  };
  for (const NetworkNode& node : nodes) {
    for (const auto& input : node.inputs) {
      if (unknown(input)) {
        return "localId " + std::to_string(node.id) + " takes power from localId " +
               std::to_string(*input) + ", which is not on its rung";
      }
    }
  }
  for (const auto& end : ends) {
    if (unknown(end)) {
      return "the rung ends at localId " + std::to_string(*end) + ", which is not on it";
    }
  }
  // Kahn's order, so that no recursion follows a long series.
  std::vector<int> pending(nodes.size(), 0);
  // Counts how many nodes and ends take each node's power. Ends count too, so an end's power is
  // never moved away by a single consuming node before the final join.
  std::vector<int> consumers(nodes.size(), 0);
  std::vector<std::vector<std::size_t>> next(nodes.size());
  for (std::size_t at = 0; at < nodes.size(); ++at) {
    for (const auto& input : nodes[at].inputs) {
      if (!input) continue;
      const std::size_t from = index.at(*input);
      // pending counts the wired inputs a node is still waiting for; a node fed only from the
      // rail, or with no inputs, starts ready.
      ++pending[at];
      ++consumers[from];
      next[from].push_back(at);
    }
  }
  for (const auto& end : ends) {
    if (end) ++consumers[index.at(*end)];
  }
  std::vector<std::size_t> ready;
  for (std::size_t at = 0; at < nodes.size(); ++at) {
    if (pending[at] == 0) ready.push_back(at);
  }
  // power[at] is the reduced series that reaches the output of node `at`, the node itself
  // included.
  std::vector<NetworkSeries> power(nodes.size());
  std::vector<int> used(nodes.size(), 0);
  // The left rail's power is an empty series, so a view of it acts as an empty wire.
  const NetworkSeries rail;
  Joiner joiner;
  std::size_t done = 0;
  while (!ready.empty()) {
    const std::size_t at = ready.back();
    ready.pop_back();
    ++done;
    const NetworkNode& node = nodes[at];
    NetworkSeries series;
    // Example: in A -> B -> C, B and C each take over the previous series without copying it, so a
    // long series costs linear time.
    if (node.inputs.size() == 1 && node.inputs[0] && consumers[index.at(*node.inputs[0])] == 1) {
      // The only taker of its input's power: take it over instead of copying it.
      series = std::move(power[index.at(*node.inputs[0])]);
    } else {
      // Otherwise the inputs are joined: a single rail input puts nothing before the node, two
      // rail inputs collapse into one, and a rail beside another input yields a branch with an
      // empty path.
      std::vector<View> views;
      for (const auto& input : node.inputs) {
        views.push_back({input ? &power[index.at(*input)] : &rail, 0});
      }
      // A node with no inputs gets no join and starts a series of its own.
      if (!views.empty()) joiner.join(views, series, 0);
      if (joiner.tooDeep) return std::string("branches are nested deeper than 100 levels");
    }
    NetworkItem item;
    item.element = node.id;
    item.key = std::to_string(node.id);
    series.push_back(std::move(item));
    power[at] = std::move(series);
    // ready is used as a stack, so ready nodes are taken last in, first out. The series built do
    // not depend on that order, because each node waits until all its inputs are done.
    for (const std::size_t after : next[at]) {
      if (--pending[after] == 0) ready.push_back(after);
    }
  }
  // The nodes still waiting on inputs sit on a loop or downstream of one, and all of them are
  // named.
  if (done != nodes.size()) {
    std::string ids;
    for (std::size_t at = 0; at < nodes.size(); ++at) {
      if (pending[at] > 0) ids += (ids.empty() ? "" : ", ") + std::to_string(nodes[at].id);
    }
    return "the wiring runs in a loop through localId " + ids;
  }
  // The rung's result is the ends joined like a node's inputs, with no node after them; with no
  // ends the rung is empty.
  std::vector<View> views;
  for (const auto& end : ends) views.push_back({end ? &power[index.at(*end)] : &rail, 0});
  NetworkSeries rung;
  if (!views.empty()) joiner.join(views, rung, 0);
  if (joiner.tooDeep) return std::string("branches are nested deeper than 100 levels");
  std::map<std::uint64_t, int> counts;
  countElements(rung, counts);
  std::string bridged;
  // counts is ordered, so the bridged ids are listed in ascending order.
  for (const auto& [id, count] : counts) {
    if (count > 1) bridged += (bridged.empty() ? "" : ", ") + std::to_string(id);
  }
  if (!bridged.empty()) {
    return "the wiring is not series and parallel (a bridge) at localId " + bridged;
  }
  return rung;
}

}  // namespace rungwerk::exchange
