#include "bindings/browser_scheduler.h"

#include <utility>

namespace rungwerk::bindings {

BrowserScheduler::BrowserScheduler(emscripten::val host)
    : timers_(std::make_shared<Timers>(Timers{std::move(host), 1, {}})) {}

BrowserScheduler::~BrowserScheduler() {
  // No interval may outlive the engine it drives.
  for (const auto& [timer, tick] : timers_->ticks) {
    timers_->host.call<void>("cancelTimer", timer);
  }
  timers_->ticks.clear();
}

engine::CancelTimer BrowserScheduler::startPeriodic(double periodMs, std::function<void()> tick) {
  const std::uint32_t timer = timers_->next++;
  timers_->ticks.emplace(timer, std::move(tick));
  timers_->host.call<void>("startTimer", timer, periodMs);
  const std::weak_ptr<Timers> weakTimers = timers_;
  return [weakTimers, timer] {
    const std::shared_ptr<Timers> timers = weakTimers.lock();
    if (!timers || timers->ticks.erase(timer) == 0) return;
    timers->host.call<void>("cancelTimer", timer);
  };
}

void BrowserScheduler::tick(std::uint32_t timer) const {
  const auto found = timers_->ticks.find(timer);
  if (found == timers_->ticks.end()) return;
  // A copy: the scan may stop the run, which erases this entry while it runs.
  const std::function<void()> run = found->second;
  run();
}

}  // namespace rungwerk::bindings
