#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "engine/testing/engine_harness.h"
#include "engine/testing/mixed_program.h"

namespace rungwerk::engine {
namespace {

// FNV-1a over everything a caller can observe of the state, in table order.
class StateHash {
 public:
  void add(std::string_view text) {
    for (const char c : text) mix(static_cast<unsigned char>(c));
    mix(0xff);
  }
  void add(double number) {
    const auto bits = std::bit_cast<std::uint64_t>(number);
    for (int i = 0; i < 8; ++i) mix(static_cast<unsigned char>(bits >> (8 * i)));
  }
  void add(const DataValue& value) {
    mix(static_cast<unsigned char>(value.index()));
    add(std::visit([](auto held) { return static_cast<double>(held); }, value));
  }
  std::uint64_t value() const { return hash_; }

 private:
  void mix(unsigned char byte) {
    hash_ ^= byte;
    hash_ *= 1099511628211ull;
  }
  std::uint64_t hash_ = 14695981039346656037ull;
};

std::uint64_t hashState(const ScanEngine& engine) {
  const EngineState& state = engine.getState();
  StateHash hash;
  hash.add(state.cycle());
  hash.add(state.running() ? "running" : "stopped");
  for (const auto& point : state.inputs()) {
    hash.add(point.address);
    hash.add(point.value);
    hash.add(point.rawValue.value_or(-1));
  }
  for (const auto& point : state.outputs()) {
    hash.add(point.address);
    hash.add(point.value);
    hash.add(point.lastUpdated);
  }
  for (const auto& cell : state.memory()) {
    hash.add(cell.address);
    hash.add(cell.value);
  }
  for (const auto& [id, timer] : state.timers()) {
    hash.add(id);
    hash.add(timer.accumulated);
  }
  for (const auto& [id, counter] : state.counters()) {
    hash.add(id);
    hash.add(counter.current);
    hash.add(counter.ov ? (*counter.ov ? "ov" : "no ov") : "-");
    hash.add(counter.und ? (*counter.und ? "und" : "no und") : "-");
  }
  for (const auto& [address, value] : state.previousInputs()) {
    hash.add(address);
    hash.add(value);
  }
  for (const auto& [id, result] : engine.lastRungStates()) {
    hash.add(id);
    hash.add(result ? "T" : "F");
  }
  return hash.value();
}

std::uint64_t longMixedRun(testing::EngineHarness& harness, std::uint64_t flipAt = 0) {
  harness.engine.loadProgram(testing::mixedProgram(200));
  testing::primeMixedInputs(harness.engine);
  for (std::uint64_t scan = 1; scan <= 5000; ++scan) {
    testing::stirMixedInputs(harness.engine, scan);
    if (scan == flipAt) harness.engine.toggleInput(testing::inputAddress(1));
    harness.engine.scan();
  }
  return hashState(harness.engine);
}

TEST(Determinism, ALongMixedRunEndsInTheSameStateEveryTime) {
  testing::EngineHarness first;
  testing::EngineHarness second;
  const std::uint64_t hash = longMixedRun(first);
  EXPECT_EQ(longMixedRun(second), hash);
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
  EXPECT_NE(longMixedRun(third, 5000), hash);
}

}  // namespace
}  // namespace rungwerk::engine
