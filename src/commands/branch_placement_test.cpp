/*
 * Checks the three branch placement steps in a table against one two-rung fixture. Each case finds
 * an instruction by address with placeOf, applies the chosen step, and compares rung 0 drawn as
 * text; it also expects rung 1 to be the same record and the moved instruction to keep its record.
 * A separate test gives places that are stale, out of range or look-alike and expects each step to
 * refuse them.
 */
#include "commands/branch_placement.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;

// Rung 0: a, branch B with paths [x y] and [z], c, branch E with one empty path, d.
// Rung 1: k, left alone by every edit.
model::LadderProgram fixture() {
  return program(
      {rung("r0", {no("a"), branch("OR", {Series{no("x"), no("y")}, Series{no("z")}}, "B"), no("c"),
                   branch("OR", {Series{}}, "E"), no("d")}),
       rung("r1", {no("k")})});
}

// The rung as text: "a B(x y|z) c E() d".
std::string drawn(const model::Series& series) {
  std::string text;
  for (const model::LadderElement& element : series) {
    if (!text.empty()) text += ' ';
    if (element.kind() != model::ElementKind::Branch) {
      // A non-branch element is drawn by its address, or "?" when it has none.
      text += element.address().value_or("?");
      continue;
    }
    // A branch is drawn as its id with its paths in parentheses, separated by bars, and each path
    // is drawn recursively; an empty path draws as nothing, so one empty path gives E().
    text += std::string(element.id().value_or("?")) + "(";
    bool firstPath = true;
    for (const model::Series& path : element.paths().value_or(std::vector<model::Series>{})) {
      if (!firstPath) text += '|';
      firstPath = false;
      text += drawn(path);
    }
    text += ')';
  }
  return text;
}

// The instruction named `address`, top-level or directly in a path of a top-level branch.
InstructionPlace placeOf(const model::LadderProgram& program, const std::string& address) {
  // Only rung 0 is searched, and only one level deep, which matches the places that the steps
  // accept.
  const model::Series series = seriesAt(program, 0);
  for (std::size_t index = 0; index < series.size(); ++index) {
    const model::LadderElement element = series[index];
    // The place holds the index of the enclosing top-level element and the found record itself as
    // the shown instruction.
    if (element.address() == address) return {0, index, element};
    for (const model::Series& path : element.paths().value_or(std::vector<model::Series>{})) {
      for (const model::LadderElement& inner : path) {
        if (inner.address() == address) return {0, index, inner};
      }
    }
  }
  // An unknown address fails the test but still returns a place, whose fresh record matches
  // nothing in the program.
  ADD_FAILURE() << address << " is not in the fixture";
  return {0, 0, no("?")};
}

enum class Step { PlaceIn, TakeOut, InPath };

struct PlacementCase {
  const char* what;
  Step step;
  const char* address;
  RungSide side;
  const char* after;  // nullptr: refused
};

class BranchPlacementCases : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(BranchPlacementCases, ChangesOnlyTheOneRung) {
  const PlacementCase& c = GetParam();
  const model::LadderProgram before = fixture();
  const InstructionPlace place = placeOf(before, c.address);
  // Picks the step under test from the case's Step value.
  const auto after = c.step == Step::PlaceIn   ? placeInBranch(before, place, c.side)
                     : c.step == Step::TakeOut ? takeOutOfBranch(before, place, c.side)
                                               : stepInPath(before, place, c.side);
  if (c.after == nullptr) {
    // gtest evaluates the streamed message only when the expectation fails, that is, only when
    // after holds a program.
    EXPECT_FALSE(after) << drawn(seriesAt(*after, 0));
    return;
  }
  ASSERT_TRUE(after);
  EXPECT_EQ(drawn(seriesAt(*after, 0)), c.after);
  // Rung 1 must be the same record, not merely an equal one, because only the edited rung is
  // rebuilt.
  EXPECT_TRUE(rungAt(*after, 1).sameAs(rungAt(before, 1)));
  // The moved instruction is the very record, so a selection follows it.
  EXPECT_TRUE(placeOf(*after, c.address).shown.sameAs(place.shown));
}

constexpr auto L = RungSide::Left;
constexpr auto R = RungSide::Right;

INSTANTIATE_TEST_SUITE_P(
    BranchPlacement, BranchPlacementCases,
    ::testing::Values(
        PlacementCase{"full branch on the right gets a new path", Step::PlaceIn, "a", R,
                      "B(x y|z|a) c E() d"},
        PlacementCase{"full branch on the left gets a new path", Step::PlaceIn, "c", L,
                      "a B(x y|z|c) E() d"},
        PlacementCase{"an empty path is filled first", Step::PlaceIn, "c", R, "a B(x y|z) E(c) d"},
        PlacementCase{"into the branch on the left, its empty path", Step::PlaceIn, "d", L,
                      "a B(x y|z) c E(d)"},
        PlacementCase{"nothing on the left", Step::PlaceIn, "a", L, nullptr},
        PlacementCase{"nothing on the right", Step::PlaceIn, "d", R, nullptr},
        PlacementCase{"an instruction in a path is not top-level", Step::PlaceIn, "x", R, nullptr},
        PlacementCase{"out to the left, before the branch", Step::TakeOut, "y", L,
                      "a y B(x|z) c E() d"},
        PlacementCase{"out to the right; the emptied path stays", Step::TakeOut, "z", R,
                      "a B(x y|) z c E() d"},
        PlacementCase{"a top-level instruction is in no branch", Step::TakeOut, "c", L, nullptr},
        PlacementCase{"a step right in the path", Step::InPath, "x", R, "a B(y x|z) c E() d"},
        PlacementCase{"a step left in the path", Step::InPath, "y", L, "a B(y x|z) c E() d"},
        PlacementCase{"the start of the path", Step::InPath, "x", L, nullptr},
        PlacementCase{"the end of the path", Step::InPath, "z", R, nullptr},
        PlacementCase{"a top-level instruction has no path", Step::InPath, "a", R, nullptr}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) {
      // Each case's description becomes its test name through testName.
      return testName(param.param.what);
    });

TEST(BranchPlacement, RefusesAPlaceThatNoLongerHoldsTheShownInstruction) {
  const model::LadderProgram before = fixture();
  // A record that looks like "a" but is not the one in the program.
  const InstructionPlace stale{0, 0, no("a")};
  // Index 0 holds a, but a different record, so the step is refused before any neighbour is looked
  // at.
  EXPECT_FALSE(placeInBranch(before, stale, RungSide::Right));
  // Rung index 5 lies past the fixture's two rungs.
  const InstructionPlace gone{5, 0, placeOf(before, "a").shown};
  EXPECT_FALSE(placeInBranch(before, gone, RungSide::Right));
  // Index 1 holds branch B, but this freshly built x is not the record in B's paths.
  const InstructionPlace lookalike{0, 1, no("x")};
  EXPECT_FALSE(takeOutOfBranch(before, lookalike, RungSide::Left));
  EXPECT_FALSE(stepInPath(before, lookalike, RungSide::Right));
}

}  // namespace
}  // namespace rungwerk::commands
