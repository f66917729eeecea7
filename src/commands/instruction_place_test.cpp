/*
 * Tests updateElement and deleteElement on a fixed program with branches nested two deep. They
 * check by record identity that only the path holding the shown instruction is rebuilt, and that
 * every stale or mismatched place changes nothing.
 */
#include "commands/instruction_place.h"

#include <gtest/gtest.h>

#include "commands/delete_element.h"
#include "commands/update_element.h"
#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;
using Names = std::vector<std::string>;

// Rung 0: [a, or-1 {path 0: [p, P]; path 1: [q, and-1 {path 0: [deep]}]}, A]; rung 1: [b, B].
struct NestedProgram {
  // Each element is kept as a field so the tests can name the shown record and compare identities
  // after the command.
  model::LadderElement a = no("a");
  model::LadderElement p = no("p");
  model::LadderElement P = out("P");
  model::LadderElement q = no("q");
  model::LadderElement deep = no("deep");
  // and1 sits in the second path of or1, which puts deep two branches down.
  model::LadderElement and1 = branch("OR", {{deep}}, "and-1");
  model::LadderElement or1 = branch("OR", {{p, P}, {q, and1}}, "or-1");
  model::LadderElement A = out("A");
  model::LadderProgram value = program({rung("r0", {a, or1, A}), rung("r1", {no("b"), out("B")})});
};

std::vector<model::Series> pathsOf(const model::LadderElement& element) { return *element.paths(); }

TEST(UpdateElement, ReplacesATopLevelElementWithTheReceivedRecord) {
  const NestedProgram before;
  const model::LadderElement changed = before.A.withField("address", "Q:9");
  // Place {0, 2, A}: rung 0, top-level index 2, shown record A.
  const auto after = updateElement(before.value, {0, 2, before.A}, changed);
  ASSERT_TRUE(after);
  EXPECT_TRUE(seriesAt(*after, 0)[2].sameAs(changed));
  EXPECT_TRUE(seriesAt(*after, 0)[0].sameAs(before.a));
  EXPECT_TRUE(seriesAt(*after, 0)[1].sameAs(before.or1));
  // Rung 1 took no part, so the program keeps its record.
  EXPECT_TRUE(rungAt(*after, 1).sameAs(rungAt(before.value, 1)));
}

TEST(UpdateElement, ANestedInstructionChangesOnlyItsPath) {
  const NestedProgram before;
  const model::LadderElement changed = before.P.withField("address", "Q:7");
  // The canvas reports a nested instruction with the index of its top-level branch.
  const auto after = updateElement(before.value, {0, 1, before.P}, changed);
  ASSERT_TRUE(after);
  const model::LadderElement branchAfter = seriesAt(*after, 0)[1];
  EXPECT_EQ(branchAfter.id(), "or-1");
  EXPECT_EQ(branchAfter.logic(), "OR");
  const auto paths = pathsOf(branchAfter);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(names(paths[0]), (Names{"p", "Q:7"}));
  EXPECT_TRUE(paths[0][0].sameAs(before.p));
  EXPECT_TRUE(paths[0][1].sameAs(changed));
  // The other path is the very same list.
  EXPECT_EQ(paths[1].sharedItems(), pathsOf(before.or1)[1].sharedItems());
  EXPECT_TRUE(seriesAt(*after, 0)[0].sameAs(before.a));
  EXPECT_TRUE(seriesAt(*after, 0)[2].sameAs(before.A));
}

TEST(UpdateElement, ReachesAnInstructionInABranchInsideAPath) {
  const NestedProgram before;
  const model::LadderElement changed = before.deep.withField("contactType", "NC");
  const auto after = updateElement(before.value, {0, 1, before.deep}, changed);
  ASSERT_TRUE(after);
  const auto outer = pathsOf(seriesAt(*after, 0)[1]);
  EXPECT_TRUE(outer[0] == pathsOf(before.or1)[0]);
  EXPECT_TRUE(outer[1][0].sameAs(before.q));
  // The inner branch is reached through outer path 1, element 1, and then its only path's first
  // element.
  EXPECT_TRUE(pathsOf(outer[1][1])[0][0].sameAs(changed));
}

TEST(UpdateElement, ChangesNothingWhenThePlaceDoesNotHoldTheShownInstruction) {
  const NestedProgram before;
  const model::LadderElement changed = before.A.withField("address", "Q:9");
  EXPECT_FALSE(updateElement(std::nullopt, {0, 2, before.A}, changed));
  EXPECT_FALSE(updateElement(before.value, {0, 0, before.A}, changed)) << "another instruction";
  EXPECT_FALSE(updateElement(before.value, {0, 3, before.A}, changed)) << "beyond the series";
  EXPECT_FALSE(updateElement(before.value, {2, 0, before.A}, changed)) << "no such rung";
  // A fresh out("A") matches A's content but is another record, so the identity check rejects it.
  EXPECT_FALSE(updateElement(before.value, {1, 1, out("A")}, changed)) << "equal, not same";
  // P is inside or-1, but the place points at element 0, a contact with no paths, so the search
  // never reaches it.
  EXPECT_FALSE(updateElement(before.value, {0, 0, before.P}, changed)) << "nested elsewhere";
}

TEST(DeleteElement, RemovesATopLevelElement) {
  const NestedProgram before;
  const auto after = deleteElement(before.value, {0, 0, before.a});
  ASSERT_TRUE(after);
  EXPECT_EQ(names(seriesAt(*after, 0)), (Names{"or-1", "A"}));
  EXPECT_TRUE(rungAt(*after, 1).sameAs(rungAt(before.value, 1)));
}

TEST(DeleteElement, RemovesANestedInstructionAndKeepsItsPathAndBranch) {
  const NestedProgram before;
  // Deleting p and then P empties path 0; the second call works on the program returned by the
  // first and still finds P by identity, since its record was shared.
  const auto once = deleteElement(before.value, {0, 1, before.p});
  ASSERT_TRUE(once);
  const auto twice = deleteElement(*once, {0, 1, before.P});
  ASSERT_TRUE(twice);
  const auto paths = pathsOf(seriesAt(*twice, 0)[1]);
  ASSERT_EQ(paths.size(), 2u) << "an emptied path stays";
  EXPECT_TRUE(paths[0].empty());
  // Path 1 was not touched, so its items are still shared with the original branch.
  EXPECT_EQ(paths[1].sharedItems(), pathsOf(before.or1)[1].sharedItems());
  EXPECT_EQ(names(seriesAt(*twice, 0)), (Names{"a", "or-1", "A"}));
}

TEST(DeleteElement, AStalePlaceReloadsTheProgramUnchanged) {
  const NestedProgram before;
  EXPECT_FALSE(deleteElement(std::nullopt, {0, 0, before.a}));
  // Stale places return the same program record rather than nothing, unlike updateElement.
  const auto beyond = deleteElement(before.value, {0, 7, before.a});
  ASSERT_TRUE(beyond);
  EXPECT_TRUE(beyond->sameAs(before.value));
  // Rung 1 index 0 holds b; the delete must not remove it in place of a.
  const auto other = deleteElement(before.value, {1, 0, before.a});
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->sameAs(before.value)) << "never removes a neighbour";
}

}  // namespace
}  // namespace rungwerk::commands
