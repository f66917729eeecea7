/*
 * Checks the math, move, scale and compare instructions and the errors they raise. Most cases are
 * ScanScenario entries that set memory, inputs or raw inputs, scan, and compare stored memory,
 * outputs, rung results and exact log lines. The helpers mathError and invalidAccess build those
 * log lines. Plain tests then cover the error classes, the address read order, and the
 * instructions called directly, which throw instead of logging.
 */
#include <gtest/gtest.h>

#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/scan_scenario.h"

namespace rungwerk::engine {
namespace {

using namespace testing;  // NOLINT: the builders read as a small language

// The log line for a math fault, combining the element type, the operator tag and the detail.
std::string mathError(const std::string& type, const std::string& tag, const std::string& detail) {
  return "Error evaluating element " + type + ": MathOperationError: Math operation error (" + tag +
         "): " + detail;
}

// The log line for an address that no table holds.
std::string invalidAccess(const std::string& type, const std::string& address) {
  return "Error evaluating element " + type +
         ": InvalidMemoryAccessError: Invalid memory access at address: " + address;
}

// Builds the same program with the integerMode field set, which makes math truncate its results.
model::LadderProgram integerProgram(const std::vector<model::Rung>& rungs) {
  return program(rungs).withField("integerMode", true);
}

// Fixture with no state of its own; it only carries the ScanScenario parameter.
class DataInstructionScenario : public ::testing::TestWithParam<ScanScenario> {};

// Every scenario below runs through this body.
TEST_P(DataInstructionScenario, Scans) { runScenario(GetParam()); }

// ScenarioName{} names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    DataInstructions, DataInstructionScenario,
    ::testing::Values(
        ScanScenario{"UnpoweredInstructionsReadNothingAndFailNothing",
                     [] {
                       // I1 is never set, so no instruction is powered. X and Y are never read and
                       // nothing is logged, even though neither is held anywhere.
                       return program({rung("m", {no("I1"), math("ADD", "X", "Y", "Z1")}),
                                       rung("v", {no("I1"), move("X", "Z2")}),
                                       rung("s", {no("I1"), scale("X", "Z3", 0, 100, 0, 1000)}),
                                       rung("c", {no("I1"), compare("==", "X", "Y", "Z4")})});
                     },
                     {{.times = 2,
                       .rungs = {{"m", false}, {"v", false}, {"s", false}, {"c", false}}}}},
        ScanScenario{"CompareKeepsItsLastPoweredResultWhenUnpowered",
                     [] { return program({rung("r", {no("I1"), compare("==", "M1", "M2", "CMP")})}); },
                     {{.inputs = {{"I1", true}},
                       .setMemory = {{"M1", 1.0}, {"M2", 1.0}},
                       .memory = {{"CMP", true}},
                       .rungs = {{"r", true}}},
                      {.inputs = {{"I1", false}},
                       .setMemory = {{"M2", 2.0}},
                       .memory = {{"CMP", true}},
                       .rungs = {{"r", false}}},
                      {.inputs = {{"I1", true}}, .memory = {{"CMP", false}}, .rungs = {{"r", false}}}}},
        ScanScenario{"InputWinsReadsWhileResultsLandInMemory",
                     [] {
                       // A is 5 in the inputs and 0 in memory, so reads take 5. Each scan stores 5
                       // + 1 into memory, giving 6 after two scans rather than 7. The copy also
                       // reads the input and stores 5 into B.
                       return program({rung("add", {math("ADD", "A", "K", "A")}),
                                       rung("copy", {move("A", "B")})});
                     },
                     {{.inputs = {{"A", 5.0}},
                       .setMemory = {{"A", 0.0}, {"K", 1.0}},
                       .times = 2,
                       .memory = {{"A", 6.0}, {"B", 5.0}}}}},
        ScanScenario{"BooleanInputFailsTheNumberTestsEvenWithARawValue",
                     [] {
                       // The raw value 5 does not make I1 a number: math, scale and compare each
                       // fail their number test. Move has no such test, so it copies true into Z4
                       // and its rung conducts.
                       return program({rung("m", {math("ADD", "I1", "N", "Z1")}),
                                       rung("s", {scale("I1", "Z2", 0, 100, 0, 1000)}),
                                       rung("c", {compare(">", "N", "I1", "Z3")}),
                                       rung("v", {move("I1", "Z4")})});
                     },
                     {{.setMemory = {{"N", 1.0}},
                       .rawInputs = {{"I1", true, 5}},
                       .memory = {{"Z4", true}},
                       .rungs = {{"m", false}, {"s", false}, {"c", false}, {"v", true}},
                       .log = {mathError("math", "ADD", "Inputs must be numbers"),
                               mathError("scale", "SLC", "Input must be a number"),
                               mathError("compare", "CMP", "Both inputs must be numbers")}}}},
        ScanScenario{"MathSaturatesToTheSigned32BitRange",
                     [] {
                       // 2147483647 + 1 clamps down to 2147483647, -2147483648 - 1 clamps up to
                       // -2147483648, and the square of the maximum clamps to the maximum.
                       return program({rung("add", {math("ADD", "MAX", "ONE", "R1")}),
                                       rung("sub", {math("SUB", "MIN", "ONE", "R2")}),
                                       rung("mul", {math("MUL", "MAX", "MAX", "R3")})});
                     },
                     {{.setMemory = {{"MAX", 2147483647.0}, {"MIN", -2147483648.0}, {"ONE", 1.0}},
                       .memory = {{"R1", 2147483647.0}, {"R2", -2147483648.0}, {"R3", 2147483647.0}}}}},
        ScanScenario{"DivisionKeepsTheFraction",
                     [] { return program({rung("r", {math("DIV", "SEVEN", "TWO", "R")})}); },
                     {{.setMemory = {{"SEVEN", 7.0}, {"TWO", 2.0}}, .memory = {{"R", 3.5}}}}},
        ScanScenario{"IntegerModeTruncatesTowardZero",
                     [] {
                       // 7 / 2 = 3.5 truncates to 3 and -7 / 2 = -3.5 truncates to -3, toward zero
                       // rather than down.
                       return integerProgram({rung("a", {math("DIV", "SEVEN", "TWO", "R1")}),
                                              rung("b", {math("DIV", "MINUS_SEVEN", "TWO", "R2")})});
                     },
                     {{.setMemory = {{"SEVEN", 7.0}, {"MINUS_SEVEN", -7.0}, {"TWO", 2.0}},
                       .memory = {{"R1", 3.0}, {"R2", -3.0}}}}},
        ScanScenario{"DivisionByZeroOrNegativeZeroFailsAndWritesNothing",
                     [] {
                       // Both zero and negative zero fail as divisors and write nothing. The
                       // failure also removes the power before the coil, so Q1 stays false.
                       return program({rung("a", {math("DIV", "SEVEN", "ZERO", "R1"), out("Q1")}),
                                       rung("b", {math("DIV", "SEVEN", "MINUS_ZERO", "R2")})});
                     },
                     {{.setMemory = {{"SEVEN", 7.0}, {"ZERO", 0.0}, {"MINUS_ZERO", -0.0}},
                       .outputs = {{"Q1", false}},
                       .rungs = {{"a", false}, {"b", false}},
                       .log = {mathError("math", "DIV", "Division by zero"),
                               mathError("math", "DIV", "Division by zero")}}}},
        ScanScenario{"UnknownOperatorIsCheckedAfterResolutionAndTheNumberTest",
                     [] {
                       // The error depends on the order of checks. Two numbers reach "Unknown
                       // operator". The boolean FLAG fails the number test first. NOWHERE fails
                       // resolution before FLAG is read. An element with no operator is tagged
                       // "none".
                       return program({rung("numbers", {math("POW", "TWO", "TWO", "R1")}),
                                       rung("boolean", {math("POW", "TWO", "FLAG", "R2")}),
                                       rung("unresolved", {math("POW", "NOWHERE", "FLAG", "R3")}),
                                       rung("none", {element({{"type", "math"},
                                                              {"inputA", "TWO"},
                                                              {"inputB", "TWO"},
                                                              {"outputAddress", "R4"}})})});
                     },
                     {{.setMemory = {{"TWO", 2.0}, {"FLAG", true}},
                       .log = {mathError("math", "POW", "Unknown operator"),
                               mathError("math", "POW", "Inputs must be numbers"),
                               invalidAccess("math", "NOWHERE"),
                               mathError("math", "none", "Unknown operator")}}}},
        ScanScenario{"MathResultReplacesACoilBooleanInTheOutputTable",
                     [] {
                       // The coil rung creates Q5 as true, and the later math rung stores 1 + 1
                       // into that same output entry, so Q5 reads 2.0.
                       return program({rung("coil", {out("Q5")}),
                                       rung("math", {math("ADD", "ONE", "ONE", "Q5")})});
                     },
                     {{.setMemory = {{"ONE", 1.0}}, .outputs = {{"Q5", 2.0}}}}},
        ScanScenario{"ScaleMapsClampsAndDividesBeforeMultiplying",
                     [] {
                       // 50 maps to 500. 150 maps to 1500 and clamps to 1000. -10 maps to -100 and
                       // clamps to 0. For the order, flat and inverted rows, see the trace in
                       // runScale.
                       return program({rung("mid", {scale("X50", "S1", 0, 100, 0, 1000)}),
                                       rung("high", {scale("X150", "S2", 0, 100, 0, 1000)}),
                                       rung("low", {scale("XNEG", "S3", 0, 100, 0, 1000)}),
                                       rung("order", {scale("X7", "S4", 0, 100, 0, 10)}),
                                       rung("flat", {scale("X50", "S5", 20, 20, 3, 9)}),
                                       rung("inverted", {scale("X7", "S6", 0, 100, 100, 0)})});
                     },
                     {{.setMemory = {{"X50", 50.0}, {"X150", 150.0}, {"XNEG", -10.0}, {"X7", 7.0}},
                       .memory = {{"S1", 500.0},
                                  {"S2", 1000.0},
                                  {"S3", 0.0},
                                  {"S4", 0.7000000000000001},
                                  {"S5", 3.0},
                                  {"S6", 100.0}}}}},
        ScanScenario{"CompareWithAnUnlistedOperatorStoresFalse",
                     [] { return program({rung("r", {compare("=~", "ONE", "ONE", "CMP"), out("Q1")})}); },
                     {{.setMemory = {{"ONE", 1.0}}, .outputs = {{"Q1", false}}, .memory = {{"CMP", false}}}}},
        ScanScenario{"MoveToAnUnheldAddressCreatesAMemoryEntry",
                     [] { return program({rung("r", {move("N", "Q:0.2")})}); },
                     {{.setMemory = {{"N", 42.0}}, .noOutputs = {"Q:0.2"}, .memory = {{"Q:0.2", 42.0}}}}},
        ScanScenario{"FailingInstructionTurnsThePowerOffForTheRestOfItsSeries",
                     [] {
                       // The failed move turns off the power for the contact after it, so the
                       // first path fails. The OR then still tries the second path, which conducts
                       // and drives Q1. The move fault is logged once.
                       return program({rung("r", {branch("OR", {Series{move("NOWHERE", "Z"), no("ON")},
                                                                Series{no("ON")}}),
                                                  out("Q1")})});
                     },
                     {{.inputs = {{"ON", true}},
                       .outputs = {{"Q1", true}},
                       .log = {invalidAccess("move", "NOWHERE")}}}}),
    ScenarioName{});

// name() reports the most derived type, even when called through a LadderError reference. what()
// carries the formatted message.
TEST(LadderErrors, CarryTheirNamesAndMessages) {
  const InvalidMemoryAccessError invalid("I:0/9");
  EXPECT_EQ(invalid.name(), "InvalidMemoryAccessError");
  EXPECT_STREQ(invalid.what(), "Invalid memory access at address: I:0/9");
  const MathOperationError math("DIV", "Division by zero");
  EXPECT_EQ(math.name(), "MathOperationError");
  EXPECT_STREQ(math.what(), "Math operation error (DIV): Division by zero");
  const LadderError& base = math;
  EXPECT_EQ(base.name(), "MathOperationError");
  EXPECT_EQ(LadderError("text").name(), "LadderError");
}

// After one scan, A exists only as an output (true). A memory value of 3.0 then takes precedence,
// and an input of false takes precedence over both. The lookup is case-sensitive, so "a" is unheld
// and throws.
TEST(AddressResolution, ReadsInputsThenMemoryThenOutputsAndThrowsWhenNoneHolds) {
  EngineHarness harness;
  harness.engine.loadProgram(program({rung("r", {out("A")})}));
  harness.engine.scan();
  EXPECT_EQ(harness.engine.getValueFromAddress("A"), DataValue(true));
  harness.engine.setMemory("A", 3.0);
  EXPECT_EQ(harness.engine.getValueFromAddress("A"), DataValue(3.0));
  harness.engine.setInput("A", false, 9);
  EXPECT_EQ(harness.engine.getValueFromAddress("A"), DataValue(false));
  EXPECT_THROW(harness.engine.getValueFromAddress("a"), InvalidMemoryAccessError);
}

// Called outside a scan, the evaluators throw their errors and log nothing. An unpowered move
// returns false without resolving its source, so NOWHERE does not throw.
TEST(DataInstructionsAlone, ThrowTheirErrorsToTheCaller) {
  EngineHarness harness;
  harness.engine.setMemory("TWO", 2.0);
  harness.engine.setMemory("ZERO", 0.0);
  EXPECT_THROW(harness.engine.evaluateMath(math("DIV", "TWO", "ZERO", "R"), true),
               MathOperationError);
  EXPECT_THROW(harness.engine.evaluateMove(move("NOWHERE", "R"), true), InvalidMemoryAccessError);
  EXPECT_FALSE(harness.engine.evaluateMove(move("NOWHERE", "R"), false));
  EXPECT_TRUE(harness.engine.evaluateMath(math("ADD", "TWO", "TWO", "R"), true));
  EXPECT_EQ(harness.engine.getMemory("R"), DataValue(4.0));
  EXPECT_TRUE(harness.log.empty());
}

}  // namespace
}  // namespace rungwerk::engine
