/*
 * Tests the trace recorder as the engine feeds it: a subscription hands the recorder the engine
 * state after every notification, and each test loads a ladder program, adds signals, drives scans
 * or runs, then compares what the recorder holds with values read separately from the engine's
 * public tables. The cases cover equality over many scans with every source at once, recording
 * only on scans, the ring's capacity, adding, moving and removing signals, clearing and a
 * backwards jump of the scan count, reloading an edited program, and the low/high buckets read for
 * drawing, including wide buckets against a plain per-value reduction.
 */
#include "engine/trace/trace_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "testing/cpp/engine_harness.h"
#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/mixed_program.h"

namespace rungwerk::engine {
namespace {

using namespace rungwerk::testing;

// Stands for a signal that has no value at a scan; NaN lets an absent value sit in the same double
// column as real values.
constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

// The value a signal should have, read through the engine state's public tables (the path the
// data drawer takes), not through the slots the recorder reads.
double expectedValue(const EngineState& state, const TraceSignal& signal) {
  // Booleans become 1 or 0 so they can share a column with numbers; any other alternative makes
  // std::get throw, which fails the test instead of passing a wrong number.
  const auto number = [](const DataValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? 1.0 : 0.0;
    return std::get<double>(value);
  };
  switch (signal.source) {
    case TraceSource::Input:
      if (const auto point = state.input(signal.key)) return number(point->value);
      return kAbsent;
    case TraceSource::Output:
      if (const auto point = state.output(signal.key)) return number(point->value);
      return kAbsent;
    case TraceSource::Memory:
      if (const auto cell = state.memoryCell(signal.key)) return number(cell->value);
      return kAbsent;
    case TraceSource::TimerAccumulated:
      if (const auto timer = state.timer(signal.key)) return timer->accumulated;
      return kAbsent;
    case TraceSource::TimerDone: {
      // Timer status is read by row, not by key, so the row whose key matches has to be found
      // first; a key with no row gives absent.
      const auto timers = state.timers();
      for (std::size_t row = 0; row < timers.size(); ++row) {
        if (timers[row].first == signal.key) return (state.timerStatus(row) & kTimerDone) ? 1 : 0;
      }
      return kAbsent;
    }
    case TraceSource::CounterCount:
      if (const auto counter = state.counter(signal.key)) return counter->current;
      return kAbsent;
    case TraceSource::CounterDone: {
      const auto counter = state.counter(signal.key);
      if (!counter) return kAbsent;
      const auto type = counter->element.counterType();
      // The done rule per counter type: CTD is done at or below zero, CTU and CTUD at or above the
      // preset (0 when none is set), any other type is never done; for example CTU with preset 2
      // and count 2 gives 1, count 1 gives 0.
      const double preset = counter->element.preset().value_or(0);
      if (type == "CTD") return counter->current <= 0 ? 1 : 0;
      if (type == "CTU" || type == "CTUD") return counter->current >= preset ? 1 : 0;
      return 0;
    }
  }
  // Reached only for a source value outside the enumerators.
  return kAbsent;
}

// An engine whose every notification reaches a recorder, as in the page's session.
struct TracedEngine {
  // The members are initialised in declaration order: the recorder first, then the harness, then
  // the subscription, which needs harness.engine to exist and calls back into the recorder.
  explicit TracedEngine(std::size_t capacity = TraceRecorder::kDefaultCapacity)
      : recorder(capacity) {}
  TraceRecorder recorder;
  EngineHarness harness;
  // The lambda captures this, so the struct must not be copied or moved while the subscription
  // lives.
  Unsubscribe follow =
      harness.engine.subscribe([this] { recorder.observe(harness.engine.getState()); });
  ScanEngine& engine = harness.engine;

