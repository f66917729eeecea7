/*
 * Checks timers and counters through whole scans of small ladder programs. Most cases are
 * ScanScenario values, each a program builder plus steps giving inputs, a repeat count and
 * expected outputs, timer values and counter values, handed to runScenario. Separate tests drive
 * an EngineHarness by hand to check counter overflow flags, how timer records relate to their
 * program elements, the timer status byte and the counter done byte. With the step of 100 per scan
 * that these programs show, a preset of 1000 takes ten scans.
 */
#include <gtest/gtest.h>

#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"
#include "testing/cpp/scan_scenario.h"

namespace rungwerk::engine {
namespace {

using namespace testing;  // NOLINT: the builders read as a small language

class TimerCounterScenario : public ::testing::TestWithParam<ScanScenario> {};

TEST_P(TimerCounterScenario, Scans) { runScenario(GetParam()); }

// The first scenario follows runTimer: with I1 held, T1 is 900 after nine scans and done on the
// tenth, and dropping I1 zeroes it. In the second, an unpowered TOF is done until its time reaches
// 1000, so Q1 is on for nine scans after a load.
INSTANTIATE_TEST_SUITE_P(
    TimersAndCounters, TimerCounterScenario,
    ::testing::Values(
        ScanScenario{"OnDelayCompletesInTheTenthScanAndResetsWithoutPower",
                     [] { return program({rung("r", {no("I1"), timer("TON", "T1", 1000), out("Q1")})}); },
                     {{.inputs = {{"I1", true}}, .times = 9, .outputs = {{"Q1", false}}},
                      {.times = 3, .outputs = {{"Q1", true}}, .timers = {{"T1", 1000}}},
                      {.inputs = {{"I1", false}}, .outputs = {{"Q1", false}}, .timers = {{"T1", 0}}}}},
        ScanScenario{"OffDelayBehindAnOpenContactIsOnForNineScansAfterALoad",
                     [] { return program({rung("r", {no("I1"), timer("TOF", "T1", 1000), out("Q1")})}); },
                     {{.times = 9, .outputs = {{"Q1", true}}},
                      {.times = 3, .outputs = {{"Q1", false}}, .timers = {{"T1", 1000}}}}},
        ScanScenario{"OffDelayAtTheStartOrBehindAClosedContactIsAlwaysTrue",
                     [] {
                       // Rung a has no contact, so its TOF is always powered; power zeroes
                       // accumulated and makes done true, so both timers read 0 and both outputs
                       // stay on.
                       return program({rung("a", {timer("TOF", "T1", 1000), out("Q1")}),
                                       rung("b", {no("I1"), timer("TOF", "T2", 1000), out("Q2")})});
                     },
                     {{.inputs = {{"I1", true}},
                       .times = 15,
                       .outputs = {{"Q1", true}, {"Q2", true}},
                       .timers = {{"T1", 0}, {"T2", 0}}}}},
        ScanScenario{"PulseRestartsWheneverTheRungWasFalseForAScan",
                     [] { return program({rung("r", {no("I1"), timer("TP", "T1", 1000), out("Q1")})}); },
                     {{.inputs = {{"I1", true}}, .times = 1, .outputs = {{"Q1", true}}, .timers = {{"T1", 1000}}},
                      {.times = 9, .outputs = {{"Q1", true}}},
                      {.outputs = {{"Q1", false}}, .timers = {{"T1", 0}}},
                      {.times = 1, .outputs = {{"Q1", true}}, .timers = {{"T1", 1000}}},
                      {.times = 9, .outputs = {{"Q1", true}}},
                      {.outputs = {{"Q1", false}}}}},
        ScanScenario{"PulseHeldTrueThroughAnotherPathStartsOnlyOnce",
                     [] {
                       // I1 stays true, so the pulse starts once at 1000, counts down to 0 and
                       // stays there, since power with prev true never reloads it; I2 keeps Q1 on
                       // the whole time.
                       return program({rung("r", {branch("OR", {Series{no("I1"), timer("TP", "T1", 1000)},
                                                                Series{no("I2")}}),
                                                  out("Q1")})});
                     },
                     {{.inputs = {{"I1", true}, {"I2", true}}, .timers = {{"T1", 1000}}},
                      {.times = 9, .outputs = {{"Q1", true}}},
                      {.times = 5, .outputs = {{"Q1", true}}, .timers = {{"T1", 0}}}}},
        ScanScenario{"RetentiveKeepsItsTimeWithoutPowerAndResetsByAddress",
                     [] { return program({rung("r", {no("I1"), rto("T1", 1000, "R1"), out("Q1")})}); },
                     {{.inputs = {{"I1", true}}, .times = 4, .outputs = {{"Q1", false}}},
                      {.timers = {{"T1", 500}}},
                      {.inputs = {{"I1", false}}, .times = 3, .outputs = {{"Q1", false}}, .timers = {{"T1", 500}}},
                      {.inputs = {{"I1", true}}, .times = 4, .outputs = {{"Q1", false}}},
                      {.outputs = {{"Q1", true}}, .timers = {{"T1", 1000}}},
                      {.inputs = {{"R1", true}}, .outputs = {{"Q1", false}}, .timers = {{"T1", 0}}},
                      {.inputs = {{"R1", false}}, .timers = {{"T1", 100}}}}},
        ScanScenario{"RetentiveInABranchPathIsResetOnlyWhenTheWalkReachesIt",
                     [] {
                       // Three powered scans leave 300; with I1 off and R1 on the time stays 300,
                       // and it is zeroed only once I1 powers the branch again and the reset check
                       // runs.
                       return program({rung("r", {no("I1"), branch("OR", {Series{rto("T1", 1000, "R1")}})})});
                     },
                     {{.inputs = {{"I1", true}}, .times = 3},
                      {.inputs = {{"I1", false}, {"R1", true}}, .times = 2, .timers = {{"T1", 300}}},
                      {.inputs = {{"I1", true}}, .timers = {{"T1", 0}}}}},
        ScanScenario{"RetentiveInADisabledRungKeepsItsTimeWhileItsResetIsActive",
                     [] {
                       // Rung a advances T1; rung b is disabled and holds the same id with reset
                       // R1, and the time stays 300 while R1 is on.
                       return program({rung("a", {no("I1"), timer("RTO", "T1", 1000)}),
                                       rung("b", {rto("T1", 1000, "R1")}, false)});
                     },
                     {{.inputs = {{"I1", true}}, .times = 3},
                      {.inputs = {{"I1", false}, {"R1", true}}, .times = 2, .timers = {{"T1", 300}}}}},
        ScanScenario{"UpCounterCountsEveryScanUntilDoneThenHolds",
                     [] { return program({rung("r", {no("I1"), counter("CTU", "C1", 10), out("Q1")})}); },
                     {{.inputs = {{"I1", true}}, .times = 9, .outputs = {{"Q1", false}}},
                      {.times = 4, .outputs = {{"Q1", true}}, .counters = {{"C1", 10}}},
                      {.inputs = {{"I1", false}}, .outputs = {{"Q1", false}}, .counters = {{"C1", 10}}},
                      {.inputs = {{"I1", true}}, .outputs = {{"Q1", true}}, .counters = {{"C1", 11}}}}},
        ScanScenario{"UpDownCounterCountsUpOnly",
                     [] { return program({rung("r", {no("I1"), counter("CTUD", "C1", 3), out("Q1")})}); },
                     {{.inputs = {{"I1", true}}, .times = 2, .outputs = {{"Q1", false}}},
                      {.times = 2, .outputs = {{"Q1", true}}, .counters = {{"C1", 3}}}}},
        ScanScenario{"DownCounterIsDoneAtOnceAndStaysAtZeroWithUnderflow",
                     [] { return program({rung("r", {no("I1"), counter("CTD", "C1", 5), out("Q1")})}); },
                     {{.outputs = {{"Q1", false}},
                       .counters = {{"C1", 0}},
                       .counterFlags = {{"C1", std::nullopt, std::nullopt}}},
                      {.inputs = {{"I1", true}},
                       .outputs = {{"Q1", true}},
                       .counters = {{"C1", 0}},
                       .counterFlags = {{"C1", std::nullopt, true}}}}},
        ScanScenario{"CounterWithActiveResetIsFalseAndZeroThenCountsFromOne",
                     [] {
                       // While R1 is on, runCounter returns false before counting, so C1 stays 0
                       // and the rung is false; after R1 drops, the count reaches 1, which meets
                       // the preset of 1.
                       return program({rung("r", {no("I1"), counter("CTU", "C1", 1, "R1"), out("Q1")})});
                     },
                     {{.inputs = {{"I1", true}, {"R1", true}},
                       .times = 3,
                       .outputs = {{"Q1", false}},
                       .counters = {{"C1", 0}},
                       .rungs = {{"r", false}}},
                      {.inputs = {{"R1", false}}, .outputs = {{"Q1", true}}, .counters = {{"C1", 1}}}}},
        ScanScenario{"CounterResetPassReachesDisabledRungsAndUnreachedPaths",
                     [] {
                       // Neither counter is ever evaluated, C1 being in a disabled rung and C2
                       // behind an open I9, so no record exists until R1 makes runCounterResets
                       // create both at 0.
                       return program(
                           {rung("off", {counter("CTU", "C1", 5, "R1")}, false),
                            rung("on", {no("I9"), branch("OR", {Series{counter("CTU", "C2", 5, "R1")}})})});
                     },
                     {{.noCounters = {"C1", "C2"}},
                      {.inputs = {{"R1", true}}, .counters = {{"C1", 0}, {"C2", 0}}}}},
        ScanScenario{"TimersSharingAnInstanceIdAdvanceOneTime",
                     [] {
                       // Both rungs evaluate the same T1 record and each adds its step, so T1
                       // gains 200 per scan.
                       return program({rung("a", {timer("TON", "T1", 1000)}),
                                       rung("b", {timer("TON", "T1", 1000)})});
                     },
                     {{.timers = {{"T1", 200}}}, {.timers = {{"T1", 400}}}}},
        ScanScenario{"ZeroCycleTimeMovesNoTime",
                     [] {
                       // The final 0 is the cycle time: TON and RTO add nothing and stay below
                       // preset, while the pulse loads 1000 at its start and subtracting 0 keeps
                       // it there, so only Q2 is on.
                       return program({rung("a", {no("I1"), timer("TON", "T1", 1000), out("Q1")}),
                                       rung("b", {no("I1"), timer("TP", "T2", 1000), out("Q2")}),
                                       rung("c", {no("I1"), rto("T3", 1000, "R1"), out("Q3")})},
                                      0);
                     },
                     {{.inputs = {{"I1", true}},
                       .times = 20,
                       .outputs = {{"Q1", false}, {"Q2", true}, {"Q3", false}},
                       .timers = {{"T1", 0}, {"T2", 1000}, {"T3", 0}}}}},
        ScanScenario{"MissingCycleTimeStepsByAHundred",
                     [] {
                       // Built straight from model objects with no cycle time field, unlike
                       // program(); the timer then gains 100 per scan.
                       return model::LadderProgram(model::Object{
                           {"name", "No cycle time"},
                           {"rungs", model::RungList{rung("r", {timer("TON", "T1", 1000)})}.toValue()}});
                     },
                     {{.timers = {{"T1", 100}}}, {.timers = {{"T1", 200}}}}},
        ScanScenario{"NegativeCycleTimeMovesNoTime",
                     [] { return program({rung("r", {timer("TON", "T1", 1000)})}, -100); },
                     {{.times = 3, .timers = {{"T1", 0}}}}},
        ScanScenario{"OnDelayWithPresetZeroIsAlwaysDoneAndAndedWithThePower",
                     [] {
                       // With preset 0, minOf clamps accumulated to 0 and 0 >= 0 makes runTimer
                       // report done even unpowered, so Q2 staying off shows the rung result also
                       // needs the power.
                       return program({rung("a", {timer("TON", "T1", 0), out("Q1")}),
                                       rung("b", {no("I1"), timer("TON", "T2", 0), out("Q2")})});
                     },
                     {{.times = 3, .outputs = {{"Q1", true}, {"Q2", false}}, .timers = {{"T1", 0}, {"T2", 0}}}}},
        ScanScenario{"UnlistedTimerAndCounterTypesAreAlwaysFalseAndNeverChange",
                     [] {
                       // Both outputs stay off and both values stay 0, whether or not the rung has
                       // power.
                       return program({rung("a", {timer("TXX", "T1", 0), out("Q1")}),
                                       rung("b", {no("I1"), counter("CTX", "C1", 0), out("Q2")})});
                     },
                     {{.inputs = {{"I1", true}},
                       .times = 3,
                       .outputs = {{"Q1", false}, {"Q2", false}},
                       .timers = {{"T1", 0}},
                       .counters = {{"C1", 0}}}}}),
    ScenarioName{});

// A count past the ceiling saturates and raises `ov`, which only the counter's own reset clears;
// the reset pass replaces the record with one that has no `ov` at all.
TEST(CounterOverflow, SaturatesAtTheCeilingAndKeepsTheFlag) {
  // Preset 20000 keeps done false; with I1 held the count rises one per scan, so the 10000th scan
  // would make 10000, which is clamped to 9999 with ov set, and the extra scan checks that this
  // holds.
  EngineHarness harness;
  harness.engine.loadProgram(program(
      {rung("count", {no("I1"), counter("CTU", "C1", 20000, "R1")}),
       rung("unreached", {no("I9"), branch("OR", {Series{counter("CTU", "C2", 5, "R2")}})})}));
  harness.engine.setInput("I1", true);
  for (int i = 0; i < 10001; ++i) harness.engine.scan();
  auto record = harness.engine.getState().counter("C1");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->current, 9999);
  EXPECT_EQ(record->ov, true);
  EXPECT_FALSE(record->und);
  harness.engine.setInput("I1", false);
  harness.engine.scan();
  // With I1 off nothing counts and nothing clears ov.
  EXPECT_EQ(harness.engine.getState().counter("C1")->ov, true);

