/*
 * Table-driven tests for the rung commands on a three-rung program. Each case gives the expected
 * rung ids, or none when the command should give nothing, and every surviving rung must be the
 * very same record. Separate tests cover deleting the only rung and duplicating a rung with nested
 * branches. There the copy gets fresh branch ids from kNow onward, while instance ids and all
 * other contents stay equal.
 */
#include "commands/rung_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;
using Ids = std::vector<std::string>;

// A fixed time gives new rungs and branches predictable ids, which is why inserted and duplicated
// rungs appear as rung-1765432100000.
constexpr std::int64_t kNow = 1765432100000;

Ids rungIds(const model::LadderProgram& program) {
  Ids ids;
  const model::RungList rungs = *program.rungs();
  // A rung without an id shows as "?", so the list still lines up with the rungs.
  for (const model::Rung& rung : rungs) ids.emplace_back(rung.id().value_or("?"));
  return ids;
}

const model::LadderProgram kThree =
    program({rung("a", {no("x")}), rung("b", {}), rung("c", {out("y")})});

using RungCommand = std::function<std::optional<model::LadderProgram>(const model::LadderProgram&)>;

struct RungCase {
  const char* what;
  RungCommand command;
  std::optional<Ids> expected;  // none: the command gives nothing
};

class RungCommands : public ::testing::TestWithParam<RungCase> {};

TEST_P(RungCommands, GiveTheRungsInTheirNewOrderAndShareTheRest) {
  const RungCase& c = GetParam();
  const auto after = c.command(kThree);
  // Presence must match first; a case that expects nothing stops here.
  ASSERT_EQ(after.has_value(), c.expected.has_value());
  if (!after) return;
  EXPECT_EQ(rungIds(*after), *c.expected);
  // The commands touch only the rungs, so the program name carries over.
  EXPECT_EQ(after->name(), kThree.name());
  // Every rung that was there and still is stays the very same record.
  const model::RungList oldRungs = *kThree.rungs(), newRungs = *after->rungs();
  for (const model::Rung& old : oldRungs) {
    for (const model::Rung& now : newRungs) {
      if (now.id() == old.id()) {
        EXPECT_TRUE(now.sameAs(old)) << *old.id();
      }
    }
  }
}

// With three rungs, insert accepts indexes 0 through 3 and refuses 4. Move clamps a target of 9 to
// 2, but refuses moving the last rung to 3, because that clamps back to its own place.
INSTANTIATE_TEST_SUITE_P(
    RungCommands, RungCommands,
    ::testing::Values(
        RungCase{"delete the middle rung", [](auto& p) { return deleteRung(p, 1); }, Ids{"a", "c"}},
        RungCase{"delete a rung that is not there", [](auto& p) { return deleteRung(p, 3); },
                 std::nullopt},
        RungCase{"move a rung up", [](auto& p) { return moveRung(p, 2, 1); }, Ids{"a", "c", "b"}},
        RungCase{"move the first rung last", [](auto& p) { return moveRung(p, 0, 2); },
                 Ids{"b", "c", "a"}},
        RungCase{"move beyond the end puts it last", [](auto& p) { return moveRung(p, 0, 9); },
                 Ids{"b", "c", "a"}},
        RungCase{"move onto its own place", [](auto& p) { return moveRung(p, 1, 1); },
                 std::nullopt},
        RungCase{"move the last rung down", [](auto& p) { return moveRung(p, 2, 3); },
                 std::nullopt},
        RungCase{"move a rung that is not there", [](auto& p) { return moveRung(p, 3, 0); },
                 std::nullopt},
        RungCase{"insert above the first", [](auto& p) { return insertRung(p, 0, kNow); },
                 Ids{"rung-1765432100000", "a", "b", "c"}},
        RungCase{"insert below the last", [](auto& p) { return insertRung(p, 3, kNow); },
                 Ids{"a", "b", "c", "rung-1765432100000"}},
        RungCase{"insert beyond the end", [](auto& p) { return insertRung(p, 4, kNow); },
                 std::nullopt},
        RungCase{"duplicate goes right below", [](auto& p) { return duplicateRung(p, 0, kNow); },
                 Ids{"a", "rung-1765432100000", "b", "c"}},
        RungCase{"duplicate a rung that is not there",
                 [](auto& p) { return duplicateRung(p, 3, kNow); }, std::nullopt}),
    [](const auto& testCase) { return testName(testCase.param.what); });

TEST(DeleteRung, TheLastRungLeavesAnEmptyProgram) {
  const auto after = deleteRung(program({rung("a", {})}), 0);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->rungs()->empty());
}

// The rung holds an outer OR branch. Its first path nests another branch and its second path holds
// a timer with an instance id, so the copy must renew ids at two depths.
TEST(DuplicateRung, CopiesEveryRecordWithFreshBranchIdsAndKeepsInstanceIds) {
  const model::LadderElement timer(model::Object{{"type", "timer"},
                                                 {"timerType", "TON"},
                                                 {"instanceId", "T4:0"},
                                                 {"preset", 500},
                                                 {"accumulated", 0}});
  const model::LadderElement inner = branch("OR", {{no("p")}}, "b-inner");
  const model::LadderProgram before =
      program({rung("a", {branch("OR", {{inner, no("q")}, {timer}}, "b-outer"), out("y")})});
  const auto after = duplicateRung(before, 0, kNow);
  ASSERT_TRUE(after);
  const model::Series original = seriesAt(*after, 0);
  const model::Series copy = seriesAt(*after, 1);
  // The outer branch takes the first fresh id and the inner branch the next one, while the output
  // keeps its name.
  EXPECT_EQ(names(copy), (Ids{"branch-1765432100001", "y"}));
  const auto paths = *copy[0].paths();
  EXPECT_EQ(names(paths[0]), (Ids{"branch-1765432100002", "q"}));
  // The timer's instance id is kept, not renewed.
  EXPECT_EQ(paths[1][0].instanceId(), "T4:0");
  // The copy shares no record with the original, and the original is untouched.
  EXPECT_FALSE(copy[1].sameAs(original[1]));
  EXPECT_FALSE(paths[0][1].sameAs((*original[0].paths())[0][1]));
  EXPECT_EQ(rungAt(*after, 0), rungAt(before, 0));
  EXPECT_TRUE(rungAt(*after, 0).sameAs(rungAt(before, 0)));
  // Apart from the ids the copy is equal to the original.
  EXPECT_EQ(copy[1], original[1]);
  EXPECT_EQ(paths[1][0], (*original[0].paths())[1][0]);
}

}  // namespace
}  // namespace rungwerk::commands
