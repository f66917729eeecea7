// The timers and counters, and the reset passes at the start of each scan. The walk in
// scan_engine.cpp calls these; their tests are in timers_counters_test.cpp.
#include "engine/instructions/nan_min_max.h"
#include "engine/scan_engine.h"

namespace rungwerk::engine {

namespace {

// An up count past this value is held at it and raises ov, so the count tops out at 9999.
constexpr double kCounterCeiling = 9999;

}  // namespace

// The record is keyed by instruction.a and is made from the program element on first use; the
// status byte and the returned result come from the same power, timing and done flags.
bool ScanEngine::runTimer(const CompiledCode& code, const Instruction& instruction, bool power,
                          bool prev, double timeStep) {
  const DataTables& tables = state_.tables_;
  auto& timers = state_.timers_;
  if (!timers.held(instruction.a)) {
    timers.put(instruction.a, code.elements[instruction.element], TimerValues{});
  }
  TimerValues& timer = timers.values(instruction.a);
  double& accumulated = timer.accumulated;
  const double preset = instruction.k;
  bool done = false;
  bool timing = false;
  switch (static_cast<TimerKind>(instruction.sub)) {
    case TimerKind::OnDelay:
      // Preset 1000, step 100: nine powered scans reach 900 and the tenth reaches 1000, the first
      // done value; losing power zeroes it at once.
      accumulated = power ? minOf(accumulated + timeStep, preset) : 0;
      done = accumulated >= preset;
      timing = power && !done;
      break;
    case TimerKind::OffDelay:
      // Done holds while powered, and for unpowered scans until accumulated reaches the preset.
      accumulated = power ? 0 : minOf(accumulated + timeStep, preset);
      done = power || accumulated < preset;
      timing = !power && done;
      break;
    case TimerKind::Pulse:
      // Only power with prev false loads the preset; later scans count down, clamped at 0, and
      // done holds while any time remains.
      if (power && !prev) {
        accumulated = preset;  // the pulse starts, or restarts
      } else if (accumulated > 0) {
        accumulated = maxOf(accumulated - timeStep, 0);
      }
      done = accumulated > 0;
      timing = done;
      break;
    case TimerKind::Retentive: {
      // Reset is checked before power, so it zeroes the time even while the timer is powered;
      // while unpowered, the time is kept.
      const bool reset = instruction.b != kNoSlot && tables.anyTableTruth(instruction.b);
      if (reset) {
        accumulated = 0;
      } else if (power) {
        accumulated = minOf(accumulated + timeStep, preset);
      }
      done = accumulated >= preset;
      timing = power && !reset && !done;
      break;
    }
    case TimerKind::Inert:
      break;
  }
  timer.status = static_cast<std::uint8_t>((power ? kTimerEnabled : 0) |
                                           (timing ? kTimerTiming : 0) | (done ? kTimerDone : 0));
  return done;
}

bool ScanEngine::runCounter(const CompiledCode& code, const Instruction& instruction, bool power,
                            bool prev) {
  const DataTables& tables = state_.tables_;
  auto& counters = state_.counters_;
  if (!counters.held(instruction.a)) {
    counters.put(instruction.a, code.elements[instruction.element], CounterValues{});
  }
  CounterValues& counter = counters.values(instruction.a);
  // An active reset clears every field and returns false before any counting, so nothing is
  // counted in that scan.
  if (instruction.b != kNoSlot && tables.anyTableTruth(instruction.b)) {
    counter.current = 0;
    counter.ov = 0;
    counter.und = 0;
    counter.done = 0;
    return false;
  }
  const auto kind = static_cast<CounterKind>(instruction.sub);
  if (power && !prev) {
    if (kind == CounterKind::Up) {
      counter.current += 1;
      if (counter.current > kCounterCeiling) {
        counter.ov = 1;
        counter.current = kCounterCeiling;
      }
    } else if (kind == CounterKind::Down) {
      counter.current -= 1;
      if (counter.current < 0) {
        counter.und = 1;
        counter.current = 0;
      }
    }
  }
  bool done = false;
  // A down counter at 0 is done at once; other kinds never count and are never done.
  if (kind == CounterKind::Up) done = counter.current >= instruction.k;
  if (kind == CounterKind::Down) done = counter.current <= 0;
  counter.done = done ? 1 : 0;
  return done;
}

void ScanEngine::runCounterResets(const CompiledProgram& compiled) {
  DataTables& tables = state_.tables_;
  for (const CounterReset& reset : compiled.counterResets) {
    // Each active reset puts a fresh default record, even for a counter that was never evaluated.
    if (!tables.anyTableTruth(reset.resetAddress)) continue;
    state_.counters_.put(reset.counter, compiled.code.elements[reset.element], CounterValues{});
  }
}

void ScanEngine::runTimerResets(const CompiledProgram& compiled) {
  DataTables& tables = state_.tables_;
  for (const TimerReset& reset : compiled.timerResets) {
    if (!tables.anyTableTruth(reset.resetAddress)) continue;
    // A held timer loses only its accumulated time; its status byte keeps its last value.
    if (state_.timers_.held(reset.timer)) {
      state_.timers_.values(reset.timer).accumulated = 0;
    } else {
      state_.timers_.put(reset.timer, compiled.code.elements[reset.element], TimerValues{});
    }
  }
}

}  // namespace rungwerk::engine
