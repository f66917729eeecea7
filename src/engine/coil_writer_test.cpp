/*
 * Checks inputRefusal on a table of cases and, for each case, also runs one scan of the same
 * program, so the refusal rule and the scan's output table must agree; each case's description
 * becomes its test name.
 */
#include "engine/coil_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/cpp/engine_harness.h"
#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::engine {
namespace {

using namespace testing;

struct WriterCase {
  const char* what;
  model::LadderProgram program;
  const char* address;
  std::string refusal;  // "" when the address may be set as an input
};

class CoilWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P(CoilWriter, RefusesExactlyTheAddressesAScanWritesAsOutputs) {
  const WriterCase& c = GetParam();
  EXPECT_EQ(inputRefusal(c.program, c.address), c.refusal);
  // The rule is the scan's own: after one scan the output table holds the address exactly when
  // the rule names a coil for it.
  EngineHarness harness;
  // One scan is enough because a final coil in an enabled rung writes its address in every scan,
  // whether the rung's power is on or off.
  harness.engine.loadProgram(c.program);
  harness.engine.scan();
  EXPECT_EQ(harness.engine.getState().output(c.address).has_value(), !c.refusal.empty());
}

// Rung 1 ends in a coil on Q:0/0 that its own branch reads back as a seal-in; rung 2 reads Q:0/0
// and ends in an OTL coil on Q:0/1.
const model::LadderProgram sealIn =
    program({rung("r1", {branch("OR", {{no("I:0/0")}, {no("Q:0/0")}}), nc("I:0/1"), out("Q:0/0")}),
             rung("r2", {no("Q:0/0"), coil("OTL", "Q:0/1")})});

// Besides both coils of sealIn, the cases cover a plain input, a lower-case spelling, a coil that
// is not last, a coil in a branch path, a disabled rung and two rungs writing one address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, CoilWriter,
    ::testing::Values(
        WriterCase{"a seal in contact beside its coil", sealIn, "Q:0/0",
                   "Q:0/0 is written by the coil on rung 1"},
        WriterCase{"a latch on the second rung", sealIn, "Q:0/1",
                   "Q:0/1 is written by the coil on rung 2"},
        WriterCase{"a plain input", sealIn, "I:0/0", ""},
        WriterCase{"addresses are compared as they are", sealIn, "q:0/0", ""},
        WriterCase{"a coil that is not the last of its rung writes nothing",
                   program({rung("r1", {out("Q:0/2"), no("I:0/0")})}), "Q:0/2", ""},
        WriterCase{"a coil in a branch path writes nothing",
                   program({rung("r1", {branch("OR", {{out("Q:0/2")}, {no("I:0/0")}})})}), "Q:0/2",
                   ""},
        WriterCase{"a disabled rung writes nothing",
                   program({rung("r1", {no("I:0/0"), out("Q:0/2")}, false)}), "Q:0/2", ""},
        WriterCase{"the first rung that writes it is named",
                   program({rung("r1", {no("I:0/0")}), rung("r2", {out("Q:0/2")}),
                            rung("r3", {out("Q:0/2")})}),
                   "Q:0/2", "Q:0/2 is written by the coil on rung 2"}),
    [](const auto& testCase) { return testName(testCase.param.what); });

}  // namespace
}  // namespace rungwerk::engine
