/*
 * Tests the Scan Settings command. Replacing a member keeps member order, an absent integerMode is
 * appended last, and rungs stay shared. Settings that are invalid or would change nothing give no
 * program.
 */
#include "commands/scan_settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;

// Member names in stored order, so tests can check where a field lands.
std::vector<std::string> memberNames(const model::LadderProgram& program) {
  std::vector<std::string> names;
  for (const model::Member& member : program.fields().members()) names.push_back(member.name);
  return names;
}

TEST(ScanSettings, ReplacesTheCycleTimeInItsPlaceAndSharesEveryRung) {
  const model::LadderProgram before = program({rung("a", {no("I1")}), rung("b", {})});
  const auto after = changeScanSettings(before, ScanSettings{50.0, std::nullopt});
  ASSERT_TRUE(after);
  EXPECT_EQ(after->cycleTime(), 50);
  EXPECT_EQ(memberNames(*after), (std::vector<std::string>{"name", "cycleTime", "rungs"}));
  EXPECT_FALSE(after->has("integerMode"));
  // The rung array is the same shared storage before and after.
  EXPECT_EQ(after->field("rungs")->sharedArray(), before.field("rungs")->sharedArray());
  EXPECT_EQ(before.cycleTime(), 100);  // the old value is untouched
}

TEST(ScanSettings, AddsAnAbsentIntegerModeLastAndReplacesAPresentOneInPlace) {
  const model::LadderProgram before = program({});
  const auto added = changeScanSettings(before, ScanSettings{std::nullopt, true});
  ASSERT_TRUE(added);
  EXPECT_EQ(memberNames(*added),
            (std::vector<std::string>{"name", "cycleTime", "rungs", "integerMode"}));
  EXPECT_EQ(added->integerMode(), true);

  // With both members present, both are replaced in place and the order is unchanged.
  const auto both = changeScanSettings(*added, ScanSettings{250.0, false});
  ASSERT_TRUE(both);
  EXPECT_EQ(memberNames(*both),
            (std::vector<std::string>{"name", "cycleTime", "rungs", "integerMode"}));
  EXPECT_EQ(both->cycleTime(), 250);
  EXPECT_EQ(both->integerMode(), false);
}

struct RefusedCase {
  const char* what;
  ScanSettings settings;
};

class RefusedScanSettings : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedScanSettings, ReloadNothing) {
  EXPECT_FALSE(changeScanSettings(program({}), GetParam().settings));
}

// The default program's cycle time is 100, so giving 100 changes nothing. The infinite case also
// sets integerMode, showing that a bad cycle time refuses the whole edit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedScanSettings,
    ::testing::Values(RefusedCase{"the same cycle time", {100.0, std::nullopt}},
                      RefusedCase{"nothing given", {}}, RefusedCase{"zero", {0.0, std::nullopt}},
                      RefusedCase{"negative", {-5.0, std::nullopt}},
                      RefusedCase{"not a number", {std::nan(""), std::nullopt}},
                      RefusedCase{"infinite", {std::numeric_limits<double>::infinity(), true}}),
    [](const auto& named) {
      std::string name = named.param.what;
      // Every character that is not a letter or digit becomes an underscore, the only characters
      // test names allow.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(ScanSettings, WithoutAProgramNothingIsMade) {
  EXPECT_FALSE(changeScanSettings(std::nullopt, ScanSettings{50.0, true}));
}

}  // namespace
}  // namespace rungwerk::commands
