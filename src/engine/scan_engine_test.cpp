/*
 * Tests ScanEngine through EngineHarness, whose ManualScheduler is advanced by hand so ticks land
 * at exact milliseconds, and whose notification count and log check every notify and every logged
 * error. The ladder builders assemble each program from rungs, contacts, coils, timers, counters
 * and math. The cases cover start, stop and load while running; the period taken from cycleTime;
 * the entry rules for inputs and memory; previous-value capture; failing, shared-id and disabled
 * rungs; listener keys; and keysRevision.
 */
#include "engine/scan_engine.h"

#include <gtest/gtest.h>

#include "testing/cpp/engine_harness.h"
#include "testing/cpp/ladder_builders.h"

namespace rungwerk::engine {
namespace {

using namespace testing;  // NOLINT: the builders read as a small language

// With no program held, scan and start do nothing at all: no cycle, no timer, no notification, and
// even the returned stop function does not notify.
TEST(ScanEngineWithoutProgram, ScanAndStartDoNothingSilently) {
  EngineHarness harness;
  harness.engine.scan();
  const StopFunction stopFn = harness.engine.start();
  EXPECT_EQ(harness.engine.getState().cycle(), 0);
  EXPECT_FALSE(harness.engine.getState().running());
  EXPECT_EQ(harness.notifications, 0);
  EXPECT_EQ(harness.scheduler.activeTimers(), 0u);
  stopFn();
  EXPECT_EQ(harness.notifications, 0);
}

// Traced: start notifies once. After 99 ms no scan has run, and the tick at 100 ms is the first.
// The next 200 ms add ticks at 200 and 300, so the cycle is 3 and the notifications are 1 + 3 = 4.
TEST(ScanEngineRun, EachTickOfAnEmptyProgramCountsReplacesPreviousValuesAndNotifies) {
  EngineHarness harness;
  harness.engine.loadProgram(program({}));
  harness.engine.setInput("I1", true);
  // The count is reset so the notifications from the load and from setInput are left out.
  harness.notifications = 0;
  harness.engine.start();
  EXPECT_EQ(harness.notifications, 1);
  harness.scheduler.advance(99);
  EXPECT_EQ(harness.engine.getState().cycle(), 0);  // no scan at start itself
  harness.scheduler.advance(1);
  harness.scheduler.advance(200);
  EXPECT_EQ(harness.engine.getState().cycle(), 3);
  EXPECT_EQ(harness.notifications, 4);
  EXPECT_EQ(harness.engine.getState().previousInputs(),
            (std::vector<std::pair<std::string, DataValue>>{{"I1", true}}));
}

// A load during a run first stops it, which notifies with running false, and then empties every
// table, the timers, the counters and the rung results before notifying again. The cycle count and
// the previous values survive, and no timer is left, so 1000 more ms add no scans.
TEST(ScanEngineRun, LoadWhileRunningStopsEmptiesAndKeepsTheCycle) {
  EngineHarness harness;
  harness.engine.loadProgram(program({rung("r", {no("I1"), timer("TON", "T1", 1000), out("Q1")})}));
  harness.engine.setInput("I1", true);
  harness.engine.setMemory("M1", 1.0);
  harness.engine.start();
  // 300 ms at the default period of 100 ms gives exactly three scans.
  harness.scheduler.advance(300);
  ASSERT_EQ(harness.engine.getState().cycle(), 3);
  std::vector<bool> seenRunning;
  const auto unsubscribe =
      harness.engine.subscribe([&] { seenRunning.push_back(harness.engine.getState().running()); });
  harness.engine.loadProgram(program({rung("r", {out("Q1")})}));
  EXPECT_EQ(seenRunning, (std::vector<bool>{false, false}));  // the stop, then the load
  const EngineState& state = harness.engine.getState();
  EXPECT_EQ(state.inputCount() + state.outputCount() + state.memoryCount() + state.timerCount() +
                state.counterCount(),
            0u);
  EXPECT_TRUE(harness.engine.lastRungStates().empty());
  EXPECT_EQ(state.cycle(), 3);
  EXPECT_FALSE(state.previousInputs().empty());  // the load keeps the previous values
  harness.scheduler.advance(1000);
  EXPECT_EQ(state.cycle(), 3);
  EXPECT_EQ(harness.scheduler.activeTimers(), 0u);
}

// A second start stops the old run, which notifies false, then starts a new one, which notifies
// true. Exactly one active timer is left, and it ticks at the program's 100 ms.
TEST(ScanEngineRun, StartWhileRunningReplacesTheTimerWithTheCurrentCycleTime) {
  EngineHarness harness;
  harness.engine.loadProgram(program({}, 100));
  harness.engine.start();
  std::vector<bool> seenRunning;
  const auto unsubscribe =
      harness.engine.subscribe([&] { seenRunning.push_back(harness.engine.getState().running()); });
  harness.engine.start();
  EXPECT_EQ(seenRunning, (std::vector<bool>{false, true}));
  EXPECT_EQ(harness.scheduler.activeTimers(), 1u);
  harness.scheduler.advance(100);
  EXPECT_EQ(harness.engine.getState().cycle(), 1);
}

// Each call of the stop function that start returned sets running false and notifies, even when
// repeated.
TEST(ScanEngineRun, StopFunctionsFollowTheHoldingRules) {
  EngineHarness harness;
  harness.engine.loadProgram(program({}));
  const StopFunction stopFn = harness.engine.start();
  harness.notifications = 0;
  stopFn();  // as the binding's stop does
  EXPECT_FALSE(harness.engine.getState().running());
  EXPECT_EQ(harness.notifications, 1);
  EXPECT_EQ(harness.scheduler.activeTimers(), 0u);
  stopFn();  // again: running false and one more notification
  EXPECT_EQ(harness.notifications, 2);
  // The engine still holds that run's stop function, so the next load stops it once more.
  harness.engine.loadProgram(program({}));
  // Two notifications before, plus one from the held stop function and one from the load itself,
  // give 4.
  EXPECT_EQ(harness.notifications, 4);
  harness.engine.stop();  // nothing held any more
  EXPECT_EQ(harness.notifications, 4);
}

// Each row traces cycleTime to period: 250 stays 250, an absent cycleTime gives 100, and 0, -5 and
// 3 all give 10. Each row checks that there is no scan half a millisecond before the period and
// exactly one at it.
TEST(ScanEngineRun, PeriodComesFromTheCycleTimeWithinSaneBounds) {
  struct Row {
    std::optional<double> cycleTime;
    double period;
  };
  for (const Row row :
       {Row{250, 250}, Row{std::nullopt, 100}, Row{0, 10}, Row{-5, 10}, Row{3, 10}}) {
    SCOPED_TRACE(row.cycleTime ? std::to_string(*row.cycleTime) : "absent");
    EngineHarness harness;
    model::LadderProgram loaded = program({});
    loaded = row.cycleTime ? loaded.withField("cycleTime", *row.cycleTime)
                           : loaded.withoutField("cycleTime");
    harness.engine.loadProgram(loaded);
    harness.engine.start();
    harness.scheduler.advance(row.period - 0.5);
    EXPECT_EQ(harness.engine.getState().cycle(), 0);
    harness.scheduler.advance(0.5);
    EXPECT_EQ(harness.engine.getState().cycle(), 1);
  }
}

// Destroying a running engine cancels its timer. Its stop function can still be called afterwards,
// and advancing the scheduler then runs nothing.
TEST(ScanEngineRun, AnEngineDestroyedWhileRunningCancelsItsTimer) {
  ManualScheduler scheduler;
  StopFunction stopFn;
  {
    ScanEngine engine(scheduler, [](std::string_view, const LoggedError&) {});
    engine.loadProgram(program({}));
    stopFn = engine.start();
    EXPECT_EQ(scheduler.activeTimers(), 1u);
  }
  EXPECT_EQ(scheduler.activeTimers(), 0u);
  stopFn();  // harmless after the engine is gone
  scheduler.advance(1000);
}

// The values captured by the scan before the load hold I1 true, so the first scan under the new
// program judges the edge of I1 against that value and sets Q1. The second scan compares against
// its own capture and clears Q1.
TEST(ScanEngineLoad, FirstScanAfterALoadComparesWithValuesFromBeforeIt) {
  EngineHarness harness;
  harness.engine.loadProgram(program({}));
  harness.engine.setInput("I1", true);
  harness.engine.scan();
  harness.engine.loadProgram(program({rung("r", {edgeContact("NC", "I1", "FALLING"), out("Q1")})}));
  harness.engine.scan();
  EXPECT_EQ(harness.engine.getOutput("Q1"), DataValue(true));
  harness.engine.scan();
  EXPECT_EQ(harness.engine.getOutput("Q1"), DataValue(false));
}

// A later setInput without a raw value keeps the earlier raw and the address's first place.
// toggleInput reads the value as a boolean (6 reads true) and stores its negation. setMemory
// overwrites in place. The eight notifications are three input sets, two toggles and three memory
// writes; reading an unknown memory address gives false and does not notify.
TEST(ScanEngineInputs, SetToggleAndMemoryFollowTheirEntryRules) {
  EngineHarness harness;
  harness.engine.setInput("I1", 5.0, 12);
  harness.engine.setInput("I2", true);
  harness.engine.setInput("I1", 6.0);  // keeps raw 12 and its place
  EXPECT_EQ(harness.engine.getState().inputs(),
            (std::vector<InputPoint>{{"I1", 6.0, 12}, {"I2", true, std::nullopt}}));
  harness.engine.toggleInput("I1");  // 6 is true: stores false, still with raw 12
  EXPECT_EQ(harness.engine.getState().input("I1"), (InputPoint{"I1", false, 12}));
  harness.engine.toggleInput("I3");  // absent reads false: stores true
  EXPECT_EQ(harness.engine.getInput("I3"), DataValue(true));
  harness.engine.setMemory("M1", 1.0);
  harness.engine.setMemory("M2", 2.0);
  harness.engine.setMemory("M1", true);
  EXPECT_EQ(harness.engine.getState().memory(),
            (std::vector<MemoryCell>{{"M1", true}, {"M2", 2.0}}));
  EXPECT_EQ(harness.engine.getMemory("none"), DataValue(false));
  EXPECT_EQ(harness.notifications, 8);
}

// Four notifications: three writes and the clear.
TEST(ScanEngineInputs, ClearingEmptiesOnlyTheInputTableAndForgetsRawValues) {
  EngineHarness harness;
  harness.engine.setInput("A", 5.0, 12);
  harness.engine.setMemory("A", 3.0);
  harness.engine.setInput("B", true);
  const auto revision = harness.engine.getState().keysRevision();
  harness.engine.clearInputs();
  EXPECT_EQ(harness.notifications, 4);
  EXPECT_TRUE(harness.engine.getState().inputs().empty());
  EXPECT_NE(harness.engine.getState().keysRevision(), revision);
  // The memory cell of the same address stays, and is what resolution now finds.
  EXPECT_EQ(harness.engine.getState().memory(), (std::vector<MemoryCell>{{"A", 3.0}}));
  EXPECT_EQ(harness.engine.getValueFromAddress("A"), DataValue(3.0));
  // A new entry starts afresh: no raw value from before the clear.
  harness.engine.setInput("A", true);
  EXPECT_EQ(harness.engine.getState().inputs(),
            (std::vector<InputPoint>{{"A", true, std::nullopt}}));
}

// Traced: the input order gives A, B, and memory then adds C, because A is already listed. A takes
// its memory 4.0 over its input 1.0. After the first scan the coils hold outputs C and A, so the
// second capture reads true for both, while B stays an input.
TEST(ScanEngineScan, PreviousValuesTakeOutputsOverMemoryOverInputsInFirstSeenOrder) {
  EngineHarness harness;
  harness.engine.loadProgram(program({rung("r", {out("C")}), rung("s", {out("A")})}));
  harness.engine.setInput("A", 1.0);
  harness.engine.setInput("B", 2.0);
  harness.engine.setMemory("C", 3.0);
  harness.engine.setMemory("A", 4.0);
  harness.engine.scan();  // captured before the coils wrote
  EXPECT_EQ(harness.engine.getState().previousInputs(),
            (std::vector<std::pair<std::string, DataValue>>{{"A", 4.0}, {"B", 2.0}, {"C", 3.0}}));
  harness.engine.scan();
  EXPECT_EQ(harness.engine.getState().previousInputs(),
            (std::vector<std::pair<std::string, DataValue>>{{"A", true}, {"B", 2.0}, {"C", true}}));
}

// The numeric address makes the toggle coil malformed. The error is logged with the rung id, and
// lastRungStates keeps the earlier true instead of a result from the failed scan.
TEST(ScanEngineScan, AFailingRungKeepsItsPreviousResult) {
  EngineHarness harness;
  harness.engine.loadProgram(
      program({rung("r", {no("I1"), withId(coil("TOGGLE", "Q1"), "toggle")})}));
  harness.engine.setInput("I1", true);
  harness.engine.scan();
  ASSERT_EQ(harness.engine.getOutput("Q1"), DataValue(true));
  harness.engine.updateComponent("r", "toggle", model::Object{{"address", 5}});
  harness.engine.setInput("I1", false);
  harness.engine.scan();
  EXPECT_EQ(harness.takeLog(),
            std::vector<std::string>{"Error in scan cycle for rung r: MalformedRecordError: The "
                                     "\"address\" field is missing or has the wrong type"});
  EXPECT_EQ(harness.engine.lastRungStates(),
            (std::vector<std::pair<std::string, bool>>{{"r", true}}));
  // Still true as `prev`: pressing again does not flip the toggle.
  harness.engine.updateComponent("r", "toggle", model::Object{{"address", "Q1"}});
  harness.engine.setInput("I1", true);
  harness.engine.scan();
  EXPECT_EQ(harness.engine.getOutput("Q1"), DataValue(true));
  EXPECT_TRUE(harness.log.empty());
}

// Traced: on the second scan the first rung stores false under the shared id. The toggle rung then
// sees power true with prev false and flips Q2 on, and the shared entry ends with the last rung's
// true.
TEST(ScanEngineScan, RungsSharingAnIdShareOnePreviousResult) {
  EngineHarness harness;
  harness.engine.loadProgram(
      program({rung("same", {no("I1"), out("Q1")}), rung("same", {coil("TOGGLE", "Q2")})}));
  harness.engine.setInput("I1", true);
  harness.engine.scan();  // the toggle's prev is the first rung's true
  EXPECT_FALSE(harness.engine.getState().output("Q2"));
  harness.engine.setInput("I1", false);
  harness.engine.scan();
  EXPECT_EQ(harness.engine.getOutput("Q2"), DataValue(true));
  EXPECT_EQ(harness.engine.lastRungStates(),
            (std::vector<std::pair<std::string, bool>>{{"same", true}}));
}

// A disabled rung leaves its coil unwritten but still records false in lastRungStates.
TEST(ScanEngineScan, DisabledRungIsSkippedAndRecordsFalse) {
  EngineHarness harness;
  harness.engine.loadProgram(program({rung("off", {out("Q1")}, false), rung("on", {out("Q2")})}));
  harness.engine.scan();
  EXPECT_FALSE(harness.engine.getState().output("Q1"));
  EXPECT_EQ(harness.engine.lastRungStates(),
            (std::vector<std::pair<std::string, bool>>{{"off", false}, {"on", true}}));
}

// Listeners are keyed. Subscribing a key that is already present keeps the first callback and its
// place, so 'a' runs and 'A' never does. A removal during a notification takes effect at once, and
// a listener added during a notification runs in the same pass.
TEST(Listeners, AreASetInSubscriptionOrder) {
  EngineHarness harness;
  std::string calls;
  const auto a = harness.engine.subscribe(ListenerKey{1}, [&] { calls += 'a'; });
  const auto aAgain = harness.engine.subscribe(ListenerKey{1}, [&] { calls += 'A'; });
  Unsubscribe c;
  const auto b = harness.engine.subscribe(ListenerKey{2}, [&] {
    calls += 'b';
    c();  // removed before its turn: not called
    static_cast<void>(harness.engine.subscribe(ListenerKey{4}, [&] { calls += 'd'; }));
  });
  c = harness.engine.subscribe(ListenerKey{3}, [&] { calls += 'c'; });
  harness.engine.notify();
  EXPECT_EQ(calls, "abd");  // a listener added during a notification is called in it
  calls.clear();
  aAgain();  // either unsubscribe function removes the one entry
  harness.engine.notify();
  EXPECT_EQ(calls, "bd");
}

}  // namespace
}  // namespace rungwerk::engine