  void add(TraceSource source, const std::string& key) {
    // ASSERT_EQ stops only this helper, but the failing test still shows the key.
    ASSERT_EQ(recorder.add(TraceSignal{source, key}), TraceRecorder::AddResult::Added) << key;
  }
  // One signal's held values, oldest first; index 0 is the scan recorder.firstScan() names.
  std::vector<double> column(std::size_t signal) const {
    std::vector<double> values;
    for (std::size_t index = 0; index < recorder.size(); ++index)
      values.push_back(recorder.value(signal, index));
    return values;
  }
};

// NaN compares unequal to itself; the trace's absent values must still match.
bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A seal-in on Q:0/0 (I:0/0 sets it, Q:0/0 holds it, I:0/1 breaks it), a TP pulse timer T1, a CTU
// counter C1 with preset 2 counting I:0/3, and a move of I:0/5 into N7:0, at a cycle of 100.
LadderProgram sealIn() {
  return program({rung("seal", {branch("OR", {Series{no("I:0/0")}, Series{no("Q:0/0")}}, "or-seal"),
                                nc("I:0/1"), out("Q:0/0")}),
                  rung("pulse", {no("I:0/2"), timer("TP", "T1", 300), out("Q:0/1")}),
                  rung("count", {no("I:0/3"), counter("CTU", "C1", 2, "I:0/4"), out("Q:0/2")}),
                  rung("copy", {no("I:0/3"), move("I:0/5", "N7:0")})},
                 100);
}

// Checks that every held value equals the table value after the same scan, for all sources
// together.
TEST(TraceRecorder, EveryHeldScanEqualsTheEngineTablesAtThatScan) {
  // The mixed program moves every kind of value; 32 signals of every source.
  TracedEngine traced;
  traced.engine.loadProgram(mixedProgram(40));
  primeMixedInputs(traced.engine);
  std::vector<TraceSignal> chosen;
  // The strides 3 and 5 spread the chosen addresses across each table instead of taking its first
  // entries.
  for (int i = 0; i < 6; ++i) chosen.push_back({TraceSource::Input, inputAddress(i * 3)});
  for (int i = 0; i < 6; ++i) chosen.push_back({TraceSource::Output, "Q:" + std::to_string(i)});
  for (int i = 0; i < 6; ++i) chosen.push_back({TraceSource::Memory, memoryAddress(i * 5 + 2)});
  chosen.push_back({TraceSource::TimerAccumulated, "T0"});
  chosen.push_back({TraceSource::TimerDone, "T0"});
  chosen.push_back({TraceSource::TimerAccumulated, "TP3"});
  chosen.push_back({TraceSource::TimerDone, "TP3"});
  chosen.push_back({TraceSource::TimerAccumulated, "TF8"});
  chosen.push_back({TraceSource::TimerDone, "TF8"});
  chosen.push_back({TraceSource::CounterCount, "C1"});
  chosen.push_back({TraceSource::CounterDone, "C1"});
  chosen.push_back({TraceSource::CounterCount, "CD4"});
  chosen.push_back({TraceSource::CounterDone, "CD4"});
  chosen.push_back({TraceSource::CounterCount, "CUD9"});
  chosen.push_back({TraceSource::CounterDone, "CUD9"});
  // CMP2 read as a memory key, and an output that no rung writes; index 31 is checked below to
  // stay absent throughout.
  chosen.push_back({TraceSource::Memory, "CMP2"});
  chosen.push_back({TraceSource::Output, "Q:never"});
  // Six inputs, six outputs, six memory words, twelve timer and counter fields and the two odd
  // keys make 32, which must be exactly the limit.
  ASSERT_EQ(chosen.size(), TraceRecorder::kMaxSignals);
  for (const auto& signal : chosen) traced.add(signal.source, signal.key);

  std::vector<std::vector<double>> expected(chosen.size());
  // The expected values are read right after each scan, before the next stir, so they see the same
  // state the recorder got in that scan's notification.
  for (std::uint64_t scan = 1; scan <= 300; ++scan) {
    stirMixedInputs(traced.engine, scan);
    traced.engine.scan();
    for (std::size_t s = 0; s < chosen.size(); ++s)
      expected[s].push_back(expectedValue(traced.engine.getState(), chosen[s]));
  }
  // All 300 scans are still held, so the first one held is scan 1.
  ASSERT_EQ(traced.recorder.size(), 300u);
  EXPECT_EQ(traced.recorder.firstScan(), 1);
  for (std::size_t s = 0; s < chosen.size(); ++s) {
    const auto column = traced.column(s);
    for (std::size_t i = 0; i < column.size(); ++i) {
      ASSERT_TRUE(sameValue(column[i], expected[s][i]))
          << chosen[s].key << " source " << static_cast<int>(chosen[s].source) << " at scan "
          << i + 1 << ": " << column[i] << " != " << expected[s][i];
    }
  }
  // The run moved what it traced, in every group of signals: values that never changed would
  // prove little.
  const auto changes = [&traced](std::size_t s) {
    const auto column = traced.column(s);
    // A column changes unless every value equals the first one.
    return std::count(column.begin(), column.end(), column.front()) !=
           static_cast<std::ptrdiff_t>(column.size());
  };
  // The groups are inputs 0 to 5, outputs 6 to 11, memory 12 to 17, timers 18 to 23 and counters
  // 24 to 29; the two odd keys are left out because they are expected not to move.
  for (const auto& [first, last] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 6}, {6, 12}, {12, 18}, {18, 24}, {24, 30}}) {
    bool any = false;
    for (std::size_t s = first; s < last; ++s) any = any || changes(s);
    EXPECT_TRUE(any) << "signals " << first << " to " << last - 1 << " never changed";
  }
  // Signal 0 is an input, 12 a memory word, 18 a timer's accumulated time and 19 a timer done bit,
  // which is boolean whatever the tables hold.
  EXPECT_TRUE(traced.recorder.isBoolean(0));
  EXPECT_FALSE(traced.recorder.isBoolean(12));
  EXPECT_FALSE(traced.recorder.isBoolean(18));
  EXPECT_TRUE(traced.recorder.isBoolean(19));
  EXPECT_TRUE(std::isnan(traced.recorder.value(31, 0)));
}

