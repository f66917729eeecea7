#include "program_tests/test_trace.h"

#include <string>
#include <utility>

#include "engine/scan_engine.h"

namespace rungwerk::program_tests {

using engine::TraceSource;
using model::StepAction;

namespace {

// Each value a trace records and the expectation that checks it; inputs and setting steps have
// no counterpart, as a test sets them rather than the program making them.
constexpr std::pair<TraceSource, StepAction> kExpectations[] = {
    {TraceSource::Output, StepAction::ExpectOutput},
    {TraceSource::Memory, StepAction::ExpectMemory},
    {TraceSource::TimerAccumulated, StepAction::ExpectTimerAccumulated},
    {TraceSource::TimerDone, StepAction::ExpectTimerDone},
    {TraceSource::CounterCount, StepAction::ExpectCounterCount},
    {TraceSource::CounterDone, StepAction::ExpectCounterDone},
};

}  // namespace

std::optional<StepAction> expectationOf(TraceSource source) {
  for (const auto& [traced, expectation] : kExpectations) {
    if (traced == source) return expectation;
  }
  return std::nullopt;
}

std::optional<engine::TraceSignal> signalOf(StepAction action, std::string_view address) {
  for (const auto& [traced, expectation] : kExpectations) {
    if (expectation == action) return engine::TraceSignal{traced, std::string(address)};
  }
  return std::nullopt;
}

TracedRun traceProgramTest(const model::LadderProgram& program, const model::ProgramTest& test,
                           const std::vector<engine::TraceSignal>& signals) {
  TracedRun run;
  for (const engine::TraceSignal& signal : signals) run.trace.add(signal);
  run.outcome = runProgramTest(program, test, [&run](const engine::ScanEngine& engine) {
    run.trace.observe(engine.getState());
  });
  if (const auto& mismatch = run.outcome.mismatch) {
    if (auto signal = signalOf(mismatch->action, mismatch->address)) {
      // Added after the run, its lane would read absent at every scan: run again with it.
      if (run.trace.add(*signal) == engine::TraceRecorder::AddResult::Added) {
        std::vector<engine::TraceSignal> withPoint = run.trace.signals();
        return traceProgramTest(program, test, withPoint);
      }
    }
  }
  return run;
}

}  // namespace rungwerk::program_tests
