/*
 * Tests the record model through `LadderProgram` and its parts. It covers field order under
 * `withField`; absent versus empty, null and wrongly typed fields; sharing after a nested edit;
 * refusal of wrongly shaped structural fields; and how `Object` treats repeated member names.
 * Programs come from the testing builders.
 */
#include "model/ladder_program.h"

#include <gtest/gtest.h>

#include "testing/cpp/ladder_builders.h"

namespace rungwerk::model {
namespace {

using namespace testing;  // NOLINT: the builders read as a small language

// Rung-1 holds a contact and an OR branch with two paths, one holding a contact and one empty;
// rung-2 holds one contact; `name` is appended last.
LadderProgram twoRungProgram() {
  return program({rung("rung-1", {no("I:0/0"), branch("OR", {{no("I:0/2")}, {}})}),
                  rung("rung-2", {no("I:0/1")})})
      .withField("name", "Two");
}

TEST(LadderProgramTest, ChangedFieldKeepsItsPlaceAndNewFieldGoesLast) {
  const LadderElement timer(Object{{"type", "timer"}, {"preset", 1000}, {"accumulated", 0}});
  // `preset` already exists, so it keeps second place; `resetAddress` is new, so it goes last.
  const LadderElement changed = timer.withField("preset", 2000).withField("resetAddress", "");
  std::vector<std::string> names;
  for (const Member& member : changed.fields().members()) names.push_back(member.name);
  EXPECT_EQ(names, (std::vector<std::string>{"type", "preset", "accumulated", "resetAddress"}));
  EXPECT_EQ(changed.preset(), 2000);
  EXPECT_EQ(changed.resetAddress(), "");
  // The old record is untouched.
  EXPECT_EQ(timer.preset(), 1000);
  EXPECT_FALSE(timer.has("resetAddress"));
}

TEST(LadderProgramTest, AbsentIsDistinctFromEmptyNullAndWrongType) {
  const LadderElement timer(Object{{"type", "timer"}, {"preset", "soon"}, {"instanceId", nullptr}});
  EXPECT_FALSE(timer.has("resetAddress"));
  EXPECT_EQ(timer.resetAddress(), std::nullopt);
  // An empty string is a present value, distinct from an absent field.
  EXPECT_EQ(timer.withField("resetAddress", "").resetAddress(), "");
  // Wrong types read as nothing through the typed accessors, but the raw value is still there.
  EXPECT_EQ(timer.preset(), std::nullopt);
  // ASSERT stops the test before the next line dereferences a null pointer.
  ASSERT_NE(timer.field("preset"), nullptr);
  EXPECT_EQ(timer.field("preset")->asString(), "soon");
  ASSERT_NE(timer.field("instanceId"), nullptr);
  // An explicit null is present, unlike an absent field.
  EXPECT_TRUE(timer.field("instanceId")->isNull());
  EXPECT_EQ(timer.withoutField("preset").field("preset"), nullptr);
}

TEST(LadderProgramTest, NewProgramSharesEveryUntouchedRungAndElement) {
  const LadderProgram program = twoRungProgram();
  // The lists are copied into named locals so they outlive this statement.
  const RungList rungs = *program.rungs();
  const Series series = *rungs[0].series();
  // Rebuilds upward from the changed element: series, then rung 0, then the rung list, then the
  // program.
  const LadderProgram edited =
      program.withRungs(rungs.replaced(0, rungs[0].withSeries(series.replaced(0, no("I:9/9")))));

  const RungList editedRungs = *edited.rungs();
  // Rung 0 is a new record, while rung 1 is expected to be the very same one as before.
  EXPECT_FALSE(editedRungs[0].sameAs(rungs[0]));
  EXPECT_TRUE(editedRungs[1].sameAs(rungs[1]));
  const Series editedSeries = *editedRungs[0].series();
  EXPECT_EQ(editedSeries[0].address(), "I:9/9");
  EXPECT_TRUE(editedSeries[1].sameAs(series[1]));         // the branch, with all its paths
  EXPECT_EQ((*rungs[0].series())[0].address(), "I:0/0");  // the old program is unchanged
}

TEST(LadderProgramTest, StructuralAccessorsRefuseWrongShapes) {
  // The inner list holds a number, not objects, so the paths are refused.
  const LadderElement branch(Object{{"type", "branch"}, {"paths", Array{Array{1}}}});
  EXPECT_EQ(branch.paths(), std::nullopt);
  // A list holding one empty list is one empty path.
  EXPECT_EQ(branch.withField("paths", Array{Array{}}).paths()->size(), 1u);
  EXPECT_EQ(Rung(Object{{"series", "none"}}).series(), std::nullopt);
  // The single non-object item 3 rejects all rungs.
  EXPECT_EQ(LadderProgram(Object{{"rungs", Array{Object{}, 3}}}).rungs(), std::nullopt);
  EXPECT_EQ(LadderElement(Object{{"inputs", Array{"I:0/0", false}}}).inputs(), std::nullopt);
  // Kind lookup is case-sensitive.
  EXPECT_EQ(LadderElement(Object{{"type", "Contact"}}).kind(), ElementKind::Unknown);
  EXPECT_EQ(LadderElement(Object{{"type", "oneshot"}}).kind(), ElementKind::OneShot);
}

TEST(LadderProgramTest, RepeatedNamesKeepFirstPlaceAndLastValue) {
  std::vector<Member> many;
  // 40 distinct names plus a repeat of f3, for 41 members in all.
  for (int index = 0; index < 40; ++index) many.push_back({"f" + std::to_string(index), index});
  many.push_back({"f3", "late"});
  for (const std::vector<Member>& members :
       {std::vector<Member>{{"a", 1}, {"b", 2}, {"a", 3}}, many}) {
    const Object fields(members);
    // Each list has exactly one repeat, so the size drops by one: 3 to 2, 41 to 40.
    EXPECT_EQ(fields.size(), members.size() - 1);
  }
  const Object small{{"a", 1}, {"b", 2}, {"a", 3}};
  // The repeat keeps the first occurrence's position and the last occurrence's value: `a` stays
  // first and holds 3.
  EXPECT_EQ(small.members()[0], (Member{"a", 3}));
  const Object large(many);
  // f3 stays at index 3 but holds "late".
  EXPECT_EQ(large.members()[3], (Member{"f3", "late"}));
}

}  // namespace
}  // namespace rungwerk::model
