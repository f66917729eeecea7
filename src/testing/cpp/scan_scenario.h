#pragma once

// Table-driven scan scenarios: a program, then steps of values set between scans and what every
// scan must leave behind (outputs, memory, timer and counter records, rung results, log lines).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/ladder_program.h"
#include "testing/cpp/engine_harness.h"

namespace rungwerk::testing {

using engine::EngineState;
using model::DataValue;

using Values = std::vector<std::pair<std::string, DataValue>>;

struct ScanStep {
  Values inputs{};     // setInput before the first scan of the step
  Values setMemory{};  // setMemory before the first scan of the step
  std::vector<std::tuple<std::string, DataValue, double>> rawInputs{};  // setInput with a raw value
  int times = 1;  // scans that must each meet the expectations below
  Values outputs{};
  std::vector<std::string> noOutputs{};                       // addresses with no output entry
  std::vector<std::pair<std::string, double>> lastUpdated{};  // cycle of an output's last write
  Values memory{};
  std::vector<std::pair<std::string, double>> timers{};    // accumulated
  std::vector<std::pair<std::string, double>> counters{};  // current
  // A counter's `ov` and `und`, each absent (std::nullopt), false or true.
  std::vector<std::tuple<std::string, std::optional<bool>, std::optional<bool>>> counterFlags{};
  std::vector<std::string> noTimers{};  // instance ids without a record
  std::vector<std::string> noCounters{};
  std::vector<std::pair<std::string, bool>> rungs{};  // lastRungStates
  std::vector<std::string> log{};                     // exactly the lines each scan writes
};

struct ScanScenario {
  std::string name;
  std::function<model::LadderProgram()> program;
  std::vector<ScanStep> steps;
};

inline std::string printValue(const DataValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  return std::to_string(std::get<double>(value));
}

inline void runScenario(const ScanScenario& scenario) {
  EngineHarness harness;
  harness.engine.loadProgram(scenario.program());
  int scan = 0;
  for (const ScanStep& step : scenario.steps) {
    for (const auto& [address, value] : step.inputs) harness.engine.setInput(address, value);
    for (const auto& [address, value] : step.setMemory) harness.engine.setMemory(address, value);
    for (const auto& [address, value, raw] : step.rawInputs) {
      harness.engine.setInput(address, value, raw);
    }
    for (int repeat = 0; repeat < step.times; ++repeat) {
      ++scan;
      SCOPED_TRACE("scan " + std::to_string(scan));
      harness.engine.scan();
      const EngineState& state = harness.engine.getState();
      for (const auto& [address, expected] : step.outputs) {
        const auto entry = state.output(address);
        ASSERT_TRUE(entry) << "no output entry for " << address;
        EXPECT_EQ(entry->value, expected) << address << " holds " << printValue(entry->value);
      }
      for (const auto& [address, cycle] : step.lastUpdated) {
        const auto entry = state.output(address);
        ASSERT_TRUE(entry) << "no output entry for " << address;
        EXPECT_EQ(entry->lastUpdated, cycle) << address;
      }
      for (const auto& address : step.noOutputs) {
        EXPECT_FALSE(state.output(address)) << "unexpected output entry for " << address;
      }
      for (const auto& [address, expected] : step.memory) {
        const auto entry = state.memoryCell(address);
        ASSERT_TRUE(entry) << "no memory entry for " << address;
        EXPECT_EQ(entry->value, expected) << address << " holds " << printValue(entry->value);
      }
      for (const auto& [instanceId, accumulated] : step.timers) {
        const auto record = state.timer(instanceId);
        ASSERT_TRUE(record) << "no timer record for " << instanceId;
        EXPECT_EQ(record->accumulated, accumulated) << instanceId;
      }
      for (const auto& [instanceId, current] : step.counters) {
        const auto record = state.counter(instanceId);
        ASSERT_TRUE(record) << "no counter record for " << instanceId;
        EXPECT_EQ(record->current, current) << instanceId;
      }
      for (const auto& [instanceId, ov, und] : step.counterFlags) {
        const auto record = state.counter(instanceId);
        ASSERT_TRUE(record) << "no counter record for " << instanceId;
        EXPECT_EQ(record->ov, ov) << instanceId << " ov";
        EXPECT_EQ(record->und, und) << instanceId << " und";
      }
      for (const auto& instanceId : step.noTimers) {
        EXPECT_FALSE(state.timer(instanceId)) << "unexpected timer record " << instanceId;
      }
      for (const auto& instanceId : step.noCounters) {
        EXPECT_FALSE(state.counter(instanceId)) << "unexpected counter record " << instanceId;
      }
      const auto rungStates = harness.engine.lastRungStates();
      for (const auto& [id, expected] : step.rungs) {
        // A named copy: clang 14 cannot capture a structured binding.
        const std::string& rungId = id;
        const auto found = std::find_if(rungStates.begin(), rungStates.end(),
                                        [&](const auto& entry) { return entry.first == rungId; });
        ASSERT_NE(found, rungStates.end()) << "no result for rung " << id;
        EXPECT_EQ(found->second, expected) << "rung " << id;
      }
      EXPECT_EQ(harness.takeLog(), step.log);
    }
  }
}

// Names a parameterised scenario test after the behaviour it pins down.
struct ScenarioName {
  std::string operator()(const ::testing::TestParamInfo<ScanScenario>& info) const {
    return info.param.name;
  }
};

}  // namespace rungwerk::testing
