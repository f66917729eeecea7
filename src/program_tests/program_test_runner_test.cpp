/*
 * Checks `runProgramTest` and `describeMismatch` against a golden program read from test data and
 * against small built programs. The checks cover five things: the golden program's recorded tests
 * pass, a table of step lists gives exact verdicts, mismatches and scan counts, invalid steps are
 * named by place, addresses used only by gates and data instructions count as program points, and
 * mismatch text reads as the user wrote it. Each run starts from its own fresh load, so no case
 * depends on another.
 */
#include "program_tests/program_test_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/program_document.h"
#include "testing/cpp/ladder_builders.h"

namespace rungwerk::program_tests {
namespace {

using model::DataValue;
using model::ProgramTest;
using model::StepAction;
using model::TestStep;

// Reads the file as raw bytes and parses it as a program document. On a `DocumentError` it records
// a non-fatal failure with the parser's message and returns a program made from an empty object,
// so the test continues instead of stopping here.
model::LadderProgram goldenProgram() {
  std::ifstream file(std::string(RUNGWERK_MODEL_TESTDATA) + "/seal_in_with_tests.json",
                     std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  auto read = model::readProgramDocument(text.str());
  if (auto* error = std::get_if<model::DocumentError>(&read)) {
    ADD_FAILURE() << error->message;
    return model::LadderProgram(model::Object{});
  }
  return std::get<model::LadderProgram>(read);
}

TEST(ProgramTestRunnerTest, TheGoldenProgramsRecordedTestsPass) {
  const model::LadderProgram program = goldenProgram();
  const auto tests = model::programTests(program);
  // The assertion stops the test when the file does not hold exactly two tests, rather than
  // silently looping over fewer.
  ASSERT_EQ(tests.size(), 2u);
  for (const ProgramTest& test : tests) {
    const TestOutcome outcome = runProgramTest(program, test);
    // Only one of the two texts is filled for any outcome (the mismatch when Failed, the problem
    // when Invalid), so joining them shows whichever explains the verdict.
    EXPECT_EQ(outcome.verdict, Verdict::Passed)
        << test.name << ": " << (outcome.mismatch ? describeMismatch(*outcome.mismatch) : "")
        << outcome.problem;
    // A passing run stops after the scan of its last step. With steps in scan order, the scan
    // count therefore equals the last step's scan.
    EXPECT_EQ(outcome.scans, test.steps.back().scan) << test.name;
  }
}

// One row of the table: the text printed when a check fails, the steps to run, and the expected
// verdict, first mismatch and number of scans run.
struct RunCase {
  const char* what;
  std::vector<TestStep> steps;
  Verdict verdict;
  std::optional<Mismatch> mismatch;
  std::int64_t scans;
};

TEST(ProgramTestRunnerTest, RunsStepsOnTheScanTimelineAndReportsTheFirstMismatch) {
  const model::LadderProgram program = goldenProgram();
  // The rows pin the timeline rules. Sets at a scan apply before it, wherever they sit in the
  // list. Scan 0 is checked with no scan run, so its failure reports 0 scans. A failure stops the
  // count at its scan (2, not 9). Steps with no expectation still run to the last step's scan
  // (40). An invalid test reports 0 scans and no mismatch.
  const RunCase cases[] = {
      {"a set and an expectation at one scan test that scan's reaction",
       {{1, StepAction::SetInput, "I:0/0", true}, {1, StepAction::ExpectOutput, "Q:0/0", true}},
       Verdict::Passed,
       std::nullopt,
       1},
      {"a set listed after an expectation of its scan still comes before the scan",
       {{1, StepAction::ExpectOutput, "Q:0/0", true}, {1, StepAction::SetInput, "I:0/0", true}},
       Verdict::Passed,
       std::nullopt,
       1},
      {"scan 0 is the state right after the load: an unwritten output reads false",
       {{0, StepAction::ExpectOutput, "Q:0/0", true}},
       Verdict::Failed,
       Mismatch{0, StepAction::ExpectOutput, "Q:0/0", true, false},
       0},
      {"without the set the output stays off",
       {{3, StepAction::ExpectOutput, "Q:0/0", true}},
       Verdict::Failed,
       Mismatch{3, StepAction::ExpectOutput, "Q:0/0", true, false},
       3},
      {"the seal holds after the button is released",
       {{1, StepAction::SetInput, "I:0/0", true},
        {2, StepAction::SetInput, "I:0/0", false},
        {6, StepAction::ExpectOutput, "Q:0/0", true}},
       Verdict::Passed,
       std::nullopt,
       6},
      {"a timer's accumulated time advances by the cycle time per scan",
       {{1, StepAction::SetInput, "I:0/0", true},
        {2, StepAction::ExpectTimerAccumulated, "T4:0", 200.0},
        {2, StepAction::ExpectTimerDone, "T4:0", false},
        {3, StepAction::ExpectTimerDone, "T4:0", true},
        {3, StepAction::ExpectOutput, "Q:0/1", true}},
       Verdict::Passed,
       std::nullopt,
       3},
      {"a timer done too early is named with what was read",
       {{1, StepAction::SetInput, "I:0/0", true}, {2, StepAction::ExpectTimerDone, "T4:0", true}},
       Verdict::Failed,
       Mismatch{2, StepAction::ExpectTimerDone, "T4:0", true, false},
       2},
      {"a timer never evaluated is at 0",
       {{0, StepAction::ExpectTimerAccumulated, "T4:0", 0.0}},
       Verdict::Passed,
       std::nullopt,
       0},
      {"a counter counts while its rung's previous result is off, up to done at its preset",
       {{1, StepAction::SetInput, "I:0/2", true},
        {1, StepAction::ExpectCounterCount, "C5:0", 1.0},
        {1, StepAction::ExpectCounterDone, "C5:0", false},
        {2, StepAction::ExpectCounterCount, "C5:0", 2.0},
        {2, StepAction::ExpectCounterDone, "C5:0", true},
        {4, StepAction::ExpectCounterCount, "C5:0", 2.0},
        {4, StepAction::ExpectOutput, "Q:0/2", true}},
       Verdict::Passed,
       std::nullopt,
       4},
      {"a wrong count reports the count read",
       {{1, StepAction::SetInput, "I:0/2", true}, {1, StepAction::ExpectCounterCount, "C5:0", 2.0}},
       Verdict::Failed,
       Mismatch{1, StepAction::ExpectCounterCount, "C5:0", 2.0, 1.0},
       1},
      {"only the first of several mismatches is reported, and the run stops there",
       {{2, StepAction::ExpectOutput, "Q:0/0", true},
        {3, StepAction::ExpectOutput, "Q:0/1", true},
        {9, StepAction::ExpectOutput, "Q:0/2", true}},
       Verdict::Failed,
       Mismatch{2, StepAction::ExpectOutput, "Q:0/0", true, false},
       2},
      {"the first mismatch within one scan is the first in the list",
       {{1, StepAction::ExpectOutput, "Q:0/2", true}, {1, StepAction::ExpectOutput, "Q:0/0", true}},
       Verdict::Failed,
       Mismatch{1, StepAction::ExpectOutput, "Q:0/2", true, false},
       1},
      {"a number never equals a boolean",
       {{1, StepAction::SetInput, "I:0/0", true}, {1, StepAction::ExpectOutput, "Q:0/0", 1.0}},
       Verdict::Failed,
       Mismatch{1, StepAction::ExpectOutput, "Q:0/0", 1.0, true},
       1},
      {"memory takes a set and is read back; a contact on it sees it",
       {{1, StepAction::SetInput, "I:0/0", true},
        {2, StepAction::SetMemory, "I:0/1", true},
        {2, StepAction::ExpectMemory, "I:0/1", true},
        {2, StepAction::ExpectOutput, "Q:0/0", false}},
       Verdict::Passed,
       std::nullopt,
       2},
      {"the run ends at the last step even without expectations",
       {{40, StepAction::SetInput, "I:0/0", true}},
       Verdict::Passed,
       std::nullopt,
       40},
      {"an address no instruction uses makes the test invalid; nothing runs",
       {{1, StepAction::SetInput, "I:0/0", true}, {2, StepAction::ExpectOutput, "Q:9/9", true}},
       Verdict::Invalid,
       std::nullopt,
       0},
      {"so does a timer instance no timer has",
       {{1, StepAction::ExpectTimerDone, "C5:0", true}},
       Verdict::Invalid,
       std::nullopt,
       0},
  };
  // The test's name, "case", plays no part in the run; only the steps decide the outcome.
  for (const RunCase& run : cases) {
    const TestOutcome outcome = runProgramTest(program, {"case", run.steps});
    EXPECT_EQ(outcome.verdict, run.verdict) << run.what;
    EXPECT_EQ(outcome.mismatch, run.mismatch) << run.what;
    EXPECT_EQ(outcome.scans, run.scans) << run.what;
    // The problem text is empty exactly when the verdict is not Invalid, whatever the case.
    EXPECT_EQ(outcome.problem.empty(), run.verdict != Verdict::Invalid) << run.what;
  }
}

// The step number is the step's 1-based place in the list, and the scan is the step's own. Here
// the counter check on `T4:0` is the second step, at scan 5, so the message begins "step 2 (scan
// 5): ".
TEST(ProgramTestRunnerTest, InvalidStepsAreNamedWithTheirPlace) {
  const model::LadderProgram program = goldenProgram();
  const ProgramTest test{
      "t",
      {{1, StepAction::SetInput, "I:0/0", true}, {5, StepAction::ExpectCounterDone, "T4:0", true}}};
  EXPECT_EQ(runProgramTest(program, test).problem,
            "step 2 (scan 5): no counter has the instance \"T4:0\"");
  const ProgramTest unused{"u", {{3, StepAction::SetMemory, "N7:0", 1.0}}};
  EXPECT_EQ(runProgramTest(program, unused).problem,
            "step 1 (scan 3): no instruction uses \"N7:0\"");
}

// Builds one rung whose gate reads `G:1` and whose move reads `N:1` and writes `N:2`. A lone
// `SetMemory` on each address must then be valid, and with no expectations the run passes.
TEST(ProgramTestRunnerTest, AddressesInBranchesGatesAndDataInstructionsCount) {
  using namespace testing;
  const model::LadderProgram program = testing::program({testing::rung(
      "r", Series{gate("AND", {"G:1"}),
                  element({{"type", "move"}, {"source", "N:1"}, {"destination", "N:2"}})})});
  for (const char* address : {"G:1", "N:1", "N:2"}) {
    EXPECT_EQ(runProgramTest(program, {"t", {{1, StepAction::SetMemory, address, 1.0}}}).verdict,
              Verdict::Passed)
        << address;
  }
}

// Numbers are printed in their shortest form, so 300.0 prints as "300" and NaN as "NaN". Timer and
// counter steps name the field they read ("accumulated", "done"); output and memory steps do not.
TEST(ProgramTestRunnerTest, MismatchesReadAsTheUserWroteThem) {
  EXPECT_EQ(describeMismatch({4, StepAction::ExpectOutput, "Q:0/0", true, false}),
            "scan 4: Q:0/0 expected true, got false");
  EXPECT_EQ(describeMismatch({3, StepAction::ExpectTimerAccumulated, "T4:0", 300.0, 200.0}),
            "scan 3: T4:0 accumulated expected 300, got 200");
  EXPECT_EQ(describeMismatch({7, StepAction::ExpectCounterDone, "C5:0", true, false}),
            "scan 7: C5:0 done expected true, got false");
  EXPECT_EQ(describeMismatch({1, StepAction::ExpectMemory, "N7:0", 0.5, std::nan("")}),
            "scan 1: N7:0 expected 0.5, got NaN");
}

}  // namespace
}  // namespace rungwerk::program_tests