namespace rungwerk::engine {
namespace {

using namespace testing;  // NOLINT: the builders read as a small language

// The second scan rewrites values such as Q1, T1, C1 and M1 but adds no addresses, so keysRevision
// stays put. A first write to M3 adds a key, and the load empties the tables; each of these moves
// it.
TEST(KeysRevision, MovesWithNewKeysAndEmptiedTablesNotWithValues) {
  EngineHarness harness;
  harness.engine.loadProgram(program({rung("r", {no("I1"), timer("TON", "T1", 1000), out("Q1")}),
                                      rung("c", {no("I1"), counter("CTU", "C1", 5)}),
                                      rung("m", {math("ADD", "M1", "M1", "M2")})}));
  harness.engine.setInput("I1", true);
  harness.engine.setMemory("M1", 1.5);
  harness.engine.scan();
  const std::uint64_t keys = harness.engine.getState().keysRevision();
  harness.engine.scan();  // values move, keys do not
  EXPECT_EQ(harness.engine.getState().keysRevision(), keys);
  harness.engine.setMemory("M3", true);  // a new key
  EXPECT_NE(harness.engine.getState().keysRevision(), keys);
  const std::uint64_t beforeLoad = harness.engine.getState().keysRevision();
  harness.engine.loadProgram(program({}));  // emptied tables are a change of keys too
  EXPECT_NE(harness.engine.getState().keysRevision(), beforeLoad);
}

}  // namespace
}  // namespace rungwerk::engine
