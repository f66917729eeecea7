/*
 * Tests moveElement over three small rungs with a table of moves. Each case checks the resulting
 * names of rungs 0 and 1, that rung 2 and the moved element keep their records, and that bad
 * indexes give nothing.
 */
#include "commands/move_element.h"

#include <gtest/gtest.h>

#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;
using Names = std::vector<std::string>;

// Rung 0: [a, b, c]; rung 1: [x, y, z]; rung 2: [k].
model::LadderProgram threeRungs() {
  // Rung 2 never takes part in a table case, so it must come back as the same record.
  return program({rung("r0", {no("a"), no("b"), no("c")}), rung("r1", {no("x"), no("y"), no("z")}),
                  rung("r2", {no("k")})});
}

struct MoveCase {
  const char* what;
  std::size_t sourceRung, sourceIndex, targetRung, targetPosition;
  Names rung0, rung1;
};

class MoveElementCases : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveElementCases, MovesOneElementAndSharesEverythingElse) {
  const MoveCase& c = GetParam();
  const model::LadderProgram before = threeRungs();
  const auto after =
      moveElement(before, c.sourceRung, c.sourceIndex, c.targetRung, c.targetPosition);
  ASSERT_TRUE(after);
  EXPECT_EQ(names(seriesAt(*after, 0)), c.rung0);
  EXPECT_EQ(names(seriesAt(*after, 1)), c.rung1);
  // The rung that took no part is the same record; the moved element too.
  EXPECT_TRUE(rungAt(*after, 2).sameAs(rungAt(before, 2)));
  // The moved element is found by identity in the target series, which shows that the move reuses
  // its record.
  const model::LadderElement moved = seriesAt(before, c.sourceRung)[c.sourceIndex];
  bool found = false;
  for (const model::LadderElement& element : seriesAt(*after, c.targetRung)) {
    found = found || element.sameAs(moved);
  }
  EXPECT_TRUE(found);
  // For a move within rung 0 or 1, 1 - sourceRung names the other of the two, which must be
  // untouched.
  if (c.sourceRung == c.targetRung) {
    EXPECT_TRUE(rungAt(*after, 1 - c.sourceRung).sameAs(rungAt(before, 1 - c.sourceRung)));
  }
}

// "into the middle of another rung" takes z from index 2 of rung 1 and inserts it at position 1 of
// rung 0, giving [a, z, b, c] and leaving [x, y].
INSTANTIATE_TEST_SUITE_P(
    MoveElement, MoveElementCases,
    ::testing::Values(
        // The position counts in the series after the removal, uncorrected.
        MoveCase{"first to position 2", 0, 0, 0, 2, {"b", "c", "a"}, {"x", "y", "z"}},
        MoveCase{"last to position 0", 0, 2, 0, 0, {"c", "a", "b"}, {"x", "y", "z"}},
        MoveCase{"same place", 0, 1, 0, 1, {"a", "b", "c"}, {"x", "y", "z"}},
        MoveCase{
            "beyond the end of another rung appends", 0, 0, 1, 5, {"b", "c"}, {"x", "y", "z", "a"}},
        MoveCase{"into the middle of another rung", 1, 2, 0, 1, {"a", "z", "b", "c"}, {"x", "y"}},
        MoveCase{"beyond the end of the same rung appends",
                 0,
                 0,
                 0,
                 9,
                 {"b", "c", "a"},
                 {"x", "y", "z"}}),
    [](const auto& testCase) { return testName(testCase.param.what); });

TEST(MoveElement, DoesNothingForPlacesThatHoldNothing) {
  const model::LadderProgram before = threeRungs();
  EXPECT_FALSE(moveElement(std::nullopt, 0, 0, 0, 0));
  EXPECT_FALSE(moveElement(before, 3, 0, 0, 0)) << "no source rung";
  EXPECT_FALSE(moveElement(before, 0, 0, 3, 0)) << "no target rung";
  // Rung 0 has three elements, so index 3 names none.
  EXPECT_FALSE(moveElement(before, 0, 3, 1, 0)) << "no source element";
  // Rung 2 holds only k, so index 1 is past its end even though the target is valid.
  EXPECT_FALSE(moveElement(before, 2, 1, 2, 0)) << "no source element in a short rung";
}

TEST(MoveElement, AMovedBranchKeepsItsPaths) {
  const model::LadderElement inner = no("p");
  const model::LadderElement or1 = branch("OR", {{inner}, {}}, "or-1");
  const model::LadderProgram before = program({rung("r0", {or1, out("A")}), rung("r1", {})});
  // A branch moves as one element, and its paths travel with its record into the empty rung 1.
  const auto after = moveElement(before, 0, 0, 1, 0);
  ASSERT_TRUE(after);
  EXPECT_EQ(names(seriesAt(*after, 0)), Names{"A"});
  EXPECT_TRUE(seriesAt(*after, 1)[0].sameAs(or1));
}

}  // namespace
}  // namespace rungwerk::commands
