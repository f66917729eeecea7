#include "engine/scan_engine.h"

#include <cmath>
#include <limits>

namespace rungwerk::engine {

namespace {

// Math.min and Math.max: a NaN operand gives NaN, so a NaN result "stays NaN".
double minOf(double a, double b) {
  if (a != a || b != b) return std::numeric_limits<double>::quiet_NaN();
  return a < b ? a : b;
}

double maxOf(double a, double b) {
  if (a != a || b != b) return std::numeric_limits<double>::quiet_NaN();
  return a > b ? a : b;
}

constexpr double kInt32Min = -2147483648.0;
constexpr double kInt32Max = 2147483647.0;
constexpr double kCounterCeiling = 9999;

// The tag of a math element's errors: its operator text, or "none" when it has none.
std::string_view operatorTag(const model::LadderElement& element) {
  return element.mathOperator().value_or("none");
}

}  // namespace

double runPeriodOf(const model::LadderProgram& program) {
  constexpr double kFloor = 10;
  constexpr double kCeiling = 2147483647;  // a browser interval treats anything longer as 1 ms
  const auto cycleTime = program.cycleTime();
  if (!cycleTime || *cycleTime != *cycleTime) return 100;
  if (*cycleTime < kFloor) return kFloor;
  if (*cycleTime > kCeiling) return kCeiling;
  return *cycleTime;
}

ScanEngine::ScanEngine(Scheduler& scheduler, ErrorLog errorLog)
    : scheduler_(scheduler),
      errorLog_(std::move(errorLog)),
      self_(std::make_shared<ScanEngine*>(this)) {}

ScanEngine::~ScanEngine() {
  *self_ = nullptr;
  if (cancelRun_) cancelRun_();
}

// ---------------------------------------------------------------- observers

Unsubscribe ScanEngine::subscribe(Listener listener) {
  return listeners_.subscribe(std::move(listener));
}

Unsubscribe ScanEngine::subscribe(ListenerKey key, Listener listener) {
  return listeners_.subscribe(key, std::move(listener));
}

void ScanEngine::notify() { listeners_.notify(); }

// ---------------------------------------------------------------- program and state

CompileTargets ScanEngine::compileTargets() {
  return CompileTargets{state_.tables_, state_.timers_, state_.counters_, rungIds_};
}

void ScanEngine::recompile() {
  compiled_ = compileProgram(*program_, compileTargets());
  rungResult_.resize(rungIds_.size(), 0);
  rungHeld_.resize(rungIds_.size(), 0);
}

void ScanEngine::loadProgram(model::LadderProgram program) {
  stop();
  program_ = std::move(program);
  state_.tables_.clearTables();
  // The tables are empty now, so every address that only they used can be forgotten; the
  // previous-values map keeps its own.
  state_.tables_.compact();
  state_.timers_.clear();
  state_.counters_.clear();
  rungIds_.clear();
  rungResult_.clear();
  rungHeld_.clear();
  rungOrder_.clear();
  recompile();
  notify();
}

void ScanEngine::replaceProgram(model::LadderProgram program) {
  program_ = std::move(program);
  recompile();
}

void ScanEngine::toggleInput(std::string_view address) {
  setInput(address, DataValue(!model::truthOf(getInput(address))));
}

void ScanEngine::setInput(std::string_view address, DataValue value,
                          std::optional<double> rawValue) {
  DataTables& tables = state_.tables_;
  tables.setInput(tables.intern(address), fromDataValue(value), rawValue);
  notify();
}

DataValue ScanEngine::getInput(std::string_view address) const {
  const auto entry = state_.input(address);
  return entry ? entry->value : DataValue(false);
}

DataValue ScanEngine::getOutput(std::string_view address) const {
  const auto entry = state_.output(address);
  return entry ? entry->value : DataValue(false);
}

void ScanEngine::clearInputs() {
  state_.tables_.clearInputs();
  notify();
}

void ScanEngine::setMemory(std::string_view address, DataValue value) {
  DataTables& tables = state_.tables_;
  tables.setMemory(tables.intern(address), fromDataValue(value));
  notify();
}

DataValue ScanEngine::getMemory(std::string_view address) const {
  const auto entry = state_.memoryCell(address);
  return entry ? entry->value : DataValue(false);
}

std::vector<std::pair<std::string, bool>> ScanEngine::lastRungStates() const {
  std::vector<std::pair<std::string, bool>> states;
  for (const auto key : rungOrder_) {
    const std::string& id = rungIds_.name(key);
    states.emplace_back(id == kRungWithoutId ? std::string() : id, rungResult_[key] != 0);
  }
  return states;
}

// Keys come from the compiled rungs, for which recompile() sized the arrays.
void ScanEngine::setRungState(std::uint32_t key, bool result) {
  if (!rungHeld_[key]) {
    rungHeld_[key] = 1;
    rungOrder_.push_back(key);
  }
  rungResult_[key] = result ? 1 : 0;
}

// ---------------------------------------------------------------- running

void ScanEngine::scan() {
  if (!program_) return;
  state_.cycle_ += 1;
  state_.tables_.capturePrevious();
  runCounterResets(compiled_);
  runTimerResets(compiled_);
  scanRungs(compiled_);
  state_.tables_.commitPrevious();
  notify();
}

StopFunction ScanEngine::start() {
  if (!program_) return [] {};
  if (stopFn_) stop();
  state_.running_ = true;
  notify();
  const std::weak_ptr<ScanEngine*> weakSelf = self_;
  CancelTimer cancel = scheduler_.startPeriodic(runPeriodOf(*program_), [weakSelf] {
    if (const auto self = weakSelf.lock(); self && *self) (*self)->scan();
  });
  cancelRun_ = cancel;
  stopFn_ = [weakSelf, cancel] {
    if (const auto self = weakSelf.lock(); self && *self) {
      (*self)->state_.running_ = false;
      (*self)->notify();
    }
    cancel();
  };
  return stopFn_;
}

void ScanEngine::stop() {
  if (!stopFn_) return;
  // Released before the call: a listener that stops again from inside the notification then
  // finds nothing to stop instead of recursing.
  const StopFunction stopFn = std::move(stopFn_);
  stopFn_ = nullptr;
  stopFn();
}

// ---------------------------------------------------------------- the scan

void ScanEngine::runCounterResets(const CompiledProgram& compiled) {
  DataTables& tables = state_.tables_;
  for (const CounterReset& reset : compiled.counterResets) {
    if (!tables.anyTableTruth(reset.resetAddress)) continue;
    state_.counters_.put(reset.counter, compiled.code.elements[reset.element], CounterValues{});
  }
}

void ScanEngine::runTimerResets(const CompiledProgram& compiled) {
  DataTables& tables = state_.tables_;
  for (const TimerReset& reset : compiled.timerResets) {
    if (!tables.anyTableTruth(reset.resetAddress)) continue;
    if (state_.timers_.held(reset.timer)) {
      state_.timers_.values(reset.timer).accumulated = 0;
    } else {
      state_.timers_.put(reset.timer, compiled.code.elements[reset.element], TimerValues{});
    }
  }
}

// Flattened like the walk: the per-rung steps (previous result, coil, result) are part of the
// same loop.
[[gnu::flatten]] void ScanEngine::scanRungs(const CompiledProgram& compiled) {
  for (const CompiledRung& rung : compiled.rungs) {
    const bool prev = rungHeld_[rung.key] && rungResult_[rung.key];
    if (!rung.enabled) {
      setRungState(rung.key, false);
      continue;
    }
    const bool result = runRung(compiled, rung, prev);
    if (fault_.kind != FaultKind::None) {
      const auto error = faultError(compiled.code);
      fault_ = Fault{};
      errorLog_("Error in scan cycle for rung " + rung.id + ":",
                LoggedError{std::string(error->name()), error->what()});
      continue;  // the rung keeps its previous result
    }
    setRungState(rung.key, result);
  }
}

// The rung's result, or a fault left in fault_ when the rung could not be evaluated at all.
bool ScanEngine::runRung(const CompiledProgram& compiled, const CompiledRung& rung, bool prev) {
  if (rung.fault != kNoSlot) {
    fault_ = Fault{FaultKind::Malformed, rung.fault, 0, {}, {}};
    return false;
  }
  const bool result =
      walk(compiled.code, rung.begin, rung.end, prev, compiled.timeStep, compiled.integerMode);
  if (rung.coil) {
    if (rung.coil->fault != kNoSlot) {
      fault_ = Fault{FaultKind::Malformed, rung.coil->fault, 0, {}, {}};
      return false;
    }
    driveCoil(*rung.coil, result, prev);
  }
  return result;
}

// Flattened: the instruction bodies, the table reads and the fault bookkeeping are inlined into
// this one loop, which is where a scan spends its time.
[[gnu::flatten]] bool ScanEngine::walk(const CompiledCode& code, std::uint32_t begin,
                                       std::uint32_t end, bool prev, double timeStep,
                                       bool integerMode) {
  const DataTables& tables = state_.tables_;
  const Instruction* const instructions = code.instructions.data();
  bool power = true;
  std::uint32_t pc = begin;
  while (pc < end) {
    const Instruction& instruction = instructions[pc];
    switch (instruction.op) {
      // The two plain contacts are most of any program: decided here without a call.
      case Op::ContactNO:
        if (power && tables.firstHolderTruth(instruction.a)) {
          ++pc;
        } else {
          power = false;
          pc = instruction.jump;
        }
        continue;
      case Op::ContactNC:
        if (power && !tables.firstHolderTruth(instruction.a)) {
          ++pc;
        } else {
          power = false;
          pc = instruction.jump;
        }
        continue;
      case Op::BranchSkip:
        pc = power ? pc + 1 : instruction.jump;
        continue;
      case Op::OrPathEnd:
        if (power) {
          pc = instruction.jump;
        } else {
          power = true;  // the next path starts afresh
          ++pc;
        }
        continue;
      case Op::AndPathEnd:
        pc = power ? pc + 1 : instruction.jump;
        continue;
      case Op::PowerOff:
        power = false;
        pc = instruction.jump;
        continue;
      default:
        break;
    }
    // With the power off, only timers, counters and faults of either run; everything else is
    // passed over (contacts and gates are not even looked at, data instructions and one-shots
    // would do nothing).
    if (!power && !runsWithPowerOff(instruction)) {
      pc = instruction.jump;
      continue;
    }
    const std::optional<bool> result =
        execute(code, instruction, power, prev, timeStep, integerMode);
    if (!result) {
      logElementFault(code);
      power = false;
    } else if (instruction.op == Op::Timer &&
               instruction.sub == static_cast<std::uint8_t>(TimerKind::OffDelay)) {
      power = *result;  // an off-delay timer's result replaces the power
    } else {
      power = power && *result;
    }
    pc = power ? pc + 1 : instruction.jump;
  }
  return power;
}

std::optional<bool> ScanEngine::execute(const CompiledCode& code, const Instruction& instruction,
                                        bool power, bool prev, double timeStep, bool integerMode) {
  DataTables& tables = state_.tables_;
  switch (instruction.op) {
    case Op::ContactNO:
      return tables.firstHolderTruth(instruction.a);
    case Op::ContactNC:
      return !tables.firstHolderTruth(instruction.a);
    case Op::Contact: {
      const auto value = tables.firstHolder(instruction.a);
      const bool now = value && value->truth();
      bool base = now;
      if (instruction.sub & contact_mode::HasCondition) {
        double reading = 0;
        if (const auto raw = tables.rawValue(instruction.a)) {
          reading = *raw;
        } else if (value && !value->isBoolean) {
          reading = value->number;
        } else {
          return false;  // not a number: false before inversion and edge test
        }
        base = compareWith(reading, static_cast<CompareOp>(instruction.b), instruction.k);
      }
      const bool level = (instruction.sub & contact_mode::NormallyClosed) ? !base : base;
      const auto edge = static_cast<EdgeKind>((instruction.sub >> contact_mode::EdgeShift) & 7);
      const bool before = tables.previousTruth(instruction.a);
      switch (edge) {
        case EdgeKind::Rising:
          return level && now && !before;
        case EdgeKind::Falling:
          return level && !now && before;
        case EdgeKind::Both:
          return level && now != before;
        case EdgeKind::None:
        case EdgeKind::Level:
          return level;
      }
      return level;
    }
    case Op::Gate: {
      const std::uint32_t* inputs = code.operands.data() + instruction.a;
      const std::uint32_t count = instruction.b;
      std::uint32_t trueCount = 0;
      for (std::uint32_t i = 0; i < count; ++i) trueCount += tables.firstHolderTruth(inputs[i]);
      switch (static_cast<GateKind>(instruction.sub)) {
        case GateKind::And:
          return trueCount == count;
        case GateKind::Or:
          return trueCount > 0;
        case GateKind::Xor:
          return (trueCount & 1) != 0;
        case GateKind::Not:
          return count == 0 || !tables.firstHolderTruth(inputs[0]);
        case GateKind::Nand:
          return trueCount != count;
        case GateKind::Nor:
          return trueCount == 0;
        case GateKind::Never:
          return false;
      }
      return false;
    }
    case Op::Timer: {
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
          accumulated = power ? minOf(accumulated + timeStep, preset) : 0;
          done = accumulated >= preset;
          timing = power && !done;
          break;
        case TimerKind::OffDelay:
          accumulated = power ? 0 : minOf(accumulated + timeStep, preset);
          done = power || accumulated < preset;
          timing = !power && done;
          break;
        case TimerKind::Pulse:
          if (power && !prev) {
            accumulated = preset;  // the pulse starts, or restarts
          } else if (accumulated > 0) {
            accumulated = maxOf(accumulated - timeStep, 0);
          }
          done = accumulated > 0;
          timing = done;
          break;
        case TimerKind::Retentive: {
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
      timer.status = static_cast<std::uint8_t>(
          (power ? kTimerEnabled : 0) | (timing ? kTimerTiming : 0) | (done ? kTimerDone : 0));
      return done;
    }
    case Op::Counter: {
      auto& counters = state_.counters_;
      if (!counters.held(instruction.a)) {
        counters.put(instruction.a, code.elements[instruction.element], CounterValues{});
      }
      CounterValues& counter = counters.values(instruction.a);
      if (instruction.b != kNoSlot && tables.anyTableTruth(instruction.b)) {
        counter.current = 0;
        counter.ov = 0;
        counter.und = 0;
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
      if (kind == CounterKind::Up) return counter.current >= instruction.k;
      if (kind == CounterKind::Down) return counter.current <= 0;
      return false;
    }
    case Op::Math: {
      if (!power) return false;
      const auto a = resolve(instruction.a, instruction.element);
      if (!a) return std::nullopt;
      const auto b = resolve(instruction.b, instruction.element);
      if (!b) return std::nullopt;
      const model::LadderElement& element = code.elements[instruction.element];
      if (a->isBoolean || b->isBoolean) {
        return failMath(instruction.element, operatorTag(element), "Inputs must be numbers");
      }
      double result = 0;
      switch (static_cast<MathKind>(instruction.sub)) {
        case MathKind::Add:
          result = a->number + b->number;
          break;
        case MathKind::Sub:
          result = a->number - b->number;
          break;
        case MathKind::Mul:
          result = a->number * b->number;
          break;
        case MathKind::Div:
          if (b->number == 0) {
            return failMath(instruction.element, operatorTag(element), "Division by zero");
          }
          result = a->number / b->number;
          break;
        case MathKind::Unknown:
          return failMath(instruction.element, operatorTag(element), "Unknown operator");
      }
      if (integerMode) result = std::trunc(result);
      if (result < kInt32Min) result = kInt32Min;
      if (result > kInt32Max) result = kInt32Max;
      tables.storeResult(instruction.c, TableValue::numeric(result), state_.cycle_);
      return true;
    }
    case Op::Move: {
      if (!power) return false;
      const auto value = resolve(instruction.a, instruction.element);
      if (!value) return std::nullopt;
      tables.storeResult(instruction.c, *value, state_.cycle_);
      return true;
    }
    case Op::Scale: {
      if (!power) return false;
      const auto x = resolve(instruction.a, instruction.element);
      if (!x) return std::nullopt;
      if (x->isBoolean) return failMath(instruction.element, "SLC", "Input must be a number");
      const auto& [inMin, inMax, outMin, outMax] = code.ranges[instruction.b];
      const double span = inMax - inMin;
      double y = outMin;
      if (span != 0) y = outMin + ((x->number - inMin) / span) * (outMax - outMin);
      y = maxOf(outMin, minOf(outMax, y));
      tables.storeResult(instruction.c, TableValue::numeric(y), state_.cycle_);
      return true;
    }
    case Op::Compare: {
      if (!power) return false;
      const auto a = resolve(instruction.a, instruction.element);
      if (!a) return std::nullopt;
      const auto b = resolve(instruction.b, instruction.element);
      if (!b) return std::nullopt;
      if (a->isBoolean || b->isBoolean) {
        return failMath(instruction.element, "CMP", "Both inputs must be numbers");
      }
      const bool result =
          compareWith(a->number, static_cast<CompareOp>(instruction.sub), b->number);
      tables.storeResult(instruction.c, TableValue::boolean(result), state_.cycle_);
      return result;
    }
    case Op::OneShot: {
      if (!power) return false;
      const bool now = tables.anyTableTruth(instruction.a);
      const bool before = tables.previousTruth(instruction.a);
      return instruction.sub ? (now && !before) : (!now && before);
    }
    case Op::Fault:
      fault_ = Fault{FaultKind::Malformed, instruction.b, instruction.element, {}, {}};
      return std::nullopt;
    case Op::BranchSkip:
    case Op::OrPathEnd:
    case Op::AndPathEnd:
    case Op::PowerOff:
      break;  // handled by the walk
  }
  return power;
}

bool ScanEngine::driveCoil(const CompiledCoil& coil, bool power, bool prev) {
  DataTables& tables = state_.tables_;
  const DataTables::Cell& cell = tables.cell(coil.address);
  // The current output value comes from the output table only.
  const TableValue current =
      cell.holds(Table::Outputs) ? cell.get(Table::Outputs) : TableValue::boolean(false);
  TableValue next;
  switch (coil.kind) {
    case CoilKind::Output:
      next =
          coil.hasValue ? TableValue{coil.value, coil.valueIsBoolean} : TableValue::boolean(power);
      break;
    case CoilKind::Latch:
      next = power ? TableValue::boolean(true) : current;
      break;
    case CoilKind::Unlatch:
      next = power ? TableValue::boolean(false) : current;
      break;
    case CoilKind::Toggle:
      if (!power || prev) return false;  // writes only in the scan in which it flips
      next = TableValue::boolean(!current.truth());
      break;
    case CoilKind::FollowPower:
      next = TableValue::boolean(power);
      break;
  }
  tables.writeOutput(coil.address, next, state_.cycle_);
  return true;
}

std::optional<TableValue> ScanEngine::resolve(std::uint32_t slot, std::uint32_t element) {
  if (const auto value = state_.tables_.firstHolder(slot)) return value;
  fault_ = Fault{FaultKind::InvalidAddress, slot, element, {}, {}};
  return std::nullopt;
}

std::optional<bool> ScanEngine::failMath(std::uint32_t element, std::string_view tag,
                                         std::string_view detail) {
  fault_ = Fault{FaultKind::Math, 0, element, detail, tag};
  return std::nullopt;
}

std::unique_ptr<LadderError> ScanEngine::faultError(const CompiledCode& code) const {
  switch (fault_.kind) {
    case FaultKind::InvalidAddress:
      return std::make_unique<InvalidMemoryAccessError>(state_.tables_.address(fault_.slot));
    case FaultKind::Math:
      return std::make_unique<MathOperationError>(fault_.tag, fault_.detail);
    case FaultKind::Malformed:
    case FaultKind::None:
      break;
  }
  return std::make_unique<MalformedRecordError>(code.faults[fault_.slot]);
}

void ScanEngine::logElementFault(const CompiledCode& code) {
  const auto error = faultError(code);
  const std::string_view type = code.elements[fault_.element].type().value_or("");
  fault_ = Fault{};
  errorLog_("Error evaluating element " + std::string(type) + ":",
            LoggedError{std::string(error->name()), error->what()});
}

}  // namespace rungwerk::engine