  // The instruction's own reset writes explicit false flags.
  harness.engine.setInput("R1", true);
  // runCounter sees R1 and writes 0 to current and to every flag.
  harness.engine.scan();
  record = harness.engine.getState().counter("C1");
  EXPECT_EQ(record->current, 0);
  EXPECT_EQ(record->ov, false);
  EXPECT_EQ(record->und, false);

  // The pass alone (the walk never reaches C2) leaves a record without the flags.
  harness.engine.setInput("R2", true);
  // C2 sits behind the open I9, so only runCounterResets touches it and puts a default record,
  // whose fields hold no ov entry.
  harness.engine.scan();
  const auto unreached = harness.engine.getState().counter("C2");
  ASSERT_TRUE(unreached);
  EXPECT_FALSE(unreached->ov);
  EXPECT_FALSE(unreached->und);
  EXPECT_EQ(unreached->fields().find("ov"), nullptr);
}

// The record is a copy of the element that created it, with the running value; the element in
// the program keeps what was stored with it.
TEST(TimerRecords, CopyTheCreatingElementAndNeverWriteBack) {
  EngineHarness harness;
  // The element carries its own accumulated 700 and an id; the record starts from default
  // TimerValues, so one powered scan shows 100, not 800.
  const auto stored = timer("TON", "T1", 1000).withField("accumulated", 700).withField("id", "t");
  const auto loaded = program({rung("r", {stored})});
  harness.engine.loadProgram(loaded);
  harness.engine.scan();
  const auto record = harness.engine.getState().timer("T1");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->accumulated, 100);
  EXPECT_TRUE(record->element == stored);
  const model::Object fields = record->fields();
  EXPECT_EQ(fields.find("accumulated")->asNumber(), 100);
  EXPECT_EQ(fields.find("id")->asString(), "t");
  // The program as loaded still reads 700, so the running value is never written back to the
  // element.
  EXPECT_EQ((*(*harness.engine.getProgram()->rungs())[0].series())[0].accumulated(), 700);
}