// Notifications from toggling inputs, setting memory and starting or stopping a run must add
// nothing; only scans add a row.
TEST(TraceRecorder, OnlyScansAreRecordedNotOtherNotifications) {
  TracedEngine traced;
  traced.engine.loadProgram(sealIn());
  traced.add(TraceSource::Input, "I:0/0");
  traced.add(TraceSource::Output, "Q:0/0");
  traced.engine.toggleInput("I:0/0");  // no scan: nothing recorded
  EXPECT_EQ(traced.recorder.size(), 0u);
  traced.engine.scan();
  traced.engine.toggleInput("I:0/0");
  traced.engine.setMemory("N7:9", 4.0);
  traced.engine.scan();
  traced.engine.scan();
  auto stop = traced.engine.start();
  stop();
  // Three scans: the start followed at once by stop added none.
  EXPECT_EQ(traced.recorder.size(), 3u);
  // I:0/0 is on for the first scan and off after the second toggle.
  EXPECT_EQ(traced.column(0), (std::vector<double>{1, 0, 0}));
  // The seal-in holds Q:0/0 after the start button is let go.
  EXPECT_EQ(traced.column(1), (std::vector<double>{1, 1, 1}));
  // A run's scans come from its timer.
  stop = traced.engine.start();
  // At a cycle of 100, advancing 250 gives two timed scans, taking the count from 3 to 5.
  traced.harness.scheduler.advance(250);
  stop();
  EXPECT_EQ(traced.recorder.size(), 5u);
}

// Each case is capacity, scans run, scans held and the first held scan; for example capacity 5 and
// 12 scans keep scans 8 to 12, and capacity 1 and 3 scans keep only scan 3.
TEST(TraceRecorder, TheRingHoldsTheLatestScansUpToItsCapacity) {
  struct Case {
    std::size_t capacity;
    int scans;
    std::size_t held;
    double firstScan;
  };
  for (const Case& c : std::vector<Case>{
           {5, 3, 3, 1}, {5, 5, 5, 1}, {5, 6, 5, 2}, {5, 12, 5, 8}, {4, 13, 4, 10}, {1, 3, 1, 3}}) {
    TracedEngine traced(c.capacity);
    // A memory word that counts the scans, so each held value names its scan.
    traced.engine.loadProgram(program({rung("count", {math("ADD", "N7:0", "N7:1", "N7:0")})}));
    traced.engine.setMemory("N7:0", 0.0);
    traced.engine.setMemory("N7:1", 1.0);
    traced.add(TraceSource::Memory, "N7:0");
    for (int i = 0; i < c.scans; ++i) traced.engine.scan();
    SCOPED_TRACE(::testing::Message() << "capacity " << c.capacity << ", " << c.scans << " scans");
    ASSERT_EQ(traced.recorder.size(), c.held);
    EXPECT_EQ(traced.recorder.firstScan(), c.firstScan);
    for (std::size_t index = 0; index < c.held; ++index)
      EXPECT_EQ(traced.recorder.value(0, index), c.firstScan + static_cast<double>(index));
  }
}

