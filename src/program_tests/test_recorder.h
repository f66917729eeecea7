#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scan_engine.h"
#include "engine/trace/trace_signal.h"
#include "model/program_test.h"

namespace rungwerk::program_tests {

// Writes down a test while the user drives the program by hand. Recording starts right after a
// fresh load of the program, at the engine's cycle then; from there, what the user does lands on
// the test's timeline as the runner reads it:
// - a value set while c scans have run since the start is first seen by scan c + 1, so it is a
//   set at scan c + 1 (setting the same point again before that scan keeps only the last value,
//   which is what the scan sees);
// - an expectation taken while c scans have run is checked after scan c, so it is at scan c.
class TestRecorder {
 public:
  explicit TestRecorder(double startCycle) : startCycle_(startCycle) {}

  // A value the user gave an input (`SetInput`) or a memory cell (`SetMemory`).
  void noteSet(model::StepAction action, std::string_view address, model::DataValue value,
               double cycle);
  // Expectations of the current values: of `addresses` where given (the signals of a trace: an
  // output where the output table holds the address, else a memory cell where memory does, else
  // an output that reads false), else of every output the program has written so far.
  void expectNow(const engine::ScanEngine& engine, const std::vector<std::string>& addresses = {});
  // Expectations of the current values of a trace's signals, each as the step that reads what the
  // signal shows (an output, a memory cell, a timer's time or done bit, a counter's count or done
  // bit), read as a run of the test will read it. An input is what a test sets, not what the
  // program makes, so it gives none. How many expectations it took.
  std::size_t expectSignals(const engine::ScanEngine& engine,
                            const std::vector<engine::TraceSignal>& signals);

  const std::vector<model::TestStep>& steps() const { return steps_; }
  // Scans run since the start.
  std::int64_t scansSince(double cycle) const;

  model::ProgramTest finish(std::string name) const { return {std::move(name), steps_}; }

 private:
  void add(model::TestStep step);

  double startCycle_;
  std::vector<model::TestStep> steps_;
};

}  // namespace rungwerk::program_tests
