// Programs that a stored or hand-built document may carry but the editor never makes: missing
// required fields and fields of the wrong type. None may crash or hang the engine; what cannot
// be evaluated is logged and passed over, the rest runs.
#include <gtest/gtest.h>

#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/scan_scenario.h"

namespace rungwerk::engine {
namespace {

using namespace testing;  // NOLINT: the builders read as a small language

// Expected text of one element-level log entry: the prefix the engine writes for an element that
// fails to evaluate, then the error's name and its message about the named field.
std::string malformedElement(const std::string& type, const std::string& field) {
  return "Error evaluating element " + type + ": MalformedRecordError: The \"" + field +
         "\" field is missing or has the wrong type";
}

// Builds a rung from raw fields, bypassing the rung builder, so a scenario can leave a field out
// or give it the wrong type.
model::Rung rawRung(std::vector<Member> fields) { return model::Rung(Object(std::move(fields))); }

class MalformedProgramScenario : public ::testing::TestWithParam<ScanScenario> {};

TEST_P(MalformedProgramScenario, Scans) { runScenario(GetParam()); }

// The last two scenarios check fallbacks. A cycleTime that is not a number steps timers by 100 ms,
// so T1 reads 100 after one scan. An element without a type is passed over, so the coil behind it
// still turns Q1 on.
INSTANTIATE_TEST_SUITE_P(
    Malformed, MalformedProgramScenario,
    ::testing::Values(
        ScanScenario{"RungWithoutSeriesIsLoggedEveryScanAndTheOthersRun",
                     [] {
                       // Neither a missing series nor one that is a string can be walked, so both
                       // rungs are logged on every scan. The scan skips setRungState for a
                       // faulting rung, so they never appear in the rung results, while the
                       // disabled rung shows as false.
                       return program({rawRung({{"id", "broken"}, {"enabled", true}}),
                                       rawRung({{"id", "off"}, {"enabled", false}}),
                                       rawRung({{"id", "list"}, {"enabled", true}, {"series", "abc"}}),
                                       rung("fine", {out("Q1")})});
                     },
                     {{.times = 2,
                       .outputs = {{"Q1", true}},
                       .rungs = {{"off", false}, {"fine", true}},
                       .log = {"Error in scan cycle for rung broken: MalformedRecordError: The "
                               "\"series\" field is missing or has the wrong type",
                               "Error in scan cycle for rung list: MalformedRecordError: The "
                               "\"series\" field is missing or has the wrong type"}}}},
        ScanScenario{"BranchWithoutPathsFailsOnlyWhenThePowerReachesIt",
                     [] {
                       // Rung r's branch has no paths, and rung s's holds a number where a path
                       // belongs. With I1 off, the power never reaches branch b, so only c is
                       // logged. Once I1 is on, b fails too and cuts the power, so Q1 stays off
                       // and C1 is not counted.
                       return program({rung("r", {no("I1"),
                                                  element({{"type", "branch"}, {"id", "b"}, {"logic", "OR"}}),
                                                  counter("CTU", "C1", 5, "R1"), out("Q1")}),
                                       rung("s", {element({{"type", "branch"},
                                                           {"id", "c"},
                                                           {"logic", "AND"},
                                                           {"paths", Value(model::Array(1, Value(1.0)))}}),
                                                  out("Q2")})});
                     },
                     {{.outputs = {{"Q1", false}, {"Q2", false}},
                       .counters = {{"C1", 0}},
                       .log = {malformedElement("branch", "paths")}},
                      {.inputs = {{"I1", true}, {"R1", true}},
                       .outputs = {{"Q1", false}},
                       .counters = {{"C1", 0}},
                       .log = {malformedElement("branch", "paths"), malformedElement("branch", "paths")}}}},
        ScanScenario{"MissingRequiredFieldsFailWhenEvaluated",
                     [] {
                       // Each element lacks or mistypes one required field. With I1 off, only the
                       // timer and the counter are logged, because they run with the power off;
                       // the gate, contact and scale sit behind the open contact. With I1 on, all
                       // five fail. A rung whose element failed still records a result, false
                       // here.
                       return program(
                           {rung("gate", {no("I1"), element({{"type", "gate"}, {"gateType", "AND"},
                                                             {"inputs", "I2"}}), out("Q1")}),
                            rung("timer", {element({{"type", "timer"}, {"timerType", "TON"}, {"instanceId", "T1"}}),
                                           out("Q2")}),
                            rung("counter", {element({{"type", "counter"}, {"counterType", "CTU"}, {"preset", 3}})}),
                            rung("contact", {no("I1"), element({{"type", "contact"}, {"contactType", "NO"}})}),
                            rung("scale", {no("I1"), scale("M", "S", 0, 1, 0, 1).withField("outMax", "big")})});
                     },
                     {{.outputs = {{"Q1", false}, {"Q2", false}},
                       .rungs = {{"gate", false}, {"timer", false}, {"counter", false}},
                       .log = {malformedElement("timer", "preset"),
                               malformedElement("counter", "instanceId")}},
                      {.inputs = {{"I1", true}},
                       .outputs = {{"Q1", false}},
                       .log = {malformedElement("gate", "inputs"), malformedElement("timer", "preset"),
                               malformedElement("counter", "instanceId"),
                               malformedElement("contact", "address"),
                               malformedElement("scale", "outMax")}}}},
        ScanScenario{"OptionalFieldsOfTheWrongTypeCountAsAbsent",
                     [] {
                       // Each optional field holds the wrong type and is ignored. Q1 stays on in
                       // the second step with I1 left on, so the contact is not treated as an
                       // edge. The coil still drives Q3 on, and the counter counts to 1 and then 2
                       // with no reset.
                       return program(
                           {rung("edge", {no("I1").withField("edgeType", 3), out("Q1")}),
                            rung("condition", {no("I1").withField("condition", "x"), out("Q2")}),
                            rung("value", {out("Q3").withField("value", "on")}),
                            rung("reset", {no("I1"), counter("CTU", "C1", 9).withField("resetAddress", 5)})});
                     },
                     {{.inputs = {{"I1", true}},
                       .outputs = {{"Q1", true}, {"Q2", true}, {"Q3", true}},
                       .counters = {{"C1", 1}}},
                      {.outputs = {{"Q1", true}}, .counters = {{"C1", 2}}}}},
        ScanScenario{"EnabledOfTheWrongTypeCountsAsDisabled",
                     [] {
                       // A string is not a boolean, so the rung takes the disabled path: it never
                       // writes Q1 and is recorded as false.
                       return program({rawRung({{"id", "r"},
                                                {"enabled", "yes"},
                                                {"series", Series{out("Q1")}.toValue()}})});
                     },
                     {{.noOutputs = {"Q1"}, .rungs = {{"r", false}}}}},
        ScanScenario{"RungWithoutIdStillRuns",
                     [] {
                       // The rung has no id, yet its result is still recorded and reported under
                       // the empty string.
                       return program({rawRung({{"enabled", true}, {"series", Series{out("Q1")}.toValue()}})});
                     },
                     {{.outputs = {{"Q1", true}}, .rungs = {{"", true}}}}},
        ScanScenario{"CycleTimeOfTheWrongTypeStepsByAHundred",
                     [] { return program({rung("r", {timer("TON", "T1", 1000)})}).withField("cycleTime", "fast"); },
                     {{.timers = {{"T1", 100}}}}},
        ScanScenario{"ElementWithoutTypeIsPassedOver",
                     [] { return program({rung("r", {element({{"address", "I1"}}), out("Q1")})}); },
                     {{.outputs = {{"Q1", true}}}}}),
    ScenarioName{});

// A rungs field that is not a list leaves nothing to scan, but each scan still counts a cycle and
// nothing is logged.
TEST(MalformedProgram, RungsThatAreNotAListGiveAProgramWithoutRungs) {
  EngineHarness harness;
  harness.engine.loadProgram(model::LadderProgram(Object{{"name", "x"}, {"rungs", 5}}));
  harness.engine.scan();
  harness.engine.scan();
  EXPECT_EQ(harness.engine.getState().cycle(), 2);
  EXPECT_TRUE(harness.log.empty());
}

// Outside a scan, the same malformed records throw MalformedRecordError instead of being logged.
TEST(MalformedProgram, SingleInstructionsThrowWhatTheScanWouldLog) {
  EngineHarness harness;
  EXPECT_THROW(harness.engine.evaluateBranch(element({{"type", "branch"}, {"id", "b"}}), false),
               MalformedRecordError);
  EXPECT_THROW(harness.engine.evaluateRung(rawRung({{"id", "r"}}), false), MalformedRecordError);
  EXPECT_THROW(harness.engine.activateCoil(element({{"type", "coil"}}), true, false),
               MalformedRecordError);
  // An element whose type is not a contact type gives false rather than throwing.
  EXPECT_FALSE(harness.engine.evaluateContact(element({{"type", "widget"}})));
}

}  // namespace
}  // namespace rungwerk::engine
