#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/scheduler.h"

namespace rungwerk::bindings {

// The engine's run timer in the page: each periodic timer is a browser interval that the page
// keeps under a number. The page calls `tick` with that number on every interval; cancelling
// asks the page to clear the interval. The host object passed in supplies
// `startTimer(number, periodMs)` and `cancelTimer(number)`.
class BrowserScheduler final : public engine::Scheduler {
 public:
  explicit BrowserScheduler(emscripten::val host);
  ~BrowserScheduler() override;
  BrowserScheduler(const BrowserScheduler&) = delete;
  BrowserScheduler& operator=(const BrowserScheduler&) = delete;

  engine::CancelTimer startPeriodic(double periodMs, std::function<void()> tick) override;

  // One interval of the timer with this number; a number already cancelled is ignored (the
  // browser may deliver a tick that was queued before the interval was cleared).
  void tick(std::uint32_t timer) const;

 private:
  struct Timers {
    emscripten::val host;
    std::uint32_t next = 1;
    std::unordered_map<std::uint32_t, std::function<void()>> ticks;
  };
  // Shared with the cancel functions, which the engine may call after this scheduler is gone.
  std::shared_ptr<Timers> timers_;
};

}  // namespace rungwerk::bindings
