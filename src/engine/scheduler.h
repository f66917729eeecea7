#pragma once

#include <functional>

namespace rungwerk::engine {

// Stops a periodic timer. Calling it again, or after the scheduler is gone, does nothing.
using CancelTimer = std::function<void()>;

// The platform's periodic timer. A run of the engine owns exactly one: in the page a browser
// interval, natively a scheduler that the caller drives tick by tick.
class Scheduler {
 public:
  virtual ~Scheduler() = default;

  // Calls `tick` every `periodMs` milliseconds until the returned function is called. The first
  // tick comes one period after the call, never during it.
  virtual CancelTimer startPeriodic(double periodMs, std::function<void()> tick) = 0;
};

}  // namespace rungwerk::engine