// Covers each AddResult, and that values follow their signal through move and remove.
TEST(TraceRecorder, SignalsAreAddedOnceUpToTheLimitAndKeepTheirValuesWhenMovedOrRemoved) {
  TracedEngine traced;
  traced.engine.loadProgram(sealIn());
  EXPECT_EQ(traced.recorder.add({TraceSource::Input, ""}), TraceRecorder::AddResult::NoKey);
  traced.add(TraceSource::Input, "I:0/0");
  EXPECT_EQ(traced.recorder.add({TraceSource::Input, "I:0/0"}),
            TraceRecorder::AddResult::AlreadyTraced);
  // The same key from another source is another signal.
  traced.add(TraceSource::Output, "I:0/0");
  traced.engine.toggleInput("I:0/0");
  traced.engine.scan();
  traced.engine.scan();
  // Added later: absent for the scans before.
  traced.add(TraceSource::Output, "Q:0/0");
  traced.engine.toggleInput("I:0/0");
  traced.engine.scan();
  // Input I:0/0: on for the two scans after the first toggle, off after the second.
  EXPECT_EQ(traced.column(0), (std::vector<double>{1, 1, 0}));
  const auto late = traced.column(2);
  EXPECT_TRUE(std::isnan(late[0]) && std::isnan(late[1]));
  EXPECT_EQ(late[2], 1);

  const auto revision = traced.recorder.revision();
  // Moving signal 2 to the front shifts the others down, so the input I:0/0 is now at 1 and its
  // values go with it; the revision must grow so readers notice the new order.
  ASSERT_TRUE(traced.recorder.move(2, 0));
  EXPECT_GT(traced.recorder.revision(), revision);
  EXPECT_EQ(traced.recorder.signals()[0].key, "Q:0/0");
  EXPECT_EQ(traced.recorder.signals()[1].key, "I:0/0");
  EXPECT_EQ(traced.column(1), (std::vector<double>{1, 1, 0}));
  ASSERT_TRUE(traced.recorder.move(0, 2));
  EXPECT_EQ(traced.recorder.signals()[2].key, "Q:0/0");
  EXPECT_EQ(traced.column(0), (std::vector<double>{1, 1, 0}));
  // Index 3 is out of range with three signals, so the move is refused.
  EXPECT_FALSE(traced.recorder.move(0, 3));
  // Removing signal 0 leaves the output I:0/0 and Q:0/0; index 2 then no longer exists.
  ASSERT_TRUE(traced.recorder.remove(0));
  EXPECT_FALSE(traced.recorder.remove(2));
  ASSERT_EQ(traced.recorder.signals().size(), 2u);
  EXPECT_EQ(traced.column(1)[2], 1);
  // Recording goes on into the columns in their new order.
  traced.engine.scan();
  EXPECT_EQ(traced.column(1).back(), 1);

  // Two signals are traced, so this fills the remaining slots up to kMaxSignals and the next add
  // must report Full.
  for (int i = 0; static_cast<std::size_t>(i) < TraceRecorder::kMaxSignals - 2; ++i)
    traced.add(TraceSource::Memory, "N7:" + std::to_string(i));
  EXPECT_EQ(traced.recorder.add({TraceSource::Memory, "N7:99"}), TraceRecorder::AddResult::Full);
}

// Clearing drops the scans but keeps the signals; a backwards jump of the scan count drops them as
// well.
TEST(TraceRecorder, ClearEmptiesTheScansAndAJumpOfTheScanCountStartsAgain) {
  TracedEngine traced;
  traced.engine.loadProgram(sealIn());
  traced.add(TraceSource::Input, "I:0/0");
  traced.engine.scan();
  const auto snapshot = traced.engine.takeSnapshot();
  traced.engine.scan();
  traced.engine.scan();
  traced.recorder.clear();
  EXPECT_EQ(traced.recorder.size(), 0u);
  EXPECT_EQ(traced.recorder.signals().size(), 1u);
  traced.engine.scan();
  EXPECT_EQ(traced.recorder.size(), 1u);
  // Scans 1 to 3 were cleared, so scan 4 is the first held.
  EXPECT_EQ(traced.recorder.firstScan(), 4);
  // Back to scan 1: the held scans would no longer be consecutive.
  traced.engine.restoreSnapshot(snapshot);
  EXPECT_EQ(traced.recorder.size(), 0u);
  traced.engine.scan();
  EXPECT_EQ(traced.recorder.size(), 1u);
  EXPECT_EQ(traced.recorder.firstScan(), 2);
}

