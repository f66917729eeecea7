#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rungwerk::engine {

// Identity of a listener. A callable has no identity in C++, so a caller that may subscribe
// the same listener twice names it with a key of its own (the page uses one per JS function);
// a listener subscribed without a key gets a fresh one and is always distinct.
struct ListenerKey {
  std::uint64_t value;
  friend bool operator==(ListenerKey, ListenerKey) = default;
};

using Listener = std::function<void()>;
using Unsubscribe = std::function<void()>;

// The engine's observers, kept in subscription order. Behaves as an insertion-ordered set: a
// key subscribed twice is held once, in its first place. A listener added while a notification
// is running is called in that same notification; one removed before its turn is not.
class ListenerSet {
 public:
  ListenerSet();

  Unsubscribe subscribe(Listener listener);
  Unsubscribe subscribe(ListenerKey key, Listener listener);

  void notify() const;

  std::size_t size() const;

 private:
  struct Entry {
    ListenerKey key;
    std::shared_ptr<const Listener> listener;
    bool removed = false;
  };
  struct Registry {
    std::vector<Entry> entries;
    // Keys minted for keyless subscriptions count down from the top so that they never meet
    // the caller's own keys.
    std::uint64_t nextOwnKey = ~std::uint64_t{0};
    mutable int notifying = 0;
    void remove(ListenerKey key);
    void compact();
  };

  // Shared with the unsubscribe functions, which may outlive the engine.
  std::shared_ptr<Registry> registry_;
};

}  // namespace rungwerk::engine
