#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/trace/trace_recorder.h"
#include "engine/trace/trace_signal.h"
#include "model/ladder_program.h"
#include "model/program_test.h"
#include "program_tests/program_test_runner.h"

namespace rungwerk::program_tests {

// The expectation that reads what a traced signal shows; none for an input, which is what a test
// sets rather than what the program makes.
std::optional<model::StepAction> expectationOf(engine::TraceSource source);
// The traced signal that shows what an expectation reads; none for a set.
std::optional<engine::TraceSignal> signalOf(model::StepAction action, std::string_view address);

// A test's run with the trace of its scans.
struct TracedRun {
  TestOutcome outcome;
  // The values of the signals after every scan of the run, up to its last (a failing run's first
  // mismatch), numbered as the test numbers its scans: held scan 1 is the test's scan 1.
  engine::TraceRecorder trace;
};

// Runs the test as `runProgramTest` does, recording `signals` (a trace's chosen signals) after
// every scan, so that a failure can be looked at on the chart: the scans that led up to it. The
// point the first mismatch read is added last when the signals lack it and have room.
TracedRun traceProgramTest(const model::LadderProgram& program, const model::ProgramTest& test,
                           const std::vector<engine::TraceSignal>& signals);

}  // namespace rungwerk::program_tests