// The new program puts the traced rungs in another order behind an extra rung and lowers C1's
// preset to 1.
TEST(TraceRecorder, AReloadOfAnEditedProgramKeepsRecordingTheSameSignals) {
  // A load renumbers the engine's slots; the recorder must follow the addresses, not the slots.
  TracedEngine traced;
  traced.engine.loadProgram(sealIn());
  traced.add(TraceSource::Output, "Q:0/1");
  traced.add(TraceSource::TimerAccumulated, "T1");
  traced.add(TraceSource::CounterDone, "C1");
  traced.engine.setInput("I:0/2", true);
  traced.engine.setInput("I:0/3", true);
  traced.engine.scan();
  traced.engine.loadProgram(
      program({rung("other", {no("I:9"), no("I:8"), out("Q:7")}),
               rung("count", {no("I:0/3"), counter("CTU", "C1", 1, "I:0/4"), out("Q:0/2")}),
               rung("pulse", {no("I:0/2"), timer("TP", "T1", 300), out("Q:0/1")})}));
  traced.engine.setInput("I:0/2", true);
  traced.engine.setInput("I:0/3", true);
  traced.engine.scan();
  traced.engine.scan();
  ASSERT_EQ(traced.recorder.size(), 3u);
  for (std::size_t s = 0; s < 3; ++s) {
    // Index 2 is the last scan, made after the reload, so its values must match the reloaded
    // tables.
    EXPECT_TRUE(sameValue(traced.recorder.value(s, 2),
                          expectedValue(traced.engine.getState(), traced.recorder.signals()[s])))
        << traced.recorder.signals()[s].key;
  }
  // The counter's done rule follows the reloaded preset (1, not 2).
  EXPECT_EQ(traced.column(2), (std::vector<double>{0, 1, 1}));
}

