#include "program_tests/test_recorder.h"

#include <algorithm>
#include <cmath>

#include "program_tests/program_test_runner.h"
#include "program_tests/test_trace.h"

namespace rungwerk::program_tests {

namespace {

bool readsDataTable(model::StepAction action) {
  return action == model::StepAction::ExpectOutput || action == model::StepAction::ExpectMemory;
}

}  // namespace

std::int64_t TestRecorder::scansSince(double cycle) const {
  return static_cast<std::int64_t>(std::max(0.0, std::round(cycle - startCycle_)));
}

void TestRecorder::noteSet(model::StepAction action, std::string_view address,
                           model::DataValue value, double cycle) {
  if (!model::isSet(action)) return;
  const std::int64_t scan = scansSince(cycle) + 1;
  // A second value for the same point before the same scan replaces the first: the scan only
  // ever sees the last.
  for (auto step = steps_.rbegin(); step != steps_.rend() && step->scan == scan; ++step) {
    if (step->action == action && step->address == address) {
      step->value = value;
      return;
    }
  }
  add({scan, action, std::string(address), value});
}

void TestRecorder::expectNow(const engine::ScanEngine& engine,
                             const std::vector<std::string>& addresses) {
  const engine::EngineState& state = engine.getState();
  const std::int64_t scan = scansSince(state.cycle());
  if (addresses.empty()) {
    for (const engine::OutputPoint& output : state.outputs()) {
      add({scan, model::StepAction::ExpectOutput, output.address, output.value});
    }
    return;
  }
  for (const std::string& address : addresses) {
    if (const auto output = state.output(address)) {
      add({scan, model::StepAction::ExpectOutput, address, output->value});
    } else if (const auto cell = state.memoryCell(address)) {
      add({scan, model::StepAction::ExpectMemory, address, cell->value});
    } else {
      add({scan, model::StepAction::ExpectOutput, address, engine.getOutput(address)});
    }
  }
}

std::size_t TestRecorder::expectSignals(const engine::ScanEngine& engine,
                                        const std::vector<engine::TraceSignal>& signals) {
  const std::int64_t scan = scansSince(engine.getState().cycle());
  std::size_t taken = 0;
  for (const engine::TraceSignal& signal : signals) {
    const auto action = expectationOf(signal.source);
    if (!action) continue;
    add({scan, *action, signal.key, readStep(engine, *action, signal.key)});
    ++taken;
  }
  return taken;
}

void TestRecorder::add(model::TestStep step) {
  // Steps stay in scan order: a set (at the next scan) may already stand after the expectations
  // taken now, which belong to the scan before it.
  const auto place = std::upper_bound(
      steps_.begin(), steps_.end(), step.scan,
      [](std::int64_t scan, const model::TestStep& held) { return scan < held.scan; });
  // A second expectation of one point at one scan replaces the first (an output that became a
  // memory cell, or a value taken again after a set that the next scan will see).
  if (!model::isSet(step.action)) {
    for (auto held = steps_.begin(); held != place; ++held) {
      if (held->scan == step.scan && held->address == step.address &&
          (held->action == step.action ||
           (readsDataTable(held->action) && readsDataTable(step.action)))) {
        held->action = step.action;
        held->value = step.value;
        return;
      }
    }
  }
  steps_.insert(place, std::move(step));
}

}  // namespace rungwerk::program_tests
