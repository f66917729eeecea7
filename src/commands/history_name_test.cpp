#include "commands/history_name.h"

#include <gtest/gtest.h>

#include "commands/add_rung.h"
#include "commands/edit_history.h"
#include "commands/saved_baseline.h"
#include "model/json_writer.h"
#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;

constexpr std::int64_t kNow = 1765432100000;

model::LadderProgram named(const char* name, std::vector<model::Rung> rungs) {
  return program(std::move(rungs)).withField("name", name);
}

struct NameCase {
  const char* what;
  model::LadderProgram step;
  model::LadderProgram current;
  // The document expected from the step under the current name.
  model::LadderProgram expected;
};

class HistoryName : public ::testing::TestWithParam<NameCase> {};

TEST_P(HistoryName, StepTakesTheCurrentNameAndKeepsEverythingElse) {
  const NameCase& c = GetParam();
  const model::LadderProgram result = underCurrentName(c.step, c.current);
  EXPECT_EQ(model::writeJson(result.toValue()), model::writeJson(c.expected.toValue()));
}

INSTANTIATE_TEST_SUITE_P(
    Names, HistoryName,
    ::testing::Values(
        NameCase{"a renamed program keeps its new name", named("Old", {rung("r1", {no("I1")})}),
                 named("New", {rung("r1", {no("I1")}), rung("r2", {})}),
                 named("New", {rung("r1", {no("I1")})})},
        NameCase{"the same name keeps the step as it is", named("Same", {rung("r1", {})}),
                 named("Same", {}), named("Same", {rung("r1", {})})},
        NameCase{"a program without a name gives the step none", named("Old", {rung("r1", {})}),
                 program({}).withoutField("name"), program({rung("r1", {})}).withoutField("name")},
        NameCase{"a step without a name gets the current one, at the end",
                 program({rung("r1", {})}).withoutField("name"), named("New", {}),
                 program({rung("r1", {})}).withoutField("name").withField("name", "New")}),
    [](const auto& testCase) { return testName(testCase.param.what); });

TEST(HistoryName, UnchangedNameSharesTheStepsRecord) {
  const model::LadderProgram step = named("Same", {rung("r1", {})});
  EXPECT_TRUE(underCurrentName(step, named("Same", {})).sameAs(step));
}

// The way the editor puts them together: an edit, a rename of the stored and the held program,
// undo, another rename, redo. Neither brings back the old name, and the undone program counts as
// saved when the edit was all that differed.
TEST(HistoryName, UndoAndRedoAfterARenameKeepTheNewNameAndTheSavedState) {
  EditHistory history;
  SavedBaseline baseline;
  const model::LadderProgram loaded = named("Motor", {rung("r1", {no("I1"), out("Q1")})});
  baseline.reset(loaded);
  const model::LadderProgram edited = addRung(loaded, kNow);
  history.record("Add Rung", loaded);
  baseline.rename("Pump");
  model::LadderProgram held = edited.withField("name", "Pump");
  EXPECT_TRUE(baseline.isModified(held));

  const auto undone = history.undo(held);
  ASSERT_TRUE(undone);
  held = underCurrentName(*undone, held);
  EXPECT_EQ(held.name(), "Pump");
  EXPECT_EQ(held.rungs()->size(), 1u);
  EXPECT_FALSE(baseline.isModified(held));

  // Renamed again between undo and redo: the redo step was kept under "Pump".
  baseline.rename("Conveyor");
  held = held.withField("name", "Conveyor");
  const auto redone = history.redo(held);
  ASSERT_TRUE(redone);
  held = underCurrentName(*redone, held);
  EXPECT_EQ(held.name(), "Conveyor");
  EXPECT_EQ(held.rungs()->size(), 2u);
  EXPECT_TRUE(baseline.isModified(held));
}

}  // namespace
}  // namespace rungwerk::commands