// What a data view shows of each timer: whether power reached it, whether its time runs, and its
// result, as of its latest evaluation.
struct TimerStatusCase {
  const char* timerType;
  bool input;
  int scans;
  // A byte built from kTimerEnabled, kTimerTiming and kTimerDone.
  std::uint8_t expected;
};

class TimerStatusBits : public ::testing::TestWithParam<TimerStatusCase> {};

// Preset 300, with I1 held on or off for the given scans; timerStatus(0) reads the byte runTimer
// wrote last.
TEST_P(TimerStatusBits, FollowTheLatestEvaluation) {
  const TimerStatusCase& c = GetParam();
  EngineHarness harness;
  harness.engine.loadProgram(program({rung("r", {no("I1"), timer(c.timerType, "T1", 300)})}));
  harness.engine.setInput("I1", c.input);
  for (int i = 0; i < c.scans; ++i) harness.engine.scan();
  EXPECT_EQ(harness.engine.getState().timerStatus(0), c.expected)
      << c.timerType << " input " << c.input << " after " << c.scans << " scans";
}

// Traced with a step of 100: TON powered for one scan has 100 and is timing, and after three it
// has 300 and is done; an unpowered TOF is timing and done at 100 but neither at 300; TP loads 300
// on its first scan and is timing and done; TXX keeps only the enabled bit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerStatusBits,
    ::testing::Values(TimerStatusCase{"TON", true, 1, kTimerEnabled | kTimerTiming},
                      TimerStatusCase{"TON", true, 3, kTimerEnabled | kTimerDone},
                      TimerStatusCase{"TON", false, 1, 0},
                      TimerStatusCase{"TOF", false, 1, kTimerTiming | kTimerDone},
                      TimerStatusCase{"TOF", false, 3, 0},
                      TimerStatusCase{"TOF", true, 1, kTimerEnabled | kTimerDone},
                      TimerStatusCase{"TP", true, 1, kTimerEnabled | kTimerTiming | kTimerDone},
                      TimerStatusCase{"RTO", true, 2, kTimerEnabled | kTimerTiming},
                      TimerStatusCase{"RTO", true, 3, kTimerEnabled | kTimerDone},
                      TimerStatusCase{"TXX", true, 1, kTimerEnabled}));

