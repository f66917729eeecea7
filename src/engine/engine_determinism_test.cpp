#include <gtest/gtest.h>

#include <algorithm>

#include "testing/cpp/engine_harness.h"
#include "testing/cpp/state_hash.h"

namespace rungwerk::engine {
namespace {

TEST(Determinism, ALongMixedRunEndsInTheRecordedStateEveryTime) {
  testing::EngineHarness first;
  testing::EngineHarness second;
  const std::uint64_t hash = testing::longMixedRun(first.engine);
  EXPECT_EQ(hash, testing::kLongMixedRunHash) << "0x" << std::hex << hash;
  EXPECT_EQ(testing::longMixedRun(second.engine), hash);
  EXPECT_TRUE(first.log.empty());

  // The run exercised the instructions: timers ran, counters counted, the data words moved.
  const EngineState& state = first.engine.getState();
  const auto timers = state.timers();
  const auto counters = state.counters();
  EXPECT_TRUE(std::any_of(timers.begin(), timers.end(),
                          [](const auto& entry) { return entry.second.accumulated > 0; }));
  EXPECT_TRUE(std::any_of(counters.begin(), counters.end(),
                          [](const auto& entry) { return entry.second.current > 0; }));
  EXPECT_GT(state.memoryCount(), 64u);

  // One input changed once, just before the last scan, leaves a different state behind.
  testing::EngineHarness third;
  EXPECT_NE(testing::longMixedRun(third.engine, 5000), hash);
}

}  // namespace
}  // namespace rungwerk::engine
