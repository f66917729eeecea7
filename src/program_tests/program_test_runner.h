#pragma once

// Runs one of a program's tests the way the editor and `rungwerk-check` both do: a fresh engine
// loads the program, and scans run one after another, as fast as the engine goes, on a scheduler
// that only moves when told (simulated time, so a run is exact and repeatable). Before scan k the
// test's sets at scan k are applied in their order; after scan m its expectations at scan m are
// checked in their order (those at scan 0 right after the load). The run stops at the first
// expectation that does not hold, or after the last step's scan.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/data_value.h"
#include "model/ladder_program.h"
#include "model/program_test.h"

namespace rungwerk::engine {
class ScanEngine;
}

namespace rungwerk::program_tests {

// The first expectation that did not hold.
struct Mismatch {
  std::int64_t scan = 0;
  model::StepAction action = model::StepAction::ExpectOutput;
  std::string address;
  model::DataValue expected = false;
  model::DataValue got = false;
  friend bool operator==(const Mismatch&, const Mismatch&) = default;
};

enum class Verdict : std::uint8_t {
  Passed,
  Failed,
  // The test cannot be run on this program (see `stepProblem`); nothing ran.
  Invalid,
};

struct TestOutcome {
  Verdict verdict = Verdict::Passed;
  std::optional<Mismatch> mismatch;  // when Failed
  std::string problem;               // when Invalid
  std::int64_t scans = 0;            // scans that ran
};

// Runs the test. `afterScan`, where given, sees the engine right after the load and after every
// scan of the run (to record what happened on the way, such as the trace of a failing run).
TestOutcome runProgramTest(const model::LadderProgram& program, const model::ProgramTest& test,
                           const std::function<void(const engine::ScanEngine&)>& afterScan = {});

// What a step of `action` on `address` reads from the engine now, as a run checks it. Absent
// entries read as the engine reads them: a missing output or memory cell is false, a timer or
// counter not yet evaluated is at 0, not done.
model::DataValue readStep(const engine::ScanEngine& engine, model::StepAction action,
                          std::string_view address);

// A data value as the user reads it: true, false, or the number in its shortest form.
std::string describeValue(const model::DataValue& value);
// "scan 4: Q:0/0 expected true, got false" (timers and counters name what was read:
// "scan 3: T4:0 done expected true, got false").
std::string describeMismatch(const Mismatch& mismatch);

}  // namespace rungwerk::program_tests