// A counter's result as a data view shows it: the engine's own, as of its latest evaluation, and
// false while its reset is active, whatever the count.
struct CounterDoneCase {
  const char* what;
  const char* counterType;
  double preset;
  int pulses;  // rising edges of the count input
  bool reset;  // the reset address held on in the last scan
  // 1 for done and 0 for not, as runCounter stores counter.done.
  std::int8_t expected;
};

class CounterDone : public ::testing::TestWithParam<CounterDoneCase> {};

// Each pulse is one scan with I1 on and one with it off, and a last scan applies the reset setting
// with I1 off.
TEST_P(CounterDone, IsTheResultOfTheLatestEvaluation) {
  const CounterDoneCase& c = GetParam();
  EngineHarness harness;
  harness.engine.loadProgram(
      program({rung("r", {no("I1"), counter(c.counterType, "C1", c.preset, "R1")})}));
  for (int i = 0; i < c.pulses; ++i) {
    harness.engine.setInput("I1", true);
    harness.engine.scan();
    harness.engine.setInput("I1", false);
    harness.engine.scan();
  }
  harness.engine.setInput("R1", c.reset);
  harness.engine.scan();
  EXPECT_EQ(harness.engine.getState().counterDone(0), c.expected);
}

// CTU with preset 2 after two pulses has 2 >= 2; CTD never counted sits at 0 and is done; an
// active reset returns false first, whatever the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, CounterDone,
    ::testing::Values(CounterDoneCase{"up at its preset", "CTU", 2, 2, false, 1},
                      CounterDoneCase{"up below its preset", "CTU", 2, 1, false, 0},
                      CounterDoneCase{"up of preset 0 while reset", "CTU", 0, 0, true, 0},
                      CounterDoneCase{"down at zero", "CTD", 5, 0, false, 1},
                      CounterDoneCase{"down at zero while reset", "CTD", 5, 0, true, 0},
                      CounterDoneCase{"up and down counts up to its preset", "CTUD", 1, 1, false,
                                      1},
                      CounterDoneCase{"an unknown type never", "CTX", 0, 1, false, 0}),
    [](const auto& testCase) { return testName(testCase.param.what); });

}  // namespace
}  // namespace rungwerk::engine
