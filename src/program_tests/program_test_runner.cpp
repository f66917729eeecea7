#include "program_tests/program_test_runner.h"

#include <cmath>
#include <cstddef>

#include "engine/compiled/instance_table.h"
#include "engine/manual_scheduler.h"
#include "engine/scan_engine.h"
#include "model/number_text.h"
#include "program_tests/step_addresses.h"

namespace rungwerk::program_tests {

namespace {

using model::DataValue;
using model::StepAction;

// Strict equality: a number never equals a boolean (a coil that writes true is not a math result
// of 1), and a number that is not a number equals only another such number, so an expectation
// recorded from NaN holds again.
bool sameValue(const DataValue& left, const DataValue& right) {
  if (left.index() != right.index()) return false;
  if (const bool* boolean = std::get_if<bool>(&left)) return *boolean == std::get<bool>(right);
  const double a = std::get<double>(left), b = std::get<double>(right);
  return a == b || (std::isnan(a) && std::isnan(b));
}

// Whether a counter of this record counts to done, as the engine decides its output.
bool counterDone(const engine::CounterState& counter) {
  const auto type = counter.element.counterType();
  const double preset = counter.element.preset().value_or(0);
  if (type == "CTU" || type == "CTUD") return counter.current >= preset;
  if (type == "CTD") return counter.current <= 0;
  return false;
}

}  // namespace

DataValue readStep(const engine::ScanEngine& engine, StepAction action, std::string_view address) {
  const engine::EngineState& state = engine.getState();
  switch (action) {
    case StepAction::ExpectOutput:
      return engine.getOutput(address);
    case StepAction::ExpectMemory:
      return engine.getMemory(address);
    case StepAction::ExpectTimerDone: {
      const auto status = state.timerStatusOf(address);
      return status && (*status & engine::kTimerDone) != 0;
    }
    case StepAction::ExpectTimerAccumulated: {
      const auto timer = state.timer(address);
      return timer ? timer->accumulated : 0.0;
    }
    case StepAction::ExpectCounterCount: {
      const auto counter = state.counter(address);
      return counter ? counter->current : 0.0;
    }
    case StepAction::ExpectCounterDone: {
      const auto counter = state.counter(address);
      return counter && counterDone(*counter);
    }
    case StepAction::SetInput:
      return engine.getInput(address);
    case StepAction::SetMemory:
      return engine.getMemory(address);
  }
  return false;
}

TestOutcome runProgramTest(const model::LadderProgram& program, const model::ProgramTest& test,
                           const std::function<void(const engine::ScanEngine&)>& afterScan) {
  TestOutcome outcome;
  if (auto problem = stepProblem(program, test)) {
    outcome.verdict = Verdict::Invalid;
    outcome.problem = std::move(*problem);
    return outcome;
  }
  engine::ManualScheduler scheduler;
  // A test judges the values its program produces; the errors an instruction logs on the way
  // (a division by zero, an unset operand) show in those values, so the log is not kept.
  engine::ScanEngine engine(scheduler, [](std::string_view, const engine::LoggedError&) {});
  engine.loadProgram(program);
  if (afterScan) afterScan(engine);

  const auto& steps = test.steps;
  std::size_t next = 0;
  const auto checkExpectations = [&](std::int64_t scan) -> bool {
    for (; next < steps.size() && steps[next].scan == scan; ++next) {
      const model::TestStep& step = steps[next];
      if (model::isSet(step.action)) continue;
      const DataValue got = readStep(engine, step.action, step.address);
      if (!sameValue(got, step.value)) {
        outcome.verdict = Verdict::Failed;
        outcome.mismatch = Mismatch{scan, step.action, step.address, step.value, got};
        return false;
      }
    }
    return true;
  };
  if (!checkExpectations(0)) return outcome;
  const std::int64_t last = steps.empty() ? 0 : steps.back().scan;
  for (std::int64_t scan = 1; scan <= last; ++scan) {
    // Sets first, wherever they stand among this scan's steps; expectations after the scan.
    for (std::size_t index = next; index < steps.size() && steps[index].scan == scan; ++index) {
      const model::TestStep& step = steps[index];
      if (step.action == StepAction::SetInput) engine.setInput(step.address, step.value);
      if (step.action == StepAction::SetMemory) engine.setMemory(step.address, step.value);
    }
    engine.scan();
    if (afterScan) afterScan(engine);
    outcome.scans = scan;
    if (!checkExpectations(scan)) return outcome;
  }
  return outcome;
}

std::string describeValue(const DataValue& value) {
  if (const bool* boolean = std::get_if<bool>(&value)) return *boolean ? "true" : "false";
  const double number = std::get<double>(value);
  return std::isnan(number) ? "NaN" : model::formatNumber(number);
}

std::string describeMismatch(const Mismatch& mismatch) {
  std::string what;
  switch (mismatch.action) {
    case StepAction::ExpectTimerDone:
    case StepAction::ExpectCounterDone:
      what = " done";
      break;
    case StepAction::ExpectTimerAccumulated:
      what = " accumulated";
      break;
    case StepAction::ExpectCounterCount:
      what = " count";
      break;
    default:
      break;
  }
  return "scan " + std::to_string(mismatch.scan) + ": " + mismatch.address + what + " expected " +
         describeValue(mismatch.expected) + ", got " + describeValue(mismatch.got);
}

}  // namespace rungwerk::program_tests
