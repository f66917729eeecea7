/*
 * Checks the bridge between traces and tests. Expectations taken from a trace's signals replay to
 * a pass. `expectationOf` and `signalOf` invert each other except for inputs and sets. A failing
 * traced run holds its scans up to the mismatch with the mismatched point added as a lane. A full
 * signal list gets nothing added.
 */
#include "program_tests/test_trace.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/manual_scheduler.h"
#include "engine/scan_engine.h"
#include "program_tests/test_recorder.h"
#include "testing/cpp/ladder_builders.h"

namespace rungwerk::program_tests {
namespace {

using engine::TraceSignal;
using engine::TraceSource;
using model::StepAction;
using model::TestStep;

// "go" runs an on-delay timer T (two scans of 100 ms) that drives Q, and counts C on each scan
// up to 5; Q copies "go" into the memory cell N.
model::LadderProgram timedProgram() {
  using namespace testing;
  // The third rung moves "go" into N only while Q's contact is on, so N follows "go" once the
  // timer has driven Q.
  return program({
      rung("t", Series{no("go"), timer("TON", "T", 200), out("Q")}),
      rung("c", Series{no("go"), counter("CTU", "C", 5)}),
      rung("m", Series{no("Q"), move("go", "N")}),
  });
}

// The scheduler is declared before the engine that takes it. Engine errors are discarded.
struct Session {
  engine::ManualScheduler scheduler;
  engine::ScanEngine engine{scheduler, [](std::string_view, const engine::LoggedError&) {}};
};

// One signal for each trace source. The input is the only one with no matching expectation.
const std::vector<TraceSignal> everySource = {
    {TraceSource::Input, "go"},      {TraceSource::Output, "Q"},
    {TraceSource::Memory, "N"},      {TraceSource::TimerAccumulated, "T"},
    {TraceSource::TimerDone, "T"},   {TraceSource::CounterCount, "C"},
    {TraceSource::CounterDone, "C"},
};

TEST(TestTraceTest, ExpectationsOfATracesSignalsReadWhatEachShowsAndRunBackToAPass) {
  Session session;
  session.engine.loadProgram(timedProgram());
  TestRecorder recorder(session.engine.getState().cycle());
  session.engine.setInput("go", true);
  recorder.noteSet(StepAction::SetInput, "go", true, session.engine.getState().cycle());
  // The set was noted with 0 scans run, so it lands at scan 1. After three scans, every
  // expectation lands at scan 3.
  for (int scan = 0; scan < 3; ++scan) session.engine.scan();
  // The input gives no expectation: a test sets it.
  EXPECT_EQ(recorder.expectSignals(session.engine, everySource), everySource.size() - 1);
  // The expectations follow the signal order, all at scan 3, after the set at scan 1. The counter
  // has counted once per scan, 3, which is below its preset of 5, so it is not done.
  EXPECT_EQ(recorder.steps(), (std::vector<TestStep>{
                                  {1, StepAction::SetInput, "go", true},
                                  {3, StepAction::ExpectOutput, "Q", true},
                                  {3, StepAction::ExpectMemory, "N", true},
                                  {3, StepAction::ExpectTimerAccumulated, "T", 200.0},
                                  {3, StepAction::ExpectTimerDone, "T", true},
                                  {3, StepAction::ExpectCounterCount, "C", 3.0},
                                  {3, StepAction::ExpectCounterDone, "C", false},
                              }));
  EXPECT_EQ(runProgramTest(timedProgram(), recorder.finish("timed")).verdict, Verdict::Passed);
  // A list holding only an input takes nothing, returns 0 and leaves the steps as they were.
  EXPECT_EQ(recorder.expectSignals(session.engine, {{TraceSource::Input, "go"}}), 0u);
}

TEST(TestTraceTest, SignalsAndExpectationsMapBothWays) {
  for (const TraceSignal& signal : everySource) {
    const auto action = expectationOf(signal.source);
    if (signal.source == TraceSource::Input) {
      EXPECT_FALSE(action);
      continue;
    }
    ASSERT_TRUE(action);
    // For every non-input source, mapping to an expectation and back gives the same signal, key
    // included.
    EXPECT_EQ(signalOf(*action, signal.key), signal);
  }
  EXPECT_FALSE(signalOf(StepAction::SetInput, "go"));
  EXPECT_FALSE(signalOf(StepAction::SetMemory, "N"));
}

TEST(TestTraceTest, AFailingRunsTraceHoldsItsScansUpToTheMismatchWithTheMismatchedPointAdded) {
  // Expects the timer still running after three scans, where it is done after two.
  const model::ProgramTest test{"early",
                                {{1, StepAction::SetInput, "go", true},
                                 {3, StepAction::ExpectTimerDone, "T", false},
                                 {3, StepAction::ExpectOutput, "Q", false}}};
  // The first mismatch reads T's done bit, which the two given signals lack. It is added as the
  // third lane and the run is made again, so that lane holds values from scan 1.
  const TracedRun run = traceProgramTest(
      timedProgram(), test, {{TraceSource::Input, "go"}, {TraceSource::TimerAccumulated, "T"}});
  ASSERT_EQ(run.outcome.verdict, Verdict::Failed);
  ASSERT_TRUE(run.outcome.mismatch);
  EXPECT_EQ(run.outcome.mismatch->scan, 3);
  EXPECT_EQ(run.outcome.mismatch->address, "T");

  const engine::TraceRecorder& trace = run.trace;
  ASSERT_EQ(trace.signals().size(), 3u);
  EXPECT_EQ(trace.signals()[2], (TraceSignal{TraceSource::TimerDone, "T"}));
  // The run stopped after scan 3, so three scans are held, numbered from the test's scan 1.
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace.firstScan(), 1);
  // Every held scan equals the engine's tables after that scan of a run by hand.
  Session session;
  session.engine.loadProgram(timedProgram());
  session.engine.setInput("go", true);
  // Each loop pass runs one scan by hand and compares the lanes held for it. The input lane reads
  // 1, the timer lane reads the accumulated time, and the done lane reads 1 or 0 from the status
  // bit.
  for (std::size_t index = 0; index < trace.size(); ++index) {
    session.engine.scan();
    const auto& state = session.engine.getState();
    EXPECT_EQ(trace.value(0, index), 1) << index;
    EXPECT_EQ(trace.value(1, index), state.timer("T")->accumulated) << index;
    EXPECT_EQ(trace.value(2, index), (*state.timerStatusOf("T") & engine::kTimerDone) != 0 ? 1 : 0)
        << index;
  }
}

TEST(TestTraceTest, APassingRunIsTracedToItsLastStepAndAFullTraceGetsNoPointAdded) {
  const model::ProgramTest passing{
      "fine", {{1, StepAction::SetInput, "go", true}, {4, StepAction::ExpectOutput, "Q", true}}};
  const TracedRun whole = traceProgramTest(timedProgram(), passing, {{TraceSource::Output, "Q"}});
  EXPECT_EQ(whole.outcome.verdict, Verdict::Passed);
  // A passing run is held through its last step's scan, 4, and the single given signal gains no
  // lane.
  EXPECT_EQ(whole.trace.size(), 4u);
  EXPECT_EQ(whole.trace.signals().size(), 1u);

  // Fills the list to `kMaxSignals`, so the mismatched output Q has no room. The signals stay as
  // given and the run is not repeated.
  std::vector<TraceSignal> full;
  for (std::size_t n = 0; n < engine::TraceRecorder::kMaxSignals; ++n)
    full.push_back({TraceSource::Memory, "M" + std::to_string(n)});
  const model::ProgramTest failing{"wrong", {{1, StepAction::ExpectOutput, "Q", true}}};
  const TracedRun run = traceProgramTest(timedProgram(), failing, full);
  EXPECT_EQ(run.outcome.verdict, Verdict::Failed);
  EXPECT_EQ(run.trace.signals(), full);
  // The run failed at scan 1, so one scan is held. M0 is a memory cell the program never writes,
  // so its lane reads NaN there.
  EXPECT_EQ(run.trace.size(), 1u);
  EXPECT_TRUE(std::isnan(run.trace.value(0, 0)));
}

}  // namespace
}  // namespace rungwerk::program_tests
