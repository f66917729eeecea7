/*
 * Keeps observers in a registry that the set shares with every unsubscribe function it hands out,
 * so such a function still works, or does nothing, after the set is gone. Subscribing appends
 * unless a live entry already has the key. While a notification runs, removing only marks entries;
 * the outermost notification erases them when it ends, so its index loop never sees entries shift.
 */
#include "engine/listener_set.h"

#include <algorithm>

namespace rungwerk::engine {

ListenerSet::ListenerSet() : registry_(std::make_shared<Registry>()) {}

Unsubscribe ListenerSet::subscribe(Listener listener) {
  // Post-decrement: the first keyless listener gets the all-ones key, the next one one less, and
  // so on.
  return subscribe(ListenerKey{registry_->nextOwnKey--}, std::move(listener));
}

Unsubscribe ListenerSet::subscribe(ListenerKey key, Listener listener) {
  auto& entries = registry_->entries;
  const bool held = std::any_of(entries.begin(), entries.end(), [key](const Entry& entry) {
    return !entry.removed && entry.key == key;
  });
  if (!held) entries.push_back(Entry{key, std::make_shared<const Listener>(std::move(listener))});
  std::weak_ptr<Registry> weakRegistry = registry_;
  return [weakRegistry, key] {
    if (const auto registry = weakRegistry.lock()) registry->remove(key);
  };
}

void ListenerSet::notify() const {
  Registry& registry = *registry_;
  ++registry.notifying;
  // By index: listeners may subscribe (appending) or unsubscribe (marking) while we iterate.
  for (std::size_t i = 0; i < registry.entries.size(); ++i) {
    if (registry.entries[i].removed) continue;
    // Held by count: the listener may unsubscribe itself while it runs.
    const std::shared_ptr<const Listener> listener = registry.entries[i].listener;
    (*listener)();
  }
  // A nested notify from inside a listener leaves compaction to the outermost loop.
  if (--registry.notifying == 0) registry.compact();
}

std::size_t ListenerSet::size() const {
  return static_cast<std::size_t>(std::count_if(registry_->entries.begin(),
                                                registry_->entries.end(),
                                                [](const Entry& entry) { return !entry.removed; }));
}

void ListenerSet::Registry::remove(ListenerKey key) {
  for (Entry& entry : entries) {
    if (!entry.removed && entry.key == key) entry.removed = true;
  }
  if (notifying == 0) compact();
}

void ListenerSet::Registry::compact() {
  std::erase_if(entries, [](const Entry& entry) { return entry.removed; });
}

}  // namespace rungwerk::engine