// Each bucket covers step scans from index from; out is replaced and laid out signal by signal,
// each as low/high pairs, one pair per bucket.
TEST(TraceRecorder, BucketsGiveTheLowAndHighOfEachStretchOfScans) {
  // Capacity 6 with 8 scans keeps scans 3 to 8, so the held values cross the ring's wrap.
  TracedEngine traced(6);
  traced.engine.loadProgram(program({rung("count", {math("ADD", "N7:0", "N7:1", "N7:0")})}));
  traced.engine.setMemory("N7:0", 0.0);
  traced.engine.setMemory("N7:1", 1.0);
  traced.add(TraceSource::Memory, "N7:0");
  traced.add(TraceSource::Memory, "N7:1");
  for (int i = 0; i < 8; ++i) traced.engine.scan();
  // Held: scans 3..8, so N7:0 holds 3..8 across the ring's wrap.
  traced.add(TraceSource::Memory, "N7:none");
  struct Case {
    std::size_t from, count, step;
    std::vector<double> first;  // the buckets of N7:0
  };
  // Examples: from 0 in steps of 3 gives buckets of scans 3 to 5 and 6 to 8, so 3, 5, 6, 8; from 1
  // in steps of 2 gives 4 and 5, 6 and 7, then 8 alone; from 4 only two scans remain; from 6 or
  // with step 0 there are no buckets.
  for (const Case& c : std::vector<Case>{
           {0, 6, 1, {3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
           {0, 2, 3, {3, 5, 6, 8}},
           {1, 3, 2, {4, 5, 6, 7, 8, 8}},  // the last bucket is cut short
           {4, 10, 1, {7, 7, 8, 8}},       // cut to the held scans
           {6, 1, 1, {}},
           {0, 1, 0, {}},
       }) {
    SCOPED_TRACE(::testing::Message() << c.from << " " << c.count << " " << c.step);
    // The 42 must be gone afterwards, so out is replaced, not appended to.
    std::vector<double> out{42};
    const std::size_t buckets = traced.recorder.readBuckets(c.from, c.count, c.step, out);
    ASSERT_EQ(buckets * 2, c.first.size());
    ASSERT_EQ(out.size(), buckets * 2 * 3);
    EXPECT_EQ(
        std::vector<double>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(buckets * 2)),
        c.first);
    for (std::size_t i = 0; i < buckets * 2; ++i) {
      // N7:1 is 1 on every scan, and the signal added late has no value in any bucket.
      EXPECT_EQ(out[buckets * 2 + i], 1);
      EXPECT_TRUE(std::isnan(out[buckets * 4 + i]));
    }
  }
}

// Wide buckets read whole blocks from their summaries: they must give what a read of every value
// gives, before the ring is full, across its wrap, in the block being overwritten, with a
// capacity that is no multiple of the block, and for a signal added half-way.
TEST(TraceRecorder, WideBucketsEqualTheLowAndHighOfEveryValueInThem) {
  struct Case {
    std::size_t capacity;
    // With the second signal added after scansBefore scans, some buckets mix absent and present
    // values.
    int scansBefore, scansAfter;  // before and after the second signal is added
  };
  for (const Case& c : std::vector<Case>{{1000, 300, 200},
                                         {1000, 700, 700},
                                         {1000, 640, 1000},
                                         {1000, 2000, 37},
                                         {4096, 5000, 4000},
                                         {70, 100, 3}}) {
    TracedEngine traced(c.capacity);
    traced.engine.loadProgram(program({rung("count", {math("ADD", "N7:0", "N7:1", "N7:0")}),
                                       rung("swing", {math("MUL", "N7:3", "N7:2", "N7:3")})}));
    traced.engine.setMemory("N7:0", 0.0);
    traced.engine.setMemory("N7:1", 1.0);
    // N7:3 swings from side to side, further every scan: each block has a low and a high of its
    // own.
    traced.engine.setMemory("N7:2", -1.01);
    traced.engine.setMemory("N7:3", 1.0);
    traced.add(TraceSource::Memory, "N7:0");
    for (int i = 0; i < c.scansBefore; ++i) traced.engine.scan();
    traced.add(TraceSource::Memory, "N7:3");
    for (int i = 0; i < c.scansAfter; ++i) traced.engine.scan();
    const TraceRecorder& recorder = traced.recorder;
    // Steps 63, 64 and 65 put bucket edges at neighbouring positions; 1000 reaches the whole ring.
    for (const std::size_t step : {1, 63, 64, 65, 200, 1000}) {
      for (const std::size_t from : {std::size_t{0}, std::size_t{1}, recorder.size() / 3}) {
        SCOPED_TRACE(::testing::Message()
                     << "capacity " << c.capacity << ", " << c.scansBefore << "+" << c.scansAfter
                     << " scans, from " << from << ", step " << step);
        std::vector<double> out;
        const std::size_t buckets =
            recorder.readBuckets(from, 1 + recorder.size() / step, step, out);
        // Two signals, each with a low and a high per bucket.
        ASSERT_EQ(out.size(), buckets * 4);
        for (std::size_t signal = 0; signal < 2; ++signal) {
          for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
            double low = kAbsent, high = kAbsent;
            // The last bucket ends at the held scans, as the reader is expected to cut it.
            const std::size_t end = std::min(from + (bucket + 1) * step, recorder.size());
            for (std::size_t index = from + bucket * step; index < end; ++index) {
              const double value = recorder.value(signal, index);
              // Absent values are skipped, so a bucket holding only absent values keeps NaN low
              // and high.
              if (std::isnan(value)) continue;
              if (std::isnan(low) || value < low) low = value;
              if (std::isnan(high) || value > high) high = value;
            }
            const double gotLow = out[(signal * buckets + bucket) * 2];
            const double gotHigh = out[(signal * buckets + bucket) * 2 + 1];
            ASSERT_EQ(std::isnan(gotLow), std::isnan(low)) << signal << " " << bucket;
            if (!std::isnan(low)) {
              ASSERT_EQ(gotLow, low) << signal << " " << bucket;
              ASSERT_EQ(gotHigh, high) << signal << " " << bucket;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace rungwerk::engine
