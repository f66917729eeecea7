#pragma once

// A generated program that mixes every kind of element, for the benchmark and the determinism
// check: rungs cycle through five shapes of about ten elements each (counted at every depth),
// over 64 inputs, 64 memory words and one output per rung.

#include <string>
#include <vector>

#include "engine/scan_engine.h"
#include "testing/cpp/ladder_builders.h"

namespace rungwerk::testing {

inline std::string inputAddress(int index) { return "I:" + std::to_string(index % 64); }
inline std::string memoryAddress(int index) { return "N7:" + std::to_string(index % 64); }

inline model::Rung mixedRung(int index) {
  const std::string id = "rung-" + std::to_string(index);
  const std::string q = "Q:" + std::to_string(index);
  const std::string tag = std::to_string(index);
  auto in = [index](int offset) { return inputAddress(index * 7 + offset); };
  auto word = [index](int offset) { return memoryAddress(index * 5 + offset); };
  switch (index % 5) {
    case 0:  // contacts, edges and nested branches in front of an on-delay timer
      return rung(
          id, {no(in(0)), nc(in(1)), edgeContact("NO", in(2), "RISING"),
               branch("OR",
                      {Series{no(in(3)), no(in(4))},
                       Series{nc(in(5)),
                              branch("AND", {Series{no(in(6))}, Series{nc(in(7))}}, "and-" + tag)}},
                      "or-" + tag),
               timer("TON", "T" + tag, 500), out(q)});
    case 1:  // gates, one-shots and an up counter with a reset
      return rung(id, {gate("OR", {in(0), in(1), in(2)}), oneShot("RISING", in(3)),
                       counter("CTU", "C" + tag, 5, in(4)), gate("NAND", {in(5), in(6)}), no(in(8)),
                       edgeContact("NC", in(9), "FALLING"),
                       conditionContact("NO", word(0), ">", 10), noop(), coil("SET", q)});
    case 2:  // data instructions on memory words
      return rung(
          id,
          {no(in(0)), math("ADD", word(0), word(1), word(2)), move(word(2), word(3)),
           scale(word(3), word(4), 0, 100, 0, 1000), compare(">=", word(4), word(1), "CMP" + tag),
           math("MUL", word(1), word(1), word(5)), no(in(1)), nc(in(2)), coil("OTE", q)});
    case 3:  // off-delay, pulse and retentive timers
      return rung(id, {nc(in(0)), timer("TOF", "TF" + tag, 300), no(in(1)),
                       timer("TP", "TP" + tag, 400), rto("TR" + tag, 800, in(2)),
                       edgeContact("NO", in(3), "BOTH"), nc(in(4)), no(in(5)), coil("TOGGLE", q)});
    default:  // down and up-down counters behind a branch and gates
      return rung(
          id,
          {branch("OR", {Series{no(in(0))}, Series{gate("XOR", {in(1), in(2)})}, Series{nc(in(3))}},
                  "or-" + tag),
           counter("CTD", "CD" + tag, 3), counter("CTUD", "CUD" + tag, 4, in(4)),
           oneShot("FALLING", in(5)), gate("AND", {in(6), in(7)}), coil("RESET", q)});
  }
}

inline model::LadderProgram mixedProgram(int rungCount) {
  std::vector<model::Rung> rungs;
  for (int i = 0; i < rungCount; ++i) rungs.push_back(mixedRung(i));
  return program(rungs);
}

// Every element at every depth.
inline std::size_t elementCount(const model::LadderProgram& loaded) {
  std::size_t count = 0;
  const model::RungList rungs = loaded.rungs().value();
  for (const model::Rung r : rungs) engine::traverseRung(r, [&](const auto&) { ++count; });
  return count;
}

// Memory words the data instructions read, so that they never fail, and half the inputs on.
inline void primeMixedInputs(engine::ScanEngine& engine) {
  for (int i = 0; i < 64; ++i) engine.setMemory(memoryAddress(i), static_cast<double>(i % 13));
  for (int i = 0; i < 64; i += 2) engine.setInput(inputAddress(i), true);
}

// Changes a few inputs, differently every scan, so that edges, timers and counters move.
inline void stirMixedInputs(engine::ScanEngine& engine, std::uint64_t scan) {
  engine.setInput(inputAddress(static_cast<int>(scan * 7 % 64)), scan % 3 == 0);
  if (scan % 5 == 0) engine.toggleInput(inputAddress(static_cast<int>(scan % 64)));
}

// Why a timed run did not do the work it was timed for, or "" when it did: the engine ran
// `scans` scans, nothing was logged (a faulting rung stops early and would be timed doing less),
// and every one of the `rungCount` rungs has a result.
inline std::string unfinishedRun(const engine::ScanEngine& engine, std::uint64_t scans,
                                 std::size_t logged, std::size_t rungCount) {
  const double cycle = engine.getState().cycle();
  if (cycle != static_cast<double>(scans)) {
    return "ran " + std::to_string(cycle) + " scans, not " + std::to_string(scans);
  }
  if (logged != 0) return std::to_string(logged) + " errors logged";
  if (scans > 0 && engine.lastRungStates().size() != rungCount)
    return "not every rung has a result";
  return "";
}

}  // namespace rungwerk::testing
