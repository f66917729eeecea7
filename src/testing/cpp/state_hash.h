#pragma once

// The state hash of one fixed long run of the mixed program, recorded once: the native build's
// tests and the WebAssembly build (run by node) must both arrive at it, so the two builds scan
// alike and no change to the scan's results goes by unnoticed.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <variant>

#include "engine/scan_engine.h"
#include "testing/cpp/mixed_program.h"

namespace rungwerk::testing {

using engine::EngineState;
using engine::ScanEngine;
using model::DataValue;

// `longMixedRun` ends in this state. A change to it means the scan's results changed: update it
// only for a change of behaviour that is meant, and say so.
inline constexpr std::uint64_t kLongMixedRunHash = 0x8fefce6e85fcb460;

// FNV-1a over everything a caller can observe of the state, in table order.
class StateHash {
 public:
  void add(std::string_view text) {
    for (const char c : text) mix(static_cast<unsigned char>(c));
    mix(0xff);
  }
  void add(double number) {
    // memcpy rather than std::bit_cast, which the WebAssembly build's library lacks.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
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

inline std::uint64_t hashState(const ScanEngine& engine) {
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

// 5,000 scans of the 200-rung mixed program with its inputs stirred before each; with `flipAt`,
// one input also flips just before that scan. Gives the hash of the state left behind.
inline std::uint64_t longMixedRun(ScanEngine& engine, std::uint64_t flipAt = 0) {
  engine.loadProgram(mixedProgram(200));
  primeMixedInputs(engine);
  for (std::uint64_t scan = 1; scan <= 5000; ++scan) {
    stirMixedInputs(engine, scan);
    if (scan == flipAt) engine.toggleInput(inputAddress(1));
    engine.scan();
  }
  return hashState(engine);
}

}  // namespace rungwerk::testing
