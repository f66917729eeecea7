#include "program_tests/test_trace.h"

#include <string>

#include "engine/scan_engine.h"

namespace rungwerk::program_tests {

using engine::TraceSource;
using model::StepAction;

std::optional<StepAction> expectationOf(TraceSource source) {
  switch (source) {
    case TraceSource::Input:
      return std::nullopt;
    case TraceSource::Output:
      return StepAction::ExpectOutput;
    case TraceSource::Memory:
      return StepAction::ExpectMemory;
    case TraceSource::TimerAccumulated:
      return StepAction::ExpectTimerAccumulated;
    case TraceSource::TimerDone:
      return StepAction::ExpectTimerDone;
    case TraceSource::CounterCount:
      return StepAction::ExpectCounterCount;
    case TraceSource::CounterDone:
      return StepAction::ExpectCounterDone;
  }
  return std::nullopt;
}

std::optional<engine::TraceSignal> signalOf(StepAction action, std::string_view address) {
  const auto source = [action]() -> std::optional<TraceSource> {
    switch (action) {
      case StepAction::SetInput:
      case StepAction::SetMemory:
        return std::nullopt;
      case StepAction::ExpectOutput:
        return TraceSource::Output;
      case StepAction::ExpectMemory:
        return TraceSource::Memory;
      case StepAction::ExpectTimerDone:
        return TraceSource::TimerDone;
      case StepAction::ExpectTimerAccumulated:
        return TraceSource::TimerAccumulated;
      case StepAction::ExpectCounterCount:
        return TraceSource::CounterCount;
      case StepAction::ExpectCounterDone:
        return TraceSource::CounterDone;
    }
    return std::nullopt;
  }();
  if (!source) return std::nullopt;
  return engine::TraceSignal{*source, std::string(address)};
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
