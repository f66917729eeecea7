#include "engine/manual_scheduler.h"

#include <algorithm>

namespace rungwerk::engine {

ManualScheduler::ManualScheduler() : clock_(std::make_shared<Clock>()) {}

CancelTimer ManualScheduler::startPeriodic(double periodMs, std::function<void()> tick) {
  const std::uint64_t id = clock_->nextId++;
  // A period that cannot advance the clock would make advance() loop forever.
  const double period = periodMs > 0 ? periodMs : 1;
  clock_->timers.push_back(Timer{id, period, clock_->now + period, std::move(tick)});
  std::weak_ptr<Clock> weakClock = clock_;
  return [weakClock, id] {
    if (const auto clock = weakClock.lock()) {
      std::erase_if(clock->timers, [id](const Timer& timer) { return timer.id == id; });
    }
  };
}

void ManualScheduler::advance(double ms) {
  const double target = clock_->now + ms;
  for (;;) {
    // The earliest due timer; a tick may cancel or start timers, so search afresh every time.
    auto due = clock_->timers.end();
    for (auto it = clock_->timers.begin(); it != clock_->timers.end(); ++it) {
      if (it->nextDue <= target && (due == clock_->timers.end() || it->nextDue < due->nextDue)) {
        due = it;
      }
    }
    if (due == clock_->timers.end()) break;
    clock_->now = due->nextDue;
    due->nextDue += due->periodMs;
    auto tick = due->tick;  // the tick may cancel its own timer
    tick();
  }
  clock_->now = target;
}

void ManualScheduler::tickAll() {
  std::vector<std::uint64_t> ids;
  for (const Timer& timer : clock_->timers) ids.push_back(timer.id);
  for (const std::uint64_t id : ids) {
    const auto it = std::find_if(clock_->timers.begin(), clock_->timers.end(),
                                 [id](const Timer& timer) { return timer.id == id; });
    if (it == clock_->timers.end()) continue;  // cancelled by an earlier tick
    auto tick = it->tick;
    tick();
  }
}

std::size_t ManualScheduler::activeTimers() const { return clock_->timers.size(); }

double ManualScheduler::now() const { return clock_->now; }

}  // namespace rungwerk::engine
