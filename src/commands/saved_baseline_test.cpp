/*
 * Tests SavedBaseline against edits made with the real commands. Each case starts with the loaded
 * program as baseline and checks whether the edited held program counts as modified. The cases
 * include edits taken back, renames on one or both sides, and no program at all. Further tests
 * check that a save after a cached answer clears the mark, and that with no baseline every program
 * is modified.
 */
#include "commands/saved_baseline.h"

#include <gtest/gtest.h>

#include <functional>

#include "commands/add_element.h"
#include "commands/add_rung.h"
#include "commands/delete_element.h"
#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;
using Program = std::optional<model::LadderProgram>;

constexpr std::int64_t kNow = 1765432100000;

// A function-local static, so every case compares against the same program records.
const model::LadderProgram& loaded() {
  static const model::LadderProgram value =
      program({rung("r1", {no("I1"), out("Q1")}), rung("r2", {no("I2")})});
  return value;
}

struct BaselineCase {
  const char* what;
  // From the loaded program (which is also the baseline) to the held one; may rename the
  // baseline too, as renaming the stored program does.
  std::function<Program(SavedBaseline&)> edit;
  bool modified;
};

class SavedBaselineCases : public ::testing::TestWithParam<BaselineCase> {};

TEST_P(SavedBaselineCases, TellWhetherTheHeldProgramDiffers) {
  SavedBaseline baseline;
  baseline.reset(loaded());
  // Asked first with the baseline itself, which fills the cached answer before the case's edit.
  EXPECT_FALSE(baseline.isModified(loaded()));
  EXPECT_EQ(baseline.isModified(GetParam().edit(baseline)), GetParam().modified) << GetParam().what;
}

Program addedContact() { return addElement(loaded(), "contact-no", 1, kNow); }

INSTANTIATE_TEST_SUITE_P(
    Edits, SavedBaselineCases,
    ::testing::Values(
        BaselineCase{"an edit", [](SavedBaseline&) { return addedContact(); }, true},
        BaselineCase{"a rung added", [](SavedBaseline&) { return addRung(loaded(), kNow); }, true},
        BaselineCase{"an edit taken back by hand: equal values, new records",
                     [](SavedBaseline&) {
                       // Adding and then deleting the contact gives an equal program built from
                       // new records, so only value equality makes it unmodified.
                       const Program added = addedContact();
                       const model::Series series = *(*added->rungs())[1].series();
                       return deleteElement(added, InstructionPlace{1, 1, series[1]});
                     },
                     false},
        BaselineCase{"going back to the very program",
                     [](SavedBaseline& baseline) {
                       (void)baseline.isModified(addedContact());
                       // The edited program is asked about first so the cache holds its answer;
                       // the baseline's own program must then replace that answer.
                       return Program(loaded());
                     },
                     false},
        BaselineCase{"held program renamed alone",
                     [](SavedBaseline&) { return Program(loaded().withField("name", "Other")); },
                     true},
        BaselineCase{"stored and held program renamed together",
                     [](SavedBaseline& baseline) {
                       // Renaming the baseline along with the held program keeps the two equal.
                       baseline.rename("Other");
                       return Program(loaded().withField("name", "Other"));
                     },
                     false},
        BaselineCase{"an edit, then both renamed",
                     [](SavedBaseline& baseline) {
                       baseline.rename("Other");
                       return Program(addedContact()->withField("name", "Other"));
                     },
                     true},
        BaselineCase{"no program held", [](SavedBaseline&) { return Program(); }, false}));

TEST(SavedBaseline, SavingTheHeldProgramClearsTheMarkAtOnce) {
  SavedBaseline baseline;
  baseline.reset(loaded());
  const Program edited = addedContact();
  EXPECT_TRUE(baseline.isModified(edited));
  // The same held program is asked about again after the save: the kept answer must not stick.
  baseline.reset(edited);
  EXPECT_FALSE(baseline.isModified(edited));
  // Resetting back to the loaded program makes the same held program modified again.
  baseline.reset(loaded());
  EXPECT_TRUE(baseline.isModified(edited));
}

TEST(SavedBaseline, WithNothingLoadedAnyProgramIsModified) {
  SavedBaseline baseline;
  // Without a baseline, any held program counts as modified.
  EXPECT_TRUE(baseline.isModified(loaded()));
  baseline.rename("Other");  // nothing to rename
  EXPECT_TRUE(baseline.isModified(loaded()));
}

}  // namespace
}  // namespace rungwerk::commands
