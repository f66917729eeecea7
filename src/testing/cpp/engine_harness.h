#pragma once

// An engine wired to a manual scheduler and a log that keeps every line, for tests.

#include <string>
#include <vector>

#include "engine/manual_scheduler.h"
#include "engine/scan_engine.h"

namespace rungwerk::testing {

using engine::LoggedError;
using engine::ManualScheduler;
using engine::ScanEngine;
using engine::Unsubscribe;

struct EngineHarness {
  ManualScheduler scheduler;
  // Each line: the log text, a space, then "<error name>: <error message>".
  std::vector<std::string> log;
  ScanEngine engine{scheduler, [this](std::string_view text, const LoggedError& error) {
                      log.push_back(std::string(text) + " " + error.name + ": " + error.message);
                    }};
  int notifications = 0;
  Unsubscribe unsubscribe = engine.subscribe([this] { ++notifications; });

  // The log lines written since the last call.
  std::vector<std::string> takeLog() {
    std::vector<std::string> lines = std::move(log);
    log.clear();
    return lines;
  }
};

}  // namespace rungwerk::testing
