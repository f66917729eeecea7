/*
 * Tests the engine's program edits (component update and move, rename), the walks from
 * component_location, and snapshot restore. Each test loads a small program into an EngineHarness
 * and makes one edit or restore. It then checks the resulting program, how many change
 * notifications fired, and whether the run and its tables survived. nestedProgram nests one branch
 * inside another so searches and renumbering reach depth two.
 */
#include <gtest/gtest.h>

#include "engine/scan_engine.h"
#include "testing/cpp/engine_harness.h"
#include "testing/cpp/ladder_builders.h"

namespace rungwerk::engine {
namespace {

using namespace testing;  // NOLINT: the builders read as a small language

model::Series seriesOf(const ScanEngine& engine, std::size_t rungIndex) {
  return engine.getProgram()->rungs().value()[rungIndex].series().value();
}

std::vector<std::string> idsOf(const model::Series& series) {
  std::vector<std::string> ids;
  // Elements without an id show as "?" so order comparisons still line up.
  for (const model::LadderElement element : series) ids.emplace_back(element.id().value_or("?"));
  return ids;
}

// Every element at every depth carries its index in its own list.
void expectIndexed(const model::Series& series) {
  for (std::size_t i = 0; i < series.size(); ++i) {
    EXPECT_EQ(series[i].position(), static_cast<double>(i)) << series[i].id().value_or("?");
    if (const auto paths = series[i].paths()) {
      for (const model::Series& path : *paths) expectIndexed(path);
    }
  }
}

// r1 is [outer, coil1]. outer's paths are [a, inner] and [b]; inner's paths are [deep] and [x]. So
// deep sits two branches down. r2 is the flat [p, q, s, coil2], used for moves inside one list.
model::LadderProgram nestedProgram() {
  const auto deep = withId(no("I3"), "deep");
  const auto inner = branch("AND", {Series{deep}, Series{withId(no("I4"), "x")}}, "inner");
  const auto outer =
      branch("OR", {Series{withId(no("I1"), "a"), inner}, Series{withId(no("I2"), "b")}}, "outer");
  return program({rung("r1", {outer, withId(out("Q1"), "coil1")}),
                  rung("r2", {withId(no("I5"), "p"), withId(no("I6"), "q"), withId(no("I7"), "s"),
                              withId(out("Q2"), "coil2")})});
}

TEST(UpdateComponent, FindsAnElementInANestedPathAndMergesTheChanges) {
  EngineHarness harness;
  const model::LadderProgram original = nestedProgram();
  harness.engine.loadProgram(original);
  harness.notifications = 0;
  // address already exists on the element and edgeType does not, so one edit exercises both
  // replacing and adding a field.
  harness.engine.updateComponent("r1", "deep",
                                 model::Object{{"address", "I9"}, {"edgeType", "RISING"}});
  EXPECT_EQ(harness.notifications, 1);
  const auto found = findComponentRecursive(seriesOf(harness.engine, 0), "deep");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->element.address(), "I9");
  // A new field is appended last, while an existing field keeps its index.
  EXPECT_EQ(found->element.fields().members().back().name, "edgeType");
  EXPECT_EQ(found->element.fields().members()[2].name, "address");  // kept its place
  // The old program is untouched and the other rung is shared, not copied.
  EXPECT_EQ(findComponentRecursive(original.rungs().value()[0].series().value(), "deep")
                ->element.address(),
            "I3");
  // sameAs checks identity: the untouched rung is the very record from the old program.
  EXPECT_TRUE(harness.engine.getProgram()->rungs().value()[1].sameAs(original.rungs().value()[1]));
}

TEST(UpdateComponent, UnknownIdsAndElementsOfOtherRungsChangeNothingSilently) {
  EngineHarness harness;
  // With nothing loaded, the edit is dropped without error.
  harness.engine.updateComponent("r1", "deep", model::Object{{"address", "I9"}});  // no program
  harness.engine.loadProgram(nestedProgram());
  const model::LadderProgram loaded = *harness.engine.getProgram();
  harness.notifications = 0;
  // p lives in r2, so searching r1 misses it. The next two calls name an unknown rung and an
  // unknown id.
  harness.engine.updateComponent("r1", "p", model::Object{{"address", "I9"}});
  harness.engine.updateComponent("r9", "deep", model::Object{{"address", "I9"}});
  harness.engine.updateComponent("r1", "nothing", model::Object{{"address", "I9"}});
  EXPECT_EQ(harness.notifications, 0);
  EXPECT_TRUE(harness.engine.getProgram()->sameAs(loaded));
}

TEST(UpdateComponent, ChangingTheTypeTurnsTheElementIntoAnotherKindInPlace) {
  EngineHarness harness;
  harness.engine.loadProgram(program({rung("r", {withId(no("I1"), "c"), out("Q1")})}));
  harness.engine.scan();
  ASSERT_EQ(harness.engine.getOutput("Q1"), DataValue(false));
  // I1 is off, so the contact blocked Q1. As a noop, the element lets power through on the next
  // scan while keeping its address field.
  harness.engine.updateComponent("r", "c", model::Object{{"type", "noop"}});
  const model::LadderElement changed = seriesOf(harness.engine, 0)[0];
  EXPECT_EQ(changed.kind(), model::ElementKind::NoOp);
  EXPECT_EQ(changed.address(), "I1");
  harness.engine.scan();  // the next scan runs the edited program
  EXPECT_EQ(harness.engine.getOutput("Q1"), DataValue(true));
}

TEST(EngineEdits, KeepTheRunAndTheTables) {
  EngineHarness harness;
  harness.engine.loadProgram(
      program({rung("r", {withId(no("I1"), "c"), timer("TON", "T1", 1000)})}));
  harness.engine.setInput("I1", true);
  harness.engine.start();
  harness.scheduler.advance(300);
  // The edit keeps the timer record at 300. On the next scan the contact reads I2, which is off,
  // so the TON resets to 0.
  harness.engine.updateComponent("r", "c", model::Object{{"address", "I2"}});
  EXPECT_TRUE(harness.engine.getState().running());
  EXPECT_EQ(harness.engine.getState().timer("T1")->accumulated, 300);
  EXPECT_EQ(harness.engine.getInput("I1"), DataValue(true));
  harness.scheduler.advance(100);
  EXPECT_EQ(harness.engine.getState().timer("T1")->accumulated, 0);  // I2 is off
}

TEST(EngineEdits, RenameChangesOnlyTheNameAndKeepsTheRun) {
  EngineHarness harness;
  harness.engine.loadProgram(program({rung("r", {no("I1"), timer("TON", "T1", 1000)})}));
  const model::RungList rungsBefore = *harness.engine.getProgram()->rungs();
  harness.engine.setInput("I1", true);
  harness.engine.start();
  harness.scheduler.advance(300);
  int notifications = 0;
  const auto unsubscribe = harness.engine.subscribe([&] { ++notifications; });
  harness.engine.renameProgram("Motor #2");
  unsubscribe();
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(harness.engine.getProgram()->name(), "Motor #2");
  // Equal sharedItems shows the rung list was carried over, not rebuilt.
  EXPECT_EQ(harness.engine.getProgram()->rungs()->sharedItems(), rungsBefore.sharedItems());
  EXPECT_TRUE(harness.engine.getState().running());
  EXPECT_EQ(harness.engine.getInput("I1"), DataValue(true));
  harness.scheduler.advance(100);
  EXPECT_EQ(harness.engine.getState().timer("T1")->accumulated, 400);
}

TEST(MoveComponent, FromABranchPathToTheFrontOfAnotherRungReindexesBoth) {
  EngineHarness harness;
  harness.engine.loadProgram(nestedProgram());
  // Removing b leaves outer's second path empty rather than dropping it, and both rungs are
  // renumbered.
  harness.engine.moveComponent("r1", "b", "r2", 0);
  EXPECT_EQ(idsOf(seriesOf(harness.engine, 1)),
            (std::vector<std::string>{"b", "p", "q", "s", "coil2"}));
  const auto outer = seriesOf(harness.engine, 0)[0];
  EXPECT_TRUE(outer.paths().value()[1].empty());
  expectIndexed(seriesOf(harness.engine, 0));
  expectIndexed(seriesOf(harness.engine, 1));
}

TEST(MoveComponent, PositionsCountAfterTheRemovalClampAndCountBack) {
  struct Row {
    const char* id;
    std::int64_t position;
    std::vector<std::string> order;
  };
  // The position counts in the list after removal. Example: p leaves [q, s, coil2], and 2 puts it
  // before coil2. 99 clamps to the end. -1 counts back to index 2. coil2 at -99 clamps to the
  // front of [p, q, s].
  const Row rows[] = {
      {"p", 2, {"q", "s", "p", "coil2"}},
      {"p", 99, {"q", "s", "coil2", "p"}},
      {"p", -1, {"q", "s", "p", "coil2"}},
      {"coil2", -99, {"coil2", "p", "q", "s"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.id) + " to " + std::to_string(row.position));
    EngineHarness harness;
    harness.engine.loadProgram(nestedProgram());
    harness.notifications = 0;
    harness.engine.moveComponent("r2", row.id, "r2", row.position);
    EXPECT_EQ(idsOf(seriesOf(harness.engine, 1)), row.order);
    expectIndexed(seriesOf(harness.engine, 1));
    EXPECT_EQ(harness.notifications, 1);
  }
}

TEST(MoveComponent, NeverTakesAnElementFromAnotherRung) {
  EngineHarness harness;
  harness.engine.loadProgram(nestedProgram());
  harness.notifications = 0;
  // deep lives in r1, so r2 does not find it. The second move names an unknown target rung.
  // Neither call notifies.
  harness.engine.moveComponent("r2", "deep", "r2", 0);
  harness.engine.moveComponent("r1", "deep", "nowhere", 0);
  EXPECT_EQ(harness.notifications, 0);
  EXPECT_FALSE(seriesOf(harness.engine, 1)[0].position());
}

TEST(ProgramWalks, ArePreOrderAndFindTheFirstMatch) {
  const auto first = withId(no("first"), "dup");
  const auto second = withId(no("second"), "dup");
  // The first "dup" sits inside branch b and the second after it. Pre-order reaches the nested one
  // first, and b itself is at index 0.
  const Series series{branch("OR", {Series{first}}, "b"), second};
  EXPECT_EQ(findComponentRecursive(series, "dup")->element.address(), "first");
  EXPECT_EQ(findComponentRecursive(series, "b")->index, 0u);
  EXPECT_FALSE(findComponentRecursive(series, "none"));
  std::vector<std::string> visited;
  traverseElements(
      nestedProgram().rungs().value()[0].series().value(),
      [&](const model::LadderElement& element) { visited.emplace_back(*element.id()); });
  EXPECT_EQ(visited, (std::vector<std::string>{"outer", "a", "inner", "deep", "x", "b", "coil1"}));
}

TEST(Snapshots, RestoreTablesCycleAndPreviousValuesButNotRungResults) {
  EngineHarness harness;
  harness.engine.loadProgram(program(
      {rung("r", {no("I1"), counter("CTU", "C1", 99), timer("TON", "T1", 900), out("Q1")})}));
  harness.engine.setInput("I1", true, 4);
  harness.engine.setMemory("M1", 2.5);
  harness.engine.scan();
  harness.engine.scan();
  // The snapshot is taken at cycle 2, before I2 exists and while I1 is on.
  const EngineSnapshot snapshot = harness.engine.takeSnapshot();
  harness.engine.setInput("I1", false);
  harness.engine.setInput("I2", true);
  for (int i = 0; i < 5; ++i) harness.engine.scan();
  const auto rungResults = harness.engine.lastRungStates();
  harness.notifications = 0;
  harness.engine.restoreSnapshot(snapshot);
  EXPECT_EQ(harness.notifications, 1);
  EXPECT_EQ(harness.engine.takeSnapshot(), snapshot);
  EXPECT_EQ(harness.engine.getState().cycle(), 2);
  EXPECT_FALSE(harness.engine.getState().input("I2"));
  // Rung results from the five later scans survive the restore; only the tables, cycle and
  // previous values go back.
  EXPECT_EQ(harness.engine.lastRungStates(), rungResults);
  // Restoring again gives the same state, and the snapshot did not follow the live state.
  harness.engine.scan();
  harness.engine.restoreSnapshot(snapshot);
  EXPECT_EQ(harness.engine.takeSnapshot(), snapshot);
  // The snapshot is held by value, so the scans after it left it unchanged.
  EXPECT_EQ(snapshot.cycle, 2);
}

TEST(Snapshots, RestoreTheRunningFlagWithoutTouchingTheTimer) {
  EngineHarness harness;
  harness.engine.loadProgram(program({}));
  harness.engine.start();
  const EngineSnapshot running = harness.engine.takeSnapshot();
  harness.engine.stop();
  const EngineSnapshot stopped = harness.engine.takeSnapshot();

  // The flag alone comes back: no scans are scheduled, so the cycle stays 0.
  harness.engine.restoreSnapshot(running);
  EXPECT_TRUE(harness.engine.getState().running());
  harness.scheduler.advance(500);
  EXPECT_EQ(harness.engine.getState().cycle(), 0);  // no scans: nothing was started

  harness.engine.start();
  // The scans started just before keep running while the flag reads false; here 300 of scheduler
  // time gives three.
  harness.engine.restoreSnapshot(stopped);
  EXPECT_FALSE(harness.engine.getState().running());
  harness.scheduler.advance(300);
  EXPECT_EQ(harness.engine.getState().cycle(), 3);  // the scans go on until stopped
}

}  // namespace
}  // namespace rungwerk::engine
