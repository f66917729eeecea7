#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scheduler.h"

namespace rungwerk::engine {

// A scheduler whose clock only moves when the caller says so: tests and benchmarks drive runs
// through it deterministically. Ticks that fall due while the clock jumps are delivered one by
// one in time order, as a browser delivers an interval that is not starved.
class ManualScheduler final : public Scheduler {
 public:
  ManualScheduler();

  CancelTimer startPeriodic(double periodMs, std::function<void()> tick) override;

  // Moves the clock forward and delivers every tick that falls due on the way.
  void advance(double ms);

  // Delivers one tick of every active timer, in the order they were started, and moves the
  // clock by nothing: the test's "one period passed" for a single run.
  void tickAll();

  std::size_t activeTimers() const;
  double now() const;

 private:
  struct Timer {
    std::uint64_t id;
    double periodMs;
    double nextDue;
    std::function<void()> tick;
  };
  struct Clock {
    double now = 0;
    std::uint64_t nextId = 1;
    std::vector<Timer> timers;
  };

  // Shared with the cancel functions, which may outlive the scheduler.
  std::shared_ptr<Clock> clock_;
};

}  // namespace rungwerk::engine
