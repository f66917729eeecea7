/*
 * Compiles a ladder program's record tree into the flat instruction array that the scan walks.
 * compileProgram visits each rung and compiles its series element by element through
 * compileElement, interning every address, timer, counter and rung id into the shared
 * CompileTargets. It then links the power-off jumps over the rung's whole instruction range and
 * gathers the counter and timer reset passes and the final coil. An element whose required fields
 * are missing becomes a Fault instruction rather than being dropped, and most instructions keep an
 * index to their record in code.elements.
 */
#include "engine/compiled/compiled_program.h"

#include <cmath>
#include <limits>
#include <string>

namespace rungwerk::engine {

namespace {

using model::ElementKind;
using model::LadderElement;

// Returns the new element's position in code.elements; instructions, coils and reset entries store
// this index rather than the record.
std::uint32_t addElement(CompiledCode& code, const LadderElement& element) {
  code.elements.push_back(element);
  return static_cast<std::uint32_t>(code.elements.size() - 1);
}

// Message indexes are positions in code.faults, stored in a Fault instruction's b, a coil's fault
// or a rung's fault.
std::uint32_t addFault(CompiledCode& code, std::string message) {
  code.faults.push_back(std::move(message));
  return static_cast<std::uint32_t>(code.faults.size() - 1);
}

// Kinds the walk skips with the power off fail only when the power reaches them; timers and
// counters run with any power, so a malformed one fails in every scan.
void emitFault(CompiledCode& code, const LadderElement& element, std::string_view field,
               bool skippedWithPowerOff) {
  // Timer and counter faults get sub 0, which runsWithPowerOff treats as a stop, so the walk still
  // reaches and fails on them after a contact has opened.
  Instruction fault{Op::Fault};
  fault.sub = skippedWithPowerOff ? 1 : 0;
  fault.b = addFault(code, missingFieldMessage(field));
  fault.element = addElement(code, element);
  code.instructions.push_back(fault);
}

// An optional address field: a slot when it holds a non-empty string, none otherwise.
std::uint32_t resetSlot(const LadderElement& element, DataTables& tables) {
  const auto address = element.resetAddress();
  if (!address || address->empty()) return kNoSlot;
  return tables.intern(*address);
}

// An empty edge string counts as no edge; None and Level both let a contact without a condition
// compile to a plain opcode.
EdgeKind edgeKindOf(std::optional<std::string_view> edge) {
  if (!edge || edge->empty()) return EdgeKind::None;
  if (*edge == "RISING") return EdgeKind::Rising;
  if (*edge == "FALLING") return EdgeKind::Falling;
  if (*edge == "BOTH") return EdgeKind::Both;
  return EdgeKind::Level;  // an unlisted edge type gives the level result
}

// Comparing an empty optional with a literal is false, so an absent gate type gives Never just as
// an unlisted one does; the other kind mappings below work the same way.
GateKind gateKindOf(std::optional<std::string_view> gate) {
  if (gate == "AND") return GateKind::And;
  if (gate == "OR") return GateKind::Or;
  if (gate == "XOR") return GateKind::Xor;
  if (gate == "NOT") return GateKind::Not;
  if (gate == "NAND") return GateKind::Nand;
  if (gate == "NOR") return GateKind::Nor;
  return GateKind::Never;
}

TimerKind timerKindOf(std::optional<std::string_view> timer) {
  if (timer == "TON") return TimerKind::OnDelay;
  if (timer == "TOF") return TimerKind::OffDelay;
  if (timer == "TP") return TimerKind::Pulse;
  if (timer == "RTO") return TimerKind::Retentive;
  return TimerKind::Inert;
}

CounterKind counterKindOf(std::optional<std::string_view> counter) {
  // CTUD compiles the same as CTU.
  if (counter == "CTU" || counter == "CTUD") return CounterKind::Up;
  if (counter == "CTD") return CounterKind::Down;
  return CounterKind::Inert;
}

MathKind mathKindOf(std::optional<std::string_view> op) {
  if (op == "ADD") return MathKind::Add;
  if (op == "SUB") return MathKind::Sub;
  if (op == "MUL") return MathKind::Mul;
  if (op == "DIV") return MathKind::Div;
  return MathKind::Unknown;
}

// Each coil kind has several accepted spellings; an absent or unlisted coil type gives
// FollowPower.
CoilKind coilKindOf(std::optional<std::string_view> coil) {
  if (coil == "OUTPUT" || coil == "OTE") return CoilKind::Output;
  if (coil == "SET" || coil == "OTL" || coil == "LATCH") return CoilKind::Latch;
  if (coil == "RESET" || coil == "OTU" || coil == "UNLATCH") return CoilKind::Unlatch;
  if (coil == "TOGGLE") return CoilKind::Toggle;
  return CoilKind::FollowPower;
}

void compileContact(const LadderElement& element, CompiledCode& code, DataTables& tables) {
  const auto address = element.address();
  if (!address) return emitFault(code, element, "address", true);
  // Any contact type other than exactly "NO", an absent one included, compiles as normally closed.
  const bool normallyClosed = element.contactType() != "NO";
  const EdgeKind edge = edgeKindOf(element.edgeType());
  // A condition that is not an object counts as no condition, like any optional field of the
  // wrong type.
  const auto condition = element.condition();
  Instruction instruction{Op::Contact};
  instruction.a = tables.intern(*address);
  instruction.element = addElement(code, element);
  // Only a contact with neither a condition nor a real edge gets a plain opcode that the walk
  // decides in its loop; every other contact keeps the general Contact op with its mode packed
  // into sub.
  if (!condition && (edge == EdgeKind::None || edge == EdgeKind::Level)) {
    instruction.op = normallyClosed ? Op::ContactNC : Op::ContactNO;
  } else {
    // Worked bits: a normally-closed rising contact without a condition gives 1 | 0 | (1 << 2) =
    // 5; a normally-open contact with a condition and a Level edge gives 0 | 2 | (4 << 2) = 18.
    instruction.sub =
        static_cast<std::uint8_t>((normallyClosed ? contact_mode::NormallyClosed : 0) |
                                  (condition ? contact_mode::HasCondition : 0) |
                                  (static_cast<std::uint8_t>(edge) << contact_mode::EdgeShift));
    if (condition) {
      instruction.b = static_cast<std::uint32_t>(compareOpOf(condition->op));
      // A condition without a value compares against NaN, so by compareWith every operator but !=
      // is false.
      instruction.k = condition->value.value_or(std::numeric_limits<double>::quiet_NaN());
    }
  }
  code.instructions.push_back(instruction);
}

void compileTimer(const LadderElement& element, CompiledCode& code, const CompileTargets& targets) {
  const auto instanceId = element.instanceId();
  // The instance id is checked before the preset, so when both are missing the fault names
  // instanceId.
  if (!instanceId) return emitFault(code, element, "instanceId", false);
  const auto preset = element.preset();
  if (!preset) return emitFault(code, element, "preset", false);
  Instruction instruction{Op::Timer};
  const TimerKind kind = timerKindOf(element.timerType());
  instruction.sub = static_cast<std::uint8_t>(kind);
  instruction.a = targets.timers.intern(*instanceId);
  // Only a retentive timer records a reset address in b; the other timer kinds keep kNoSlot even
  // if the record names one.
  if (kind == TimerKind::Retentive) instruction.b = resetSlot(element, targets.tables);
  instruction.k = *preset;
  instruction.element = addElement(code, element);
  code.instructions.push_back(instruction);
}

void compileCounter(const LadderElement& element, CompiledCode& code,
                    const CompileTargets& targets) {
  const auto instanceId = element.instanceId();
  if (!instanceId) return emitFault(code, element, "instanceId", false);
  const auto preset = element.preset();
  if (!preset) return emitFault(code, element, "preset", false);
  Instruction instruction{Op::Counter};
  instruction.sub = static_cast<std::uint8_t>(counterKindOf(element.counterType()));
  instruction.a = targets.counters.intern(*instanceId);
  // Every counter kind records its reset address when it has one; the counter reset pass is
  // gathered from the same field.
  instruction.b = resetSlot(element, targets.tables);
  instruction.k = *preset;
  instruction.element = addElement(code, element);
  code.instructions.push_back(instruction);
}

void compileGate(const LadderElement& element, CompiledCode& code, DataTables& tables) {
  const auto inputs = element.inputs();
  if (!inputs) return emitFault(code, element, "inputs", true);
  Instruction instruction{Op::Gate};
  instruction.sub = static_cast<std::uint8_t>(gateKindOf(element.gateType()));
  // Gate inputs live in code.operands: a is the first operand's index and b their count, so a gate
  // with three inputs compiled while operands holds 5 entries gets a = 5, b = 3 and reads
  // operands[5] to operands[7].
  instruction.a = static_cast<std::uint32_t>(code.operands.size());
  instruction.b = static_cast<std::uint32_t>(inputs->size());
  for (const auto input : *inputs) code.operands.push_back(tables.intern(input));
  instruction.element = addElement(code, element);
  code.instructions.push_back(instruction);
}

void compileBranch(const LadderElement& element, CompiledCode& code,
                   const CompileTargets& targets) {
  const auto paths = element.paths();
  if (!paths) return emitFault(code, element, "paths", true);
  // Only the exact logic "AND" makes every path required; any other value, an absent one included,
  // compiles as OR.
  const bool allPaths = element.logic() == "AND";
  const std::uint32_t elementIndex = addElement(code, element);
  // The BranchSkip is emitted before the paths, so its index is kept to patch its jump once the
  // branch's end is known.
  const std::size_t skip = code.instructions.size();
  code.instructions.push_back(Instruction{Op::BranchSkip});
  code.instructions[skip].element = elementIndex;
  std::vector<std::size_t> pathEnds;
  if (paths->empty()) {
    // No path: AND conducts, OR does not.
    if (!allPaths) code.instructions.push_back(Instruction{Op::PowerOff});
  }
  for (std::size_t i = 0; i < paths->size(); ++i) {
    compileSeries((*paths)[i], code, targets);
    // No path end follows the last path: it falls through, and its power becomes the branch's
    // result.
    if (i + 1 < paths->size()) {
      pathEnds.push_back(code.instructions.size());
      Instruction end{allPaths ? Op::AndPathEnd : Op::OrPathEnd};
      end.element = elementIndex;
      code.instructions.push_back(end);
    }
  }
  // Example: an OR branch with two one-contact paths starting at 10 emits BranchSkip at 10, a
  // contact at 11, OrPathEnd at 12 and a contact at 13; the skip and the path end both jump to 14.
  const auto after = static_cast<std::uint32_t>(code.instructions.size());
  code.instructions[skip].jump = after;
  for (const std::size_t end : pathEnds) code.instructions[end].jump = after;
}

void compileMath(const LadderElement& element, CompiledCode& code, DataTables& tables) {
  const auto inputA = element.inputA();
  if (!inputA) return emitFault(code, element, "inputA", true);
  const auto inputB = element.inputB();
  if (!inputB) return emitFault(code, element, "inputB", true);
  const auto output = element.outputAddress();
  if (!output) return emitFault(code, element, "outputAddress", true);
  Instruction instruction{Op::Math};
  instruction.sub = static_cast<std::uint8_t>(mathKindOf(element.mathOperator()));
  // Operands and the result are interned as plain addresses; mathKindOf maps an absent or unlisted
  // operator to Unknown.
  instruction.a = tables.intern(*inputA);
  instruction.b = tables.intern(*inputB);
  instruction.c = tables.intern(*output);
  instruction.element = addElement(code, element);
  code.instructions.push_back(instruction);
}

void compileOneShot(const LadderElement& element, CompiledCode& code, DataTables& tables) {
  const auto address = element.address();
  if (!address) return emitFault(code, element, "address", true);
  Instruction instruction{Op::OneShot};
  // Only an exact "RISING" gives a rising one-shot; every other edge type, an absent one included,
  // gives falling.
  instruction.sub = element.edgeType() == "RISING" ? 1 : 0;
  instruction.a = tables.intern(*address);
  instruction.element = addElement(code, element);
  code.instructions.push_back(instruction);
}

void compileMove(const LadderElement& element, CompiledCode& code, DataTables& tables) {
  const auto source = element.source();
  if (!source) return emitFault(code, element, "source", true);
  const auto destination = element.destination();
  if (!destination) return emitFault(code, element, "destination", true);
  Instruction instruction{Op::Move};
  instruction.a = tables.intern(*source);
  instruction.c = tables.intern(*destination);
  instruction.element = addElement(code, element);
  code.instructions.push_back(instruction);
}

void compileScale(const LadderElement& element, CompiledCode& code, DataTables& tables) {
  const auto input = element.inputAddress();
  if (!input) return emitFault(code, element, "inputAddress", true);
  const auto destination = element.destination();
  if (!destination) return emitFault(code, element, "destination", true);
  // The bounds are checked in the order inMin, inMax, outMin, outMax, and the first absent one is
  // the field the fault names.
  const std::array<std::pair<std::optional<double>, std::string_view>, 4> range{{
      {element.inMin(), "inMin"},
      {element.inMax(), "inMax"},
      {element.outMin(), "outMin"},
      {element.outMax(), "outMax"},
  }};
  std::array<double, 4> bounds{};
  for (std::size_t i = 0; i < range.size(); ++i) {
    if (!range[i].first) return emitFault(code, element, range[i].second, true);
    bounds[i] = *range[i].first;
  }
  Instruction instruction{Op::Scale};
  instruction.a = tables.intern(*input);
  // b is the index of this element's four bounds in code.ranges, taken just before they are
  // appended.
  instruction.b = static_cast<std::uint32_t>(code.ranges.size());
  instruction.c = tables.intern(*destination);
  code.ranges.push_back(bounds);
  instruction.element = addElement(code, element);
  code.instructions.push_back(instruction);
}

void compileCompare(const LadderElement& element, CompiledCode& code, DataTables& tables) {
  const auto inputA = element.inputA();
  if (!inputA) return emitFault(code, element, "inputA", true);
  const auto inputB = element.inputB();
  if (!inputB) return emitFault(code, element, "inputB", true);
  const auto output = element.outputAddress();
  if (!output) return emitFault(code, element, "outputAddress", true);
  Instruction instruction{Op::Compare};
  // An absent or unlisted operator compiles as Never, which compareWith always evaluates as false.
  instruction.sub = static_cast<std::uint8_t>(compareOpOf(element.op()));
  instruction.a = tables.intern(*inputA);
  instruction.b = tables.intern(*inputB);
  instruction.c = tables.intern(*output);
  instruction.element = addElement(code, element);
  code.instructions.push_back(instruction);
}

// Every counter with a reset address, in the order of the counter reset pass: every element of
// the series and, after a branch itself, every element of each of its paths, at any depth. A
// branch whose paths cannot be read has nothing to visit.
void collectCounterResets(const model::Series& series, CompiledProgram& compiled,
                          const CompileTargets& targets) {
  for (const LadderElement element : series) {
    const ElementKind kind = element.kind();
    if (kind == ElementKind::Counter) {
      const auto instanceId = element.instanceId();
      const std::uint32_t reset = resetSlot(element, targets.tables);
      // Each entry found here adds the element to code.elements and keeps that new index for the
      // reset pass.
      if (instanceId && reset != kNoSlot) {
        compiled.counterResets.push_back(CounterReset{targets.counters.intern(*instanceId), reset,
                                                      addElement(compiled.code, element)});
      }
    } else if (kind == ElementKind::Branch) {
      if (const auto paths = element.paths()) {
        for (const model::Series& path : *paths) collectCounterResets(path, compiled, targets);
      }
    }
  }
}

void collectTimerResets(const model::Series& series, CompiledProgram& compiled,
                        const CompileTargets& targets) {
  for (const LadderElement element : series) {
    // Unlike the counter pass, only RTO timers of this series itself are taken; elements inside
    // branch paths are not visited.
    if (element.kind() != ElementKind::Timer || element.timerType() != "RTO") continue;
    const auto instanceId = element.instanceId();
    const std::uint32_t reset = resetSlot(element, targets.tables);
    if (instanceId && reset != kNoSlot) {
      compiled.timerResets.push_back(TimerReset{targets.timers.intern(*instanceId), reset,
                                                addElement(compiled.code, element)});
    }
  }
}

}  // namespace

std::string missingFieldMessage(std::string_view field) {
  return "The \"" + std::string(field) + "\" field is missing or has the wrong type";
}

// Shared by contacts with conditions and by Compare elements; anything outside the six symbols
// gives Never.
CompareOp compareOpOf(std::optional<std::string_view> op) {
  if (op == "==") return CompareOp::Equal;
  if (op == "!=") return CompareOp::NotEqual;
  if (op == ">") return CompareOp::Greater;
  if (op == "<") return CompareOp::Less;
  if (op == ">=") return CompareOp::GreaterEqual;
  if (op == "<=") return CompareOp::LessEqual;
  return CompareOp::Never;
}

double timeStepOf(const model::LadderProgram& program) {
  const auto cycleTime = program.cycleTime();
  if (!cycleTime) return 100;
  // A NaN cycle time fails isfinite and gives 0, as does -5; 0 itself and 20 pass through
  // unchanged.
  if (!std::isfinite(*cycleTime) || *cycleTime < 0) return 0;
  return *cycleTime;
}

void compileElement(const LadderElement& element, CompiledCode& code,
                    const CompileTargets& targets) {
  switch (element.kind()) {
    case ElementKind::Contact:
      return compileContact(element, code, targets.tables);
    case ElementKind::Timer:
      return compileTimer(element, code, targets);
    case ElementKind::Counter:
      return compileCounter(element, code, targets);
    case ElementKind::Gate:
      return compileGate(element, code, targets.tables);
    case ElementKind::Branch:
      return compileBranch(element, code, targets);
    case ElementKind::Math:
      return compileMath(element, code, targets.tables);
    case ElementKind::OneShot:
      return compileOneShot(element, code, targets.tables);
    case ElementKind::Move:
      return compileMove(element, code, targets.tables);
    case ElementKind::Scale:
      return compileScale(element, code, targets.tables);
    case ElementKind::Compare:
      return compileCompare(element, code, targets.tables);
    case ElementKind::Coil:  // only a rung's final coil acts, and the rung drives it
    case ElementKind::NoOp:
    case ElementKind::Unknown:  // passed over: the power is unchanged
      return;
  }
}

void compileSeries(const model::Series& series, CompiledCode& code, const CompileTargets& targets) {
  // Elements are compiled in series order, so instruction order is evaluation order, and nested
  // branches append their paths in place.
  for (const LadderElement element : series) compileElement(element, code, targets);
}

void linkPowerOffJumps(CompiledCode& code, std::uint32_t begin, std::uint32_t end) {
  auto& instructions = code.instructions;
  // landing[i - begin]: where a walk with the power off that arrives at i really stops. Built
  // from the back, since a branch skip only ever jumps forward.
  std::vector<std::uint32_t> landing(end - begin + 1, end);
  // The condition pc-- > begin counts down from end - 1 to begin without wrapping the unsigned
  // index when begin is 0.
  for (std::uint32_t pc = end; pc-- > begin;) {
    const Instruction& instruction = instructions[pc];
    if (runsWithPowerOff(instruction)) {
      // The loop runs backwards and a branch's jump points forward, so the landing at that jump is
      // already filled in when its BranchSkip is reached.
      landing[pc - begin] = pc;
    } else if (instruction.op == Op::BranchSkip) {
      // A branch reached with the power off is skipped whole, with everything inside it.
      landing[pc - begin] = landing[instruction.jump - begin];
    } else {
      landing[pc - begin] = landing[pc + 1 - begin];
    }
  }
  // Each instruction's jump is the landing of the instruction after it: contact 0, contact 1,
  // timer 2 and math 3 with begin 0 and end 4 get jumps 2, 2, 4 and 4, so an open first contact
  // goes straight to the timer.
  for (std::uint32_t pc = begin; pc < end; ++pc) {
    switch (instructions[pc].op) {
      case Op::BranchSkip:
      case Op::OrPathEnd:
      case Op::AndPathEnd:
        break;  // their jump is the branch's end
      default:
        instructions[pc].jump = landing[pc + 1 - begin];
    }
  }
}

CompiledCoil compileCoil(const LadderElement& coil, CompiledCode& code,
                         const CompileTargets& targets) {
  CompiledCoil compiled;
  // The kind is set even when the address is missing; then address stays kNoSlot and only fault is
  // set.
  compiled.kind = coilKindOf(coil.coilType());
  const auto address = coil.address();
  if (!address) {
    compiled.fault = addFault(code, missingFieldMessage("address"));
    return compiled;
  }
  compiled.address = targets.tables.intern(*address);
  // A target value of another type than boolean or number counts as absent.
  if (const auto value = coil.value()) {
    compiled.hasValue = true;
    compiled.valueIsBoolean = std::holds_alternative<bool>(*value);
    // A boolean target is stored as 1 or 0, and valueIsBoolean keeps true apart from the number 1.
    compiled.value =
        compiled.valueIsBoolean ? (std::get<bool>(*value) ? 1 : 0) : std::get<double>(*value);
  }
  return compiled;
}

CompiledProgram compileProgram(const model::LadderProgram& program, const CompileTargets& targets) {
  CompiledProgram compiled;
  // Time step and integer mode are set before the rungs are read, so a program without readable
  // rungs still carries them.
  compiled.timeStep = timeStepOf(program);
  compiled.integerMode = program.integerMode().value_or(false);
  const auto rungs = program.rungs();
  if (!rungs) return compiled;
  compiled.rungs.reserve(rungs->size());
  for (const model::Rung rung : *rungs) {
    CompiledRung out;
    const auto id = rung.id();
    out.id = id ? std::string(*id) : std::string();
    // A rung without an id keeps an empty id string and shares the kRungWithoutId key with every
    // other rung that has none.
    out.key = targets.rungIds.intern(id ? *id : kRungWithoutId);
    // An absent enabled flag counts as false, yet a disabled rung is still compiled in full.
    out.enabled = rung.enabled().value_or(false);
    const auto series = rung.series();
    // begin is taken before compiling, so [begin, end) covers exactly this rung's instructions; a
    // rung without a series gets begin equal to end and only a fault.
    out.begin = static_cast<std::uint32_t>(compiled.code.instructions.size());
    if (!series) {
      out.fault = addFault(compiled.code, missingFieldMessage("series"));
    } else {
      compileSeries(*series, compiled.code, targets);
      // Jumps are linked over the whole rung at once, after compiling, because a jump can point
      // only to an instruction emitted later.
      linkPowerOffJumps(compiled.code, out.begin,
                        static_cast<std::uint32_t>(compiled.code.instructions.size()));
      // Counter resets are gathered from every rung, enabled or not and inside branches too, while
      // timer resets come only from enabled rungs.
      collectCounterResets(*series, compiled, targets);
      if (out.enabled) collectTimerResets(*series, compiled, targets);
      // The coil adds no instruction, so end is unaffected; the compiled coil is kept on the rung
      // itself.
      if (!series->empty() && series->back().kind() == ElementKind::Coil) {
        out.coil = compileCoil(series->back(), compiled.code, targets);
      }
    }
    out.end = static_cast<std::uint32_t>(compiled.code.instructions.size());
    compiled.rungs.push_back(std::move(out));
  }
  return compiled;
}

}  // namespace rungwerk::engine
