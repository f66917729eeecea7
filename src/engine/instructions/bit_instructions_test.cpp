/*
 * Checks how a scan treats contacts, gates, one-shots, coils and branches, and the data, timer and
 * counter elements that sit among them. Most cases are ScanScenario entries: each pairs a program
 * built with the ladder builders with a list of steps. A step names the inputs, raw inputs or
 * memory to set, how many scans to run, and the outputs, rung results, timers, counters and log
 * lines expected after them. One parameterized test body runs every scenario. Three plain tests
 * follow: a contact truth table over one input sequence, a run of the demo program, and the exact
 * rules of ScanEngine::compare.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/builtin_programs.h"
#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/scan_scenario.h"

namespace rungwerk::engine {
namespace {

using namespace testing;  // NOLINT: the builders read as a small language

// Fixture with no state of its own; its only use is to carry the ScanScenario parameter.
class BitInstructionScenario : public ::testing::TestWithParam<ScanScenario> {};

// The single body shared by every scenario below; GetParam yields the case that the instantiation
// is currently running.
TEST_P(BitInstructionScenario, Scans) { runScenario(GetParam()); }

// The log text expected when a math element cannot resolve M1. Resolution stops at the first
// operand that is missing, so M2 never appears in this message.
const std::string kUnresolvedM1 =
    "Error evaluating element math: InvalidMemoryAccessError: Invalid memory access at address: "
    "M1";

// ScenarioName{} is the name generator that turns each case into its own named test instance.
INSTANTIATE_TEST_SUITE_P(
    SeriesWalk, BitInstructionScenario,
    ::testing::Values(
        ScanScenario{"OutputCoilAloneWritesTrueEveryScan",
                     [] { return program({rung("r", {out("Q1")})}); },
                     {{.times = 2, .outputs = {{"Q1", true}}, .rungs = {{"r", true}}}}},
        ScanScenario{"EmptyRungYieldsTrueAndDrivesNothing",
                     [] { return program({rung("r", {})}); },
                     {{.rungs = {{"r", true}}}}},
        ScanScenario{"CoilInTheMiddleIsPassiveAndResultIsAndOfContacts",
                     [] { return program({rung("r", {no("I1"), out("Q1"), no("I2")})}); },
                     {{.inputs = {{"I1", true}, {"I2", true}},
                       .noOutputs = {"Q1"},
                       .rungs = {{"r", true}}},
                      {.inputs = {{"I2", false}}, .noOutputs = {"Q1"}, .rungs = {{"r", false}}}}},
        ScanScenario{"OnlyTheLastOfTwoCoilsWrites",
                     [] { return program({rung("r", {out("Q1"), out("Q2")})}); },
                     {{.outputs = {{"Q2", true}}, .noOutputs = {"Q1"}}}},
        ScanScenario{"CoilsInsideBranchPathsAreNeverDriven",
                     [] {
                       // Both paths conduct, so the rung result is true, yet neither Q1 nor Q2
                       // gets an output entry. The last element of this rung is the branch rather
                       // than a coil, so no coil is driven.
                       return program({rung("r", {branch("OR", {Series{no("I1"), out("Q1")},
                                                                Series{no("I2"), out("Q2")}})})});
                     },
                     {{.inputs = {{"I1", true}, {"I2", true}},
                       .noOutputs = {"Q1", "Q2"},
                       .rungs = {{"r", true}}}}},
        ScanScenario{"OutputCoilWithValueZeroWritesZeroWithAndWithoutPower",
                     [] {
                       // A coil that carries a value writes that value whatever its power. Q1
                       // therefore reads 0.0 both while I1 is unset and after I1 turns true.
                       return program({rung("r", {no("I1"), out("Q1").withField("value", 0)})});
                     },
                     {{.outputs = {{"Q1", 0.0}}},
                      {.inputs = {{"I1", true}}, .outputs = {{"Q1", 0.0}}}}},
        // A toggle writes only when it flips, so the entry keeps the cycle of its last flip.
        ScanScenario{"ToggleCoilFlipsOnceEachTimeTheRungTurnsTrue",
                     [] { return program({rung("r", {no("I1"), coil("TOGGLE", "Q1")})}); },
                     {{.noOutputs = {"Q1"}},
                      {.inputs = {{"I1", true}},
                       .times = 3,
                       .outputs = {{"Q1", true}},
                       .lastUpdated = {{"Q1", 2}}},
                      {.inputs = {{"I1", false}}, .outputs = {{"Q1", true}}, .lastUpdated = {{"Q1", 2}}},
                      {.inputs = {{"I1", true}},
                       .times = 2,
                       .outputs = {{"Q1", false}},
                       .lastUpdated = {{"Q1", 6}}}}},
        ScanScenario{"LatchWithPowerOffCreatesTheEntryWithFalseThenHolds",
                     [] {
                       // In the first scan the SET rung is unpowered, so the latch writes the
                       // current value, which is false when Q1 has no output entry yet; this
                       // creates the entry. I1 true then writes true. I1 false holds that true.
                       // The later I2 step makes the UNLATCH rung write false.
                       return program({rung("set", {no("I1"), coil("SET", "Q1")}),
                                       rung("reset", {no("I2"), coil("UNLATCH", "Q1")})});
                     },
                     {{.outputs = {{"Q1", false}}},
                      {.inputs = {{"I1", true}}, .outputs = {{"Q1", true}}},
                      {.inputs = {{"I1", false}}, .outputs = {{"Q1", true}}},
                      {.inputs = {{"I2", true}}, .outputs = {{"Q1", false}}}}},
        ScanScenario{"UnlistedCoilTypeFollowsThePowerAndIgnoresValue",
                     [] {
                       // PULSE is not a listed coil type, so the coil follows the power and its
                       // value 7 is never written. Q1 reads false, then true once I1 is set.
                       return program(
                           {rung("r", {no("I1"), coil("PULSE", "Q1").withField("value", 7)})});
                     },
                     {{.outputs = {{"Q1", false}}},
                      {.inputs = {{"I1", true}}, .outputs = {{"Q1", true}}}}},
        ScanScenario{"LaterRungWriteStandsWithinAScan",
                     [] {
                       // Rung a writes true and rung b, whose I9 is never set, writes false.
                       // Because b runs later, Q1 ends the scan false.
                       return program({rung("a", {out("Q1")}), rung("b", {no("I9"), out("Q1")})});
                     },
                     {{.outputs = {{"Q1", false}}}}},
        ScanScenario{"GatesWithoutInputs",
                     [] {
                       std::vector<model::Rung> rungs;
                       // With no inputs, count and trueCount are both 0. AND (0 == 0), NOT (count
                       // == 0) and NOR come out true. OR, XOR (even count), NAND (0 != 0) and the
                       // unknown MAYBE come out false.
                       for (const char* type : {"AND", "NOT", "NOR", "OR", "XOR", "NAND", "MAYBE"}) {
                         rungs.push_back(
                             rung(type, {gate(type, {}), out(std::string("Q_") + type)}));
                       }
                       return program(rungs);
                     },
                     {{.outputs = {{"Q_AND", true},
                                   {"Q_NOT", true},
                                   {"Q_NOR", true},
                                   {"Q_OR", false},
                                   {"Q_XOR", false},
                                   {"Q_NAND", false},
                                   {"Q_MAYBE", false}}}}},
        ScanScenario{"GatesReadFirstHolderTruthOfEveryInput",
                     [] {
                       const std::vector<std::string> inputs{"I1", "M1", "I3"};
                       // Step one has three true inputs: XOR is true because 3 is odd, NOT of I3
                       // is false, AND is true, and NAND and NOR are false. Step two clears I3 and
                       // leaves two true: XOR turns false, NOT turns true, AND turns false, NAND
                       // turns true, and NOR stays false.
                       return program({rung("xor", {gate("XOR", inputs), out("Q_XOR")}),
                                       rung("not", {gate("NOT", {"I3", "I1"}), out("Q_NOT")}),
                                       rung("and", {gate("AND", inputs), out("Q_AND")}),
                                       rung("nand", {gate("NAND", inputs), out("Q_NAND")}),
                                       rung("nor", {gate("NOR", inputs), out("Q_NOR")})});
                     },
                     // M1 holds 0 in memory and true in the inputs: the input entry is used.
                     {{.inputs = {{"I1", true}, {"M1", true}, {"I3", true}},
                       .setMemory = {{"M1", 0.0}},
                       .outputs = {{"Q_XOR", true},
                                   {"Q_NOT", false},
                                   {"Q_AND", true},
                                   {"Q_NAND", false},
                                   {"Q_NOR", false}}},
                      {.inputs = {{"I3", false}},
                       .outputs = {{"Q_XOR", false},
                                   {"Q_NOT", true},
                                   {"Q_AND", false},
                                   {"Q_NAND", true},
                                   {"Q_NOR", false}}}}},
        ScanScenario{"OrBranchStopsAtTheFirstConductingPath",
                     [] {
                       // With I1 true the first path conducts, so the counter in the second path
                       // is never evaluated and C1 has no entry. Once I1 is false, the second path
                       // runs and C1 appears with count 0.
                       return program({rung("r", {branch("OR", {Series{no("I1")},
                                                                Series{counter("CTU", "C1", 5)}}),
                                                  out("Q1")})});
                     },
                     {{.inputs = {{"I1", true}}, .outputs = {{"Q1", true}}, .noCounters = {"C1"}},
                      {.inputs = {{"I1", false}}, .counters = {{"C1", 0}}}}},
        ScanScenario{"AndBranchStopsAtTheFirstFailingPath",
                     [] {
                       // With I1 unset the first path fails, so the counter is skipped and C1 has
                       // no entry. With I1 true the counter runs and counts 1, but Q1 stays false
                       // because the counter path does not conduct yet.
                       return program({rung("r", {branch("AND", {Series{no("I1")},
                                                                 Series{counter("CTU", "C1", 5)}}),
                                                  out("Q1")})});
                     },
                     {{.outputs = {{"Q1", false}}, .noCounters = {"C1"}},
                      {.inputs = {{"I1", true}}, .outputs = {{"Q1", false}}, .counters = {{"C1", 1}}}}},
        ScanScenario{"BranchesWithoutPathsAndWithEmptyPaths",
                     [] {
                       // An AND with no paths conducts and an OR with no paths does not. An OR
                       // whose only path is empty conducts, just as an empty rung does. The XOR
                       // branch pairs a false path (I1 unset) with a conducting empty path and is
                       // expected to conduct.
                       return program({rung("and", {branch("AND", {}), out("Q_AND")}),
                                       rung("or", {branch("OR", {}), out("Q_OR")}),
                                       rung("empty", {branch("OR", {Series{}}), out("Q_EMPTY")}),
                                       rung("other", {branch("XOR", {Series{no("I1")}, Series{}}),
                                                      out("Q_OTHER")})});
                     },
                     {{.outputs = {{"Q_AND", true},
                                   {"Q_OR", false},
                                   {"Q_EMPTY", true},
                                   {"Q_OTHER", true}}}}},
        ScanScenario{"NestedBranchesCombinePathResults",
                     [] {
                       // b1 is I1 OR (I2 AND I3). Inputs carry over between steps. I2 alone gives
                       // false. I2 and I3 give true through b2. Clearing I2 while setting I1 gives
                       // true through the first path.
                       const Series inner{branch("AND", {Series{no("I2")}, Series{no("I3")}}, "b2")};
                       return program({rung("r", {branch("OR", {Series{no("I1")}, inner}, "b1"),
                                                  out("Q1")})});
                     },
                     {{.inputs = {{"I2", true}}, .outputs = {{"Q1", false}}},
                      {.inputs = {{"I3", true}}, .outputs = {{"Q1", true}}},
                      {.inputs = {{"I2", false}, {"I1", true}}, .outputs = {{"Q1", true}}}}},
        ScanScenario{"OpenContactBeforeABranchFreezesATimerInsideIt",
                     [] {
                       // After three powered scans, T1 inside the branch reads 300, and it stays
                       // at 300 in the scan where I1 opens. T2, which sits directly in series
                       // after the same contact, reads 0 in that scan.
                       return program(
                           {rung("inside", {no("I1"), branch("OR", {Series{timer("TON", "T1", 1000)}})}),
                            rung("after", {no("I1"), timer("TON", "T2", 1000)})});
                     },
                     {{.inputs = {{"I1", true}}, .times = 3, .timers = {}},
                      {.inputs = {{"I1", false}}, .timers = {{"T1", 300}, {"T2", 0}}}}},
        ScanScenario{"OffDelayTimerAfterAnOpenContactLetsTheRungConduct",
                     [] {
                       // I1 is never set, yet the off-delay timer passes power, so the rung result
                       // and Q1 are both true in the first scan.
                       return program({rung("r", {no("I1"), timer("TOF", "T1", 1000), out("Q1")})});
                     },
                     {{.outputs = {{"Q1", true}}, .rungs = {{"r", true}}}}},
        ScanScenario{"ConditionOnABooleanWithoutRawValueIsFalseForNOAndNC",
                     [] {
                       // The condition needs a number. I1 is a boolean with no raw value, so the
                       // contact returns false before any inversion, and NC reads false just as NO
                       // does.
                       return program({rung("no", {conditionContact("NO", "I1", ">", 0), out("Q1")}),
                                       rung("nc", {conditionContact("NC", "I1", ">", 0), out("Q2")})});
                     },
                     {{.inputs = {{"I1", true}}, .outputs = {{"Q1", false}, {"Q2", false}}}}},
        ScanScenario{"NormallyClosedConditionComparesTheRawValue",
                     [] {
                       // The boolean value of I1 is ignored in favor of its raw value. 7 > 5 is
                       // true and NC inverts it to false. 3 > 5 is false and NC inverts it to
                       // true.
                       return program({rung("r", {conditionContact("NC", "I1", ">", 5), out("Q1")})});
                     },
                     {{.rawInputs = {{"I1", true, 7}}, .outputs = {{"Q1", false}}},
                      {.rawInputs = {{"I1", true, 3}}, .outputs = {{"Q1", true}}}}},
        ScanScenario{"ConditionFallsBackToANumericValue",
                     [] {
                       // While M1 is unset there is nothing to read, so the contact is false. Once
                       // M1 holds the number 4.0, that number is compared, and 4 == 4 makes Q1
                       // true.
                       return program({rung("r", {conditionContact("NO", "M1", "==", 4), out("Q1")})});
                     },
                     {{.outputs = {{"Q1", false}}},
                      {.setMemory = {{"M1", 4.0}}, .outputs = {{"Q1", true}}}}},
        ScanScenario{"UnresolvableMathOperandFailsEveryPoweredScan",
                     [] {
                       // While I1 is unset, the math element is not reached, nothing is logged,
                       // and T1 stays 0. Once I1 is true, M1 cannot be resolved in each scan. The
                       // failure turns the power off for the timer and the coil, so T1 stays 0 and
                       // Q1 and the rung stay false.
                       return program({rung(
                           "r", {no("I1"), math("ADD", "M1", "M2", "M3"), timer("TON", "T1", 1000),
                                 out("Q1")})});
                     },
                     {{.times = 2, .outputs = {{"Q1", false}}, .timers = {{"T1", 0}}},
                      {.inputs = {{"I1", true}},
                       .times = 3,
                       .outputs = {{"Q1", false}},
                       .timers = {{"T1", 0}},
                       .rungs = {{"r", false}},
                       .log = {kUnresolvedM1}}}},
        ScanScenario{"OneShotOnAnInputPassesInExactlyOneScan",
                     [] { return program({rung("r", {oneShot("RISING", "I1"), out("Q1")})}); },
                     {{.inputs = {{"I1", false}}, .outputs = {{"Q1", false}}},
                      {.inputs = {{"I1", true}}, .outputs = {{"Q1", true}}},
                      {.times = 2, .outputs = {{"Q1", false}}}}},
        ScanScenario{"OneShotFallingAndItsPowerGuard",
                     [] {
                       // A falling one-shot passes only when I1 is now false and was true before.
                       // Q1 therefore turns true in the step where I1 drops and false again in the
                       // next step. Rung g never passes, because the unset I2 removes its power
                       // before the one-shot is reached.
                       return program({rung("r", {oneShot("FALLING", "I1"), out("Q1")}),
                                       rung("g", {no("I2"), oneShot("FALLING", "I1"), out("Q2")})});
                     },
                     {{.inputs = {{"I1", true}}, .outputs = {{"Q1", false}}},
                      {.inputs = {{"I1", false}}, .outputs = {{"Q1", true}, {"Q2", false}}},
                      {.outputs = {{"Q1", false}}}}},
        ScanScenario{"CoilWriteIsAnEdgeForLaterRungsInTwoScansAndEarlierRungsInOne",
                     [] {
                       // The one-shots compare Q1 now with Q1 at the start of the scan before. In
                       // the step where I1 turns on, the late rung sees the fresh write and
                       // passes, while the early rung runs before the write. In the next step the
                       // early rung sees true against a false previous value. The late rung still
                       // passes because its previous value comes from before the write. In the
                       // step after that, both rungs compare true with true and fail.
                       return program({rung("early", {oneShot("RISING", "Q1"), out("Q_EARLY")}),
                                       rung("coil", {no("I1"), out("Q1")}),
                                       rung("late", {oneShot("RISING", "Q1"), out("Q_LATE")})});
                     },
                     {{.times = 2, .outputs = {{"Q_EARLY", false}, {"Q_LATE", false}}},
                      {.inputs = {{"I1", true}}, .outputs = {{"Q_EARLY", false}, {"Q_LATE", true}}},
                      {.outputs = {{"Q_EARLY", true}, {"Q_LATE", true}}},
                      {.outputs = {{"Q_EARLY", false}, {"Q_LATE", false}}}}},
        ScanScenario{"NotANumberReadsFalseForContactsGatesAndOneShots",
                     [] {
                       // NaN reads as false everywhere: the NO contact is false, NC is true, the
                       // OR gate is false and the one-shot is false. Setting 1.0 flips all four,
                       // and the one-shot passes because the previous NaN counted as false.
                       return program({rung("no", {no("I1"), out("Q_NO")}),
                                       rung("nc", {nc("I1"), out("Q_NC")}),
                                       rung("gate", {gate("OR", {"I1"}), out("Q_OR")}),
                                       rung("shot", {oneShot("RISING", "I1"), out("Q_OS")})});
                     },
                     {{.inputs = {{"I1", std::numeric_limits<double>::quiet_NaN()}},
                       .times = 2,
                       .outputs = {{"Q_NO", false}, {"Q_NC", true}, {"Q_OR", false}, {"Q_OS", false}}},
                      {.inputs = {{"I1", 1.0}},
                       .outputs = {{"Q_NO", true}, {"Q_NC", false}, {"Q_OR", true}, {"Q_OS", true}}}}},
        ScanScenario{"AnAddressWithATrailingSpaceIsAnotherPoint",
                     [] {
                       // "I1 " and "I1" are separate points. Setting only "I1" drives Q2, and
                       // setting "I1 " true with "I1" false swaps which coil is true.
                       return program({rung("spaced", {no("I1 "), out("Q1")}),
                                       rung("plain", {no("I1"), out("Q2")})});
                     },
                     {{.inputs = {{"I1", true}}, .outputs = {{"Q1", false}, {"Q2", true}}},
                      {.inputs = {{"I1 ", true}, {"I1", false}},
                       .outputs = {{"Q1", true}, {"Q2", false}}}}},
        ScanScenario{"ElementsOfUnknownTypeAndNoOpsLeaveThePowerUnchanged",
                     [] {
                       // The unknown widget element and the no-op neither open nor close the rung,
                       // so Q1 follows I1 alone.
                       return program({rung("r", {no("I1"), element({{"type", "widget"}}), noop(),
                                                  out("Q1")})});
                     },
                     {{.outputs = {{"Q1", false}}},
                      {.inputs = {{"I1", true}}, .outputs = {{"Q1", true}}}}}),
    ScenarioName{});

// The truth table of contacts: the same input sequence through every contact type and edge.
// previousInputs during a scan holds the values from the start of the scan before it.
TEST(ContactEdges, CombineTheEdgeTestWithTheLevelResult) {
  // One scan per value, so the expected strings below have one letter per entry, in order.
  const std::vector<bool> sequence{false, true, true, false, false, true};
  // Each row pairs a contact type and an edge with the expected T/F letter for each scan of the
  // sequence.
  struct Row {
    const char* contactType;
    const char* edge;  // "" for no edge test
    const char* conducts;
  };
  // Traced: NO RISING is T at scans 2 and 6, where I1 goes from false to true. NO FALLING is never
  // T, because the NO level needs I1 true while the falling test needs it false. NC RISING fails
  // for the mirrored reason. NC FALLING and NC BOTH are T only at scan 4. The unknown edge
  // SIDEWAYS is expected to give the plain NO level, and the unknown type XX is expected to give
  // the NC pattern.
  const Row rows[] = {
      {"NO", "", "FTTFFT"},        {"NC", "", "TFFTTF"},     {"NO", "RISING", "FTFFFT"},
      {"NO", "FALLING", "FFFFFF"}, {"NO", "BOTH", "FTFFFT"}, {"NC", "RISING", "FFFFFF"},
      {"NC", "FALLING", "FFFTFF"}, {"NC", "BOTH", "FFFTFF"}, {"NO", "SIDEWAYS", "FTTFFT"},
      {"XX", "", "TFFTTF"},
  };
  // Each row gets a fresh harness, so the previous value starts from nothing and no edge history
  // leaks between rows.
  for (const Row& row : rows) {
    // Labels any failure with the contact type and edge of the row that produced it.
    SCOPED_TRACE(std::string(row.contactType) + " " + row.edge);
    EngineHarness harness;
    // An empty edge string selects the plain contact builder; otherwise the edge contact builder
    // is used.
    const auto element =
        *row.edge ? edgeContact(row.contactType, "I1", row.edge) : contact(row.contactType, "I1");
    harness.engine.loadProgram(program({rung("r", {element, out("Q1")})}));
    std::string conducted;
    for (const bool value : sequence) {
      harness.engine.setInput("I1", value);
      harness.engine.scan();
      // Q1 is read after every scan; its truth adds one letter to the string compared below.
      conducted += model::truthOf(harness.engine.getOutput("Q1")) ? 'T' : 'F';
    }
    EXPECT_EQ(conducted, row.conducts);
  }
}

// Runs the demo program for 20 scans and expects no output entry for any coil that sits inside a
// branch path of the second rung, and no log lines. traverseRung collects every coil of that rung.
TEST(DemoProgram, CoilsInsideBranchPathsOfTheSecondRungGetNoEntries) {
  EngineHarness harness;
  const model::LadderProgram demo = model::createDemoProgram();
  harness.engine.loadProgram(demo);
  for (int i = 0; i < 20; ++i) harness.engine.scan();
  const model::Rung second = (*demo.rungs())[1];
  std::vector<std::string> branchCoils;
  traverseRung(second, [&](const model::LadderElement& element) {
    if (element.kind() == model::ElementKind::Coil) branchCoils.emplace_back(*element.address());
  });
  // The last top-level element may be a coil of its own; only coils inside paths count here.
  const auto series = *second.series();
  // Dropping the last collected address relies on the trailing top-level coil being the last one
  // traverseRung visited.
  if (series.back().kind() == model::ElementKind::Coil) branchCoils.pop_back();
  // Stops the test if the demo's second rung has no coil inside a path, which would leave the
  // check below with nothing to verify.
  ASSERT_FALSE(branchCoils.empty());
  for (const auto& address : branchCoils) {
    EXPECT_FALSE(harness.engine.getState().output(address)) << address;
  }
  EXPECT_TRUE(harness.log.empty());
}

// Comparison is exact: 0.1 + 0.2 differs from 0.3 in binary doubles. An unlisted spelling such as
// "=>" is false. NaN fails every ordered operator and equality, yet compares unequal even to
// itself.
TEST(Compare, IsExactAndFalseForUnlistedOperatorsAndNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(ScanEngine::compare(0.1 + 0.2, "!=", 0.3));
  EXPECT_TRUE(ScanEngine::compare(2, ">=", 2));
  EXPECT_FALSE(ScanEngine::compare(2, "=>", 2));
  for (const char* op : {"==", ">", "<", ">=", "<="}) EXPECT_FALSE(ScanEngine::compare(nan, op, 1));
  EXPECT_TRUE(ScanEngine::compare(nan, "!=", nan));
}

}  // namespace
}  // namespace rungwerk::engine
