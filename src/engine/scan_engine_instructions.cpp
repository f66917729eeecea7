// The engine's instructions applied to records one at a time, outside a scan. They compile the
// record exactly as a load would and run the same code as the scan, so there is one definition
// of each instruction's behaviour.
#include "engine/scan_engine.h"

namespace rungwerk::engine {

// Looks up the compiled operator for `op` with compareOpOf and applies compareWith, the same pair
// the compiled compare instructions use, so a comparison called here and one inside a scan agree.
bool ScanEngine::compare(double a, std::string_view op, double b) {
  return compareWith(a, compareOpOf(op), b);
}

// Resolves the address across all the tables, not one: it takes whatever value firstHolder reports
// for the interned slot. An address that was never interned, or whose slot no table holds any
// longer, throws InvalidMemoryAccessError. For example, after clearInputs an address still held in
// memory resolves to its memory value.
DataValue ScanEngine::getValueFromAddress(std::string_view address) const {
  const auto slot = state_.tables_.find(address);
  if (slot) {
    if (const auto value = state_.tables_.firstHolder(*slot)) return toDataValue(*value);
  }
  throw InvalidMemoryAccessError(address);
}

// The error is built from the recorded fault before fault_ is reset, so the next call starts with
// no fault. Invalid-memory and math errors are rethrown as their own types so that callers can
// catch them. Every other kind becomes a MalformedRecordError that carries the original message.
void ScanEngine::throwFault(const CompiledCode& code) {
  const auto error = faultError(code);
  fault_ = Fault{};
  if (const auto* invalid = dynamic_cast<const InvalidMemoryAccessError*>(error.get())) {
    throw *invalid;
  }
  if (const auto* math = dynamic_cast<const MathOperationError*>(error.get())) throw *math;
  throw MalformedRecordError(error->what());
}

// Compiles one element into fresh code against compileTargets(), then executes only its first
// instruction with the caller's power and prev. If no program is held, the time step is 100 and
// integer mode is off. An element that compiles to no instructions gives nullopt. An empty execute
// result means a fault was recorded, and throwFault raises it.
std::optional<bool> ScanEngine::evaluateAlone(const model::LadderElement& element, bool power,
                                              bool prev) {
  CompiledCode code;
  compileElement(element, code, compileTargets());
  if (code.instructions.empty()) return std::nullopt;
  const auto result =
      execute(code, code.instructions.front(), power, prev, program_ ? compiled_.timeStep : 100,
              program_ ? compiled_.integerMode : false);
  if (!result) throwFault(code);
  return result;
}

// The contact and gate wrappers run with power on and prev false. In every wrapper an element that
// compiles to nothing reads as false.
bool ScanEngine::evaluateContact(const model::LadderElement& contact) {
  return evaluateAlone(contact, true, false).value_or(false);
}

bool ScanEngine::evaluateGate(const model::LadderElement& gate) {
  return evaluateAlone(gate, true, false).value_or(false);
}

bool ScanEngine::evaluateOneShot(const model::LadderElement& oneShot, bool power, bool prev) {
  return evaluateAlone(oneShot, power, prev).value_or(false);
}

bool ScanEngine::evaluateTimer(const model::LadderElement& timer, bool power, bool prev) {
  return evaluateAlone(timer, power, prev).value_or(false);
}

bool ScanEngine::evaluateCounter(const model::LadderElement& counter, bool power, bool prev) {
  return evaluateAlone(counter, power, prev).value_or(false);
}

bool ScanEngine::evaluateMath(const model::LadderElement& math, bool power) {
  return evaluateAlone(math, power, false).value_or(false);
}

bool ScanEngine::evaluateMove(const model::LadderElement& move, bool power) {
  return evaluateAlone(move, power, false).value_or(false);
}

bool ScanEngine::evaluateScale(const model::LadderElement& scale, bool power) {
  return evaluateAlone(scale, power, false).value_or(false);
}

bool ScanEngine::evaluateCompare(const model::LadderElement& compare, bool power) {
  return evaluateAlone(compare, power, false).value_or(false);
}

// A branch with no paths is still compiled, so that the b operand of its first instruction can
// name the fault. It is then raised as Malformed. Otherwise the branch runs as a series of one
// element, through the same series code a rung uses.
bool ScanEngine::evaluateBranch(const model::LadderElement& branch, bool prev) {
  if (!branch.paths()) {
    CompiledCode code;
    compileElement(branch, code, compileTargets());
    fault_ = Fault{FaultKind::Malformed, code.instructions.front().b, 0, {}, {}};
    throwFault(code);
  }
  return evaluateSeries(model::Series{branch}, prev);
}

// The power-off jumps are linked over the whole instruction range before walk runs that same range
// from 0 to the end.
bool ScanEngine::evaluateSeries(const model::Series& series, bool prev) {
  CompiledCode code;
  compileSeries(series, code, compileTargets());
  linkPowerOffJumps(code, 0, static_cast<std::uint32_t>(code.instructions.size()));
  return walk(code, 0, static_cast<std::uint32_t>(code.instructions.size()), prev,
              program_ ? compiled_.timeStep : 100, program_ ? compiled_.integerMode : false);
}

// A coil whose compile reports a fault slot is raised as Malformed, so driveCoil is reached only
// for a coil that compiled cleanly.
void ScanEngine::activateCoil(const model::LadderElement& coil, bool power, bool prev) {
  CompiledCode code;
  const CompiledCoil compiled = compileCoil(coil, code, compileTargets());
  if (compiled.fault != kNoSlot) {
    fault_ = Fault{FaultKind::Malformed, compiled.fault, 0, {}, {}};
    throwFault(code);
  }
  driveCoil(compiled, power, prev);
}

// Only a Coil in the last place is driven, and it gets the series result as its power. A rung
// ending in any other element just returns the result. A rung with no series throws instead of
// being read as false.
bool ScanEngine::evaluateRung(const model::Rung& rung, bool prev) {
  const auto series = rung.series();
  if (!series) throw MalformedRecordError(missingFieldMessage("series"));
  const bool result = evaluateSeries(*series, prev);
  if (!series->empty() && series->back().kind() == model::ElementKind::Coil) {
    activateCoil(series->back(), result, prev);
  }
  return result;
}

void ScanEngine::handleCounterResets() {
  if (program_) runCounterResets(compiled_);
}

// When the held program itself is passed in, its compiled form is reused. Any other program is
// compiled afresh with a throwaway pool of rung ids but with the engine's own tables, timers and
// counters, so the resets act on the live records.
void ScanEngine::handleTimerResets(const model::LadderProgram& program) {
  if (program_ && program.sameAs(*program_)) return runTimerResets(compiled_);
  AddressPool rungIds;
  const CompiledProgram compiled = compileProgram(
      program, CompileTargets{state_.tables_, state_.timers_, state_.counters_, rungIds});
  runTimerResets(compiled);
}

}  // namespace rungwerk::engine
