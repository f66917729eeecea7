/*
 * Checks `TestRecorder` against a live engine on a manual scheduler. It covers three things: a
 * seal-in driven by hand is recorded on the scans the runner expects and replays to a pass,
 * repeated sets before one scan keep only the last value, and a repeated expectation at one scan
 * keeps the later value and stays ahead of the next scan's set.
 */
#include "program_tests/test_recorder.h"

#include <gtest/gtest.h>

#include "engine/manual_scheduler.h"
#include "program_tests/program_test_runner.h"
#include "testing/cpp/ladder_builders.h"

namespace rungwerk::program_tests {
namespace {

using model::StepAction;
using model::TestStep;

// Start seals in Q:0/0; stop breaks the seal.
model::LadderProgram sealIn() {
  using namespace testing;
  // An OR branch whose two paths are the start contact and Q's own contact: once Q is on, it keeps
  // the rung true after start is released.
  const LadderElement seal = element(
      {{"type", "branch"},
       {"id", "b"},
       {"logic", "OR"},
       {"paths", Value(model::Array{Series{no("start")}.toValue(), Series{no("Q")}.toValue()})}});
  return program({rung("r", Series{seal, nc("stop"), out("Q")})});
}

// The scheduler is declared first so it exists before the engine that takes it. The engine's error
// callback discards every error.
struct Session {
  engine::ManualScheduler scheduler;
  engine::ScanEngine engine{scheduler, [](std::string_view, const engine::LoggedError&) {}};
};

TEST(TestRecorderTest, WhatTheUserDidByHandRunsBackToTheSameValues) {
  Session session;
  engine::ScanEngine& engine = session.engine;
  engine.loadProgram(sealIn());
  for (int i = 0; i < 5; ++i) engine.scan();  // scans before the recording do not count
  // Reloading resets the engine, and the recorder starts from the cycle after this load, so the
  // five earlier scans do not shift the timeline.
  engine.loadProgram(sealIn());
  TestRecorder recorder(engine.getState().cycle());
  const auto set = [&](const char* address, bool value) {
    engine.setInput(address, value);
    recorder.noteSet(StepAction::SetInput, address, value, engine.getState().cycle());
  };
  recorder.expectNow(engine, {"Q"});  // off before anything happened
  set("start", true);
  engine.scan();
  set("start", false);
  engine.scan();
  engine.scan();
  recorder.expectNow(engine);  // every output: Q sealed in
  set("stop", true);
  engine.scan();
  recorder.expectNow(engine);

  const model::ProgramTest test = recorder.finish("seal");
  // With 0 scans run, the start set lands at scan 1. After one scan, its release lands at scan 2.
  // After three scans, the expectation is at scan 3. The stop set lands at scan 4, and the
  // expectation taken after the fourth scan is also at scan 4.
  EXPECT_EQ(test.steps, (std::vector<TestStep>{{0, StepAction::ExpectOutput, "Q", false},
                                               {1, StepAction::SetInput, "start", true},
                                               {2, StepAction::SetInput, "start", false},
                                               {3, StepAction::ExpectOutput, "Q", true},
                                               {4, StepAction::SetInput, "stop", true},
                                               {4, StepAction::ExpectOutput, "Q", false}}));
  const TestOutcome outcome = runProgramTest(sealIn(), test);
  EXPECT_EQ(outcome.verdict, Verdict::Passed);
  EXPECT_EQ(outcome.scans, 4);
}

TEST(TestRecorderTest, TheLastValueBeforeAScanIsTheOneKept) {
  // With a start cycle of 10, cycle 10 means 0 scans run, so sets land at scan 1; cycle 11 gives
  // scan 2.
  TestRecorder recorder(10);
  recorder.noteSet(StepAction::SetInput, "a", true, 10);
  // A `SetMemory` on the same address is a different action, so it stays beside the input set. The
  // third call replaces only the first.
  recorder.noteSet(StepAction::SetMemory, "a", 5.0, 10);
  recorder.noteSet(StepAction::SetInput, "a", false, 10);
  recorder.noteSet(StepAction::SetInput, "a", true, 11);
  recorder.noteSet(StepAction::ExpectOutput, "a", true, 11);  // not a set: ignored
  EXPECT_EQ(recorder.steps(), (std::vector<TestStep>{{1, StepAction::SetInput, "a", false},
                                                     {1, StepAction::SetMemory, "a", 5.0},
                                                     {2, StepAction::SetInput, "a", true}}));
}

TEST(TestRecorderTest, ExpectationsTakenTwiceAtOneScanKeepTheLaterValueAndStayInScanOrder) {
  Session session;
  engine::ScanEngine& engine = session.engine;
  engine.loadProgram(sealIn());
  TestRecorder recorder(engine.getState().cycle());
  engine.setInput("start", true);
  recorder.noteSet(StepAction::SetInput, "start", true, engine.getState().cycle());
  // Taken before the scan that sees the set: it belongs to scan 0, before the set at scan 1.
  recorder.expectNow(engine, {"Q"});
  // Q now exists as a memory cell, so the second `expectNow` records an `ExpectMemory` step.
  // Because output and memory expectations both read the data table, it replaces the scan 0 output
  // expectation instead of adding a step.
  engine.setMemory("Q", 3.0);
  recorder.expectNow(engine, {"Q"});
  EXPECT_EQ(recorder.steps(), (std::vector<TestStep>{{0, StepAction::ExpectMemory, "Q", 3.0},
                                                     {1, StepAction::SetInput, "start", true}}));
}

}  // namespace
}  // namespace rungwerk::program_tests
