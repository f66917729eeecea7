#include "engine/scan_engine.h"

namespace rungwerk::engine {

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
// this one loop, which is where a scan spends its time. The families' files compile with this
// one as a single unit (see CMakeLists.txt), so their rules are inlined here too.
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
  const DataTables& tables = state_.tables_;
  switch (instruction.op) {
    case Op::ContactNO:
      return tables.firstHolderTruth(instruction.a);
    case Op::ContactNC:
      return !tables.firstHolderTruth(instruction.a);
    case Op::Contact:
      return runContact(instruction);
    case Op::Gate:
      return runGate(code, instruction);
    case Op::OneShot:
      if (!power) return false;
      return runOneShot(instruction);
    case Op::Timer:
      return runTimer(code, instruction, power, prev, timeStep);
    case Op::Counter:
      return runCounter(code, instruction, power, prev);
    case Op::Math:
      if (!power) return false;
      return runMath(code, instruction, integerMode);
    case Op::Move:
      if (!power) return false;
      return runMove(instruction);
    case Op::Scale:
      if (!power) return false;
      return runScale(code, instruction);
    case Op::Compare:
      if (!power) return false;
      return runCompare(instruction);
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
