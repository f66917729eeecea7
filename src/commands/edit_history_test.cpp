/*
 * Tests EditHistory by running scripted edits, undos and redos against numbered program versions,
 * then checking the version loaded, the action names offered and how many undos remain; two
 * further tests cover clear and that undo hands back the recorded record itself.
 */
#include "commands/edit_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;

// A program per version, told apart by its name.
model::LadderProgram version(int number) {
  // Versions differ only by name, so nameOf tells which one is loaded.
  return program({}).withField("name", "v" + std::to_string(number));
}

std::string nameOf(const std::optional<model::LadderProgram>& loaded) {
  // An empty result shows as "nothing", and a program without a name as "?".
  return loaded ? std::string(loaded->name().value_or("?")) : "nothing";
}

// A script of edits and history moves on a loaded program, checked step by step against the
// program loaded afterwards and the actions offered.
struct Move {
  enum Kind { Edit, Undo, Redo } kind;
  // Only edits use the group; 0 records the edit ungrouped.
  EditHistory::EditGroup group = 0;
};

struct HistoryCase {
  const char* what;
  std::size_t bound;
  std::vector<Move> moves;
  std::string loaded;  // the program loaded after the last move
  std::string undoAction;
  std::string redoAction;
  int undoSteps;  // how many undos succeed from there
};

class EditHistoryScript : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(EditHistoryScript, LoadsTheRightVersionAndOffersTheRightActions) {
  const HistoryCase& c = GetParam();
  EditHistory history(c.bound);
  model::LadderProgram loaded = version(0);
  int nextVersion = 1;
  for (const Move& move : c.moves) {
    if (move.kind == Move::Edit) {
      // Edit n records the loaded program as its before-state and loads version n, so edit numbers
      // and version names agree; undo and redo moves never use up a number.
      const int number = nextVersion++;
      history.record("Edit " + std::to_string(number), loaded, move.group);
      loaded = version(number);
      continue;
    }
    const auto next = move.kind == Move::Undo ? history.undo(loaded) : history.redo(loaded);
    // A failed undo or redo leaves the loaded program as it is.
    if (next) loaded = *next;
  }
  EXPECT_EQ(nameOf(loaded), c.loaded);
  EXPECT_EQ(history.undoAction(), c.undoAction);
  EXPECT_EQ(history.redoAction(), c.redoAction);
  int steps = 0;
  // Draining the undo stack counts how many steps the script left behind.
  while (const auto previous = history.undo(loaded)) {
    loaded = *previous;
    ++steps;
  }
  EXPECT_EQ(steps, c.undoSteps);
}

constexpr auto E = Move::Edit;
constexpr auto U = Move::Undo;
constexpr auto R = Move::Redo;

// In "edits of one group are one step", edit 1 is ungrouped, edit 2 opens group 7 and edits 3 and
// 4 join it, so two steps remain and undo offers "Edit 2" while v4 is loaded. With bound 3, five
// edits keep only the steps of edits 3 to 5.
INSTANTIATE_TEST_SUITE_P(
    EditHistory, EditHistoryScript,
    ::testing::Values(
        HistoryCase{"nothing to undo or redo", 200, {{U}, {R}}, "v0", "", "", 0},
        HistoryCase{
            "undo takes back the last edit", 200, {{E}, {E}, {U}}, "v1", "Edit 1", "Edit 2", 1},
        HistoryCase{
            "redo does it again", 200, {{E}, {E}, {U}, {U}, {R}}, "v1", "Edit 1", "Edit 2", 1},
        HistoryCase{"an edit after an undo drops the redo steps",
                    200,
                    {{E}, {E}, {U}, {E}},
                    "v3",
                    "Edit 3",
                    "",
                    2},
        HistoryCase{
            "the bound drops the oldest step", 3, {{E}, {E}, {E}, {E}, {E}}, "v5", "Edit 5", "", 3},
        HistoryCase{"edits of one group are one step",
                    200,
                    {{E}, {E, 7}, {E, 7}, {E, 7}},
                    "v4",
                    "Edit 2",
                    "",
                    2},
        HistoryCase{"undo of a group goes back to before its first edit",
                    200,
                    {{E}, {E, 7}, {E, 7}, {U}},
                    "v1",
                    "Edit 1",
                    "Edit 2",
                    1},
        HistoryCase{"another group starts a new step",
                    200,
                    {{E, 7}, {E, 7}, {E, 8}},
                    "v3",
                    "Edit 3",
                    "",
                    2},
        HistoryCase{
            "an ungrouped edit ends the group", 200, {{E, 7}, {E}, {E, 7}}, "v3", "Edit 3", "", 3},
        HistoryCase{"after an undo the same group starts afresh",
                    200,
                    {{E, 7}, {E, 7}, {U}, {E, 7}, {E, 7}},
                    "v4",
                    "Edit 3",
                    "",
                    1}),
    [](const auto& testCase) { return testName(testCase.param.what); });

// Clear empties both stacks and closes any open group, so the first grouped record after it makes
// a step of its own.
TEST(EditHistory, ClearForgetsEveryStep) {
  EditHistory history;
  history.record("Add Rung", version(0));
  // The undo moves a step onto redo, so clear has both stacks to empty.
  ASSERT_TRUE(history.undo(version(1)));
  history.record("Add Rung", version(0), 4);
  history.clear();
  EXPECT_FALSE(history.undo(version(1)));
  EXPECT_FALSE(history.redo(version(1)));
  // A group open before the clear does not swallow the first edit after it.
  history.record("Update Element", version(1), 4);
  EXPECT_EQ(history.undoAction(), "Update Element");
}

// Undo hands back the very record that was recorded, which sameAs checks by identity rather than
// by content.
TEST(EditHistory, StepsShareTheRecordsOfThePrograms) {
  EditHistory history;
  const model::LadderProgram before = program({rung("a", {no("x")})});
  history.record("Add Rung", before);
  const auto restored = history.undo(version(1));
  ASSERT_TRUE(restored);
  EXPECT_TRUE(restored->sameAs(before));
}

}  // namespace
}  // namespace rungwerk::commands
