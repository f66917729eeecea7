/*
 * Tests the rung comment and enabled edits on a two-rung program. The new value lands only on the
 * named rung, and untouched rungs and items stay shared records. An edit that changes nothing
 * gives no program, and each edit that is applied records one undoable step in EditHistory.
 */
#include "commands/rung_annotations.h"

#include <gtest/gtest.h>

#include "commands/edit_history.h"
#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;

model::LadderProgram twoRungs() {
  return program({rung("r0", {no("a"), out("A")}), rung("r1", {no("b")})});
}

TEST(RungComment, IsSetChangedAndClearedOnItsRungOnly) {
  const model::LadderProgram before = twoRungs();
  const auto commented = setRungComment(before, 1, "Second rung:\nstops the belt");
  ASSERT_TRUE(commented);
  EXPECT_EQ(rungAt(*commented, 1).comment(), "Second rung:\nstops the belt");
  EXPECT_TRUE(rungAt(*commented, 0).sameAs(rungAt(before, 0)));  // the other rung is shared
  // The edited rung is a new record, but its series list is still the same shared storage, as the
  // item pointer comparison shows.
  EXPECT_TRUE(rungAt(*commented, 1).series()->sharedItems() ==
              rungAt(before, 1).series()->sharedItems());

  const auto changed = setRungComment(*commented, 1, "Stops the belt");
  ASSERT_TRUE(changed);
  EXPECT_EQ(rungAt(*changed, 1).comment(), "Stops the belt");
  const auto cleared = setRungComment(*changed, 1, "");
  ASSERT_TRUE(cleared);
  EXPECT_FALSE(rungAt(*cleared, 1).has("comment"));
  // Once cleared, the rung equals its original value, so removing the comment leaves no empty key
  // behind.
  EXPECT_EQ(rungAt(*cleared, 1), rungAt(before, 1));
}

TEST(RungComment, NothingToDoGivesNothing) {
  const model::LadderProgram before = twoRungs();
  EXPECT_FALSE(setRungComment(before, 2, "no such rung"));
  EXPECT_FALSE(setRungComment(before, 0, ""));  // no comment, none to clear
  const auto commented = setRungComment(before, 0, "x");
  EXPECT_FALSE(setRungComment(*commented, 0, "x"));
}

TEST(RungEnabled, SwitchesTheRungAndKeepsTheFieldInItsPlace) {
  const model::LadderProgram before = twoRungs();
  const auto disabled = setRungEnabled(before, 0, false);
  ASSERT_TRUE(disabled);
  EXPECT_EQ(rungAt(*disabled, 0).enabled(), false);
  // Checking the second member pins where the enabled field stands after the switch.
  EXPECT_EQ(rungAt(*disabled, 0).fields().members()[1].name, "enabled");
  EXPECT_FALSE(setRungEnabled(*disabled, 0, false));
  EXPECT_FALSE(setRungEnabled(before, 5, false));
  const auto enabled = setRungEnabled(*disabled, 0, true);
  ASSERT_TRUE(enabled);
  // Switching back yields a program equal to the starting one.
  EXPECT_EQ(*enabled, before);
}

TEST(RungComment, GoesThroughTheHistoryAsOneStepPerEdit) {
  EditHistory history;
  model::LadderProgram loaded = twoRungs();
  // Records the program as it was before each edit under its action name, then loads the result,
  // so each undo takes back exactly one edit.
  const auto apply = [&](std::string_view action, const std::optional<model::LadderProgram>& next) {
    ASSERT_TRUE(next);
    history.record(action, loaded);
    loaded = *next;
  };
  apply("Rung Comment", setRungComment(loaded, 0, "First"));
  apply("Rung Comment", setRungComment(loaded, 0, "First, longer"));
  apply("Rung Enabled", setRungEnabled(loaded, 0, false));
  EXPECT_EQ(history.undoAction(), "Rung Enabled");
  loaded = *history.undo(loaded);
  EXPECT_EQ(rungAt(loaded, 0).enabled(), true);
  // The two comment edits come back as separate steps: first "First, longer" becomes "First", then
  // "First" gives way to no comment.
  loaded = *history.undo(loaded);
  EXPECT_EQ(rungAt(loaded, 0).comment(), "First");
  loaded = *history.undo(loaded);
  EXPECT_FALSE(rungAt(loaded, 0).has("comment"));
  // Redo re-applies only the first comment edit.
  loaded = *history.redo(loaded);
  EXPECT_EQ(rungAt(loaded, 0).comment(), "First");
}

}  // namespace
}  // namespace rungwerk::commands
