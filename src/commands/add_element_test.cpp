/*
 * Tests that Add Element appends the tool's element and then moves the first top-level coil to the
 * end, keeping every existing element and every untouched rung as the same shared record. It also
 * tests that Add Rung appends an empty rung whose id comes from the clock reading. The test
 * builders make programs named "Test" with a cycle time of 100, and the sharing test checks that
 * these members survive the edit.
 */
#include "commands/add_element.h"

#include <gtest/gtest.h>

#include "commands/add_rung.h"
#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;
using Names = std::vector<std::string>;

// A fixed clock reading, so a new rung's id is exactly "rung-1765432100000".
constexpr std::int64_t kNow = 1765432100000;

// One row of the coil-last table: a name for the test, the rung's series before the edit, the tool
// clicked, and the expected element names afterwards.
struct CoilLastCase {
  const char* what;
  model::Series series;
  const char* tool;
  Names expected;
};

class CoilLastRule : public ::testing::TestWithParam<CoilLastCase> {};

// Example from the table: series A (coil), a, B (coil) plus a contact becomes A, a, B, I:0.0, and
// then the first top-level coil, A, moves to the end, giving a, B, I:0.0, A.
TEST_P(CoilLastRule, AppendsThenMovesTheFirstTopLevelCoilToTheEnd) {
  const CoilLastCase& c = GetParam();
  const model::LadderProgram before = program({rung("r", c.series)});
  const auto after = addElement(before, c.tool, 0, kNow);
  ASSERT_TRUE(after);
  EXPECT_EQ(names(seriesAt(*after, 0)), c.expected);
  // Every element that was there before is the same record afterwards.
  for (const model::LadderElement& old : c.series) {
    bool kept = false;
    // Identity, not equality: each old element must be found by `sameAs` somewhere in the new
    // series, wherever the coil move has put it.
    for (const model::LadderElement& now : seriesAt(*after, 0)) kept = kept || now.sameAs(old);
    EXPECT_TRUE(kept) << *old.address();
  }
}

// Factory defaults: a new contact reads "I:0.0", a new coil "Q:0.0".
INSTANTIATE_TEST_SUITE_P(
    AddElement, CoilLastRule,
    ::testing::Values(
        CoilLastCase{
            "contact before a coil", {no("a"), out("A")}, "contact-no", {"a", "I:0.0", "A"}},
        CoilLastCase{"new coil, old coil moves last",
                     {no("a"), out("A")},
                     "coil-output",
                     {"a", "Q:0.0", "A"}},
        CoilLastCase{"only the first coil moves",
                     {out("A"), no("a"), out("B")},
                     "contact-no",
                     {"a", "B", "I:0.0", "A"}},
        CoilLastCase{"coil into an empty rung", {}, "coil-output", {"Q:0.0"}},
        CoilLastCase{"contact before a lone coil", {out("A")}, "contact-no", {"I:0.0", "A"}},
        CoilLastCase{"coil inside a path never moves",
                     {no("a"), branch("OR", {{no("p"), out("P")}}, "b")},
                     "contact-no",
                     {"a", "b", "I:0.0"}},
        CoilLastCase{
            "a timer goes before the coil", {no("a"), out("A")}, "timer-ton", {"a", "?", "A"}}),
    [](const auto& testCase) { return testName(testCase.param.what); });

TEST(AddElement, SharesEveryOtherRungAndTheProgramMembers) {
  const model::LadderProgram before =
      program({rung("r0", {no("a")}), rung("r1", {out("A")}), rung("r2", {})});
  const auto after = addElement(before, "contact-nc", 2, kNow);
  ASSERT_TRUE(after);
  EXPECT_TRUE(rungAt(*after, 0).sameAs(rungAt(before, 0)));
  EXPECT_TRUE(rungAt(*after, 1).sameAs(rungAt(before, 1)));
  // Only the edited rung is a new record; the rungs beside it are shared.
  EXPECT_FALSE(rungAt(*after, 2).sameAs(rungAt(before, 2)));
  EXPECT_EQ(names(seriesAt(*after, 2)), Names{"I:0.0"});
  EXPECT_EQ(after->name(), "Test");
  EXPECT_EQ(after->cycleTime(), 100);
  // The old program is untouched.
  EXPECT_TRUE(seriesAt(before, 2).empty());
}

TEST(AddElement, DoesNothingWithoutAProgramOrForAnUnknownTool) {
  EXPECT_FALSE(addElement(std::nullopt, "contact-no", 0, kNow));
  const model::LadderProgram before = program({rung("r", {})});
  EXPECT_FALSE(addElement(before, "not-a-tool", 0, kNow));
  // An empty tool id is an unknown tool too, so nothing is reloaded.
  EXPECT_FALSE(addElement(before, "", 0, kNow));
}

TEST(AddElement, ARungIndexThatNamesNoRungReloadsTheProgramUnchanged) {
  const model::LadderProgram before = program({rung("r", {no("a")})});
  const auto after = addElement(before, "contact-no", 3, kNow);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->sameAs(before));
  // A program with no rungs has no index to name, so it comes back as it was, still empty.
  const auto empty = addElement(program({}), "contact-no", 0, kNow);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->rungs()->empty());
}

TEST(AddRung, AppendsAnEmptyRungSharingTheOthers) {
  const model::LadderProgram before = program({rung("r0", {no("a")})});
  const model::LadderProgram after = addRung(before, kNow);
  ASSERT_EQ(after.rungs()->size(), 2u);
  EXPECT_TRUE(rungAt(after, 0).sameAs(rungAt(before, 0)));
  EXPECT_EQ(rungAt(after, 1).id(), "rung-1765432100000");
  EXPECT_TRUE(seriesAt(after, 1).empty());
  EXPECT_EQ(before.rungs()->size(), 1u);
}

TEST(AddRung, TwoInTheSameMillisecondShareAnIdAndBothStay) {
  const model::LadderProgram twice = addRung(addRung(program({}), kNow), kNow);
  ASSERT_EQ(twice.rungs()->size(), 2u);
  // The id comes only from the clock, so two rungs added in one millisecond get the same id, and
  // both must still be kept instead of one replacing the other.
  EXPECT_EQ(rungAt(twice, 0).id(), rungAt(twice, 1).id());
}

TEST(AddRung, WithoutAProgramMakesTheUntitledProgramForTheSameClockReading) {
  const model::LadderProgram made = addRung(std::nullopt, kNow);
  EXPECT_EQ(made.name(), "Untitled Program");
  EXPECT_EQ(made.cycleTime(), 100);
  ASSERT_EQ(made.rungs()->size(), 1u);
  EXPECT_EQ(rungAt(made, 0).id(), "rung-1765432100000");
  std::vector<std::string> order;
  for (const model::Member& member : made.fields().members()) order.push_back(member.name);
  // The made program's members must come in exactly this order, not merely be present.
  EXPECT_EQ(order, (Names{"name", "rungs", "cycleTime"}));
}

}  // namespace
}  // namespace rungwerk::commands
