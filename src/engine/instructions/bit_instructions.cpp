// The bit instructions: contacts with a condition or an edge, gates, one-shots and the coil that
// ends a rung. (Plain contacts are decided in the walk itself.) The walk in scan_engine.cpp calls
// these; their tests are in bit_instructions_test.cpp.
#include "engine/scan_engine.h"

namespace rungwerk::engine {

bool ScanEngine::runContact(const Instruction& instruction) const {
  const DataTables& tables = state_.tables_;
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

bool ScanEngine::runGate(const CompiledCode& code, const Instruction& instruction) const {
  const DataTables& tables = state_.tables_;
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

bool ScanEngine::runOneShot(const Instruction& instruction) const {
  const DataTables& tables = state_.tables_;
  const bool now = tables.anyTableTruth(instruction.a);
  const bool before = tables.previousTruth(instruction.a);
  return instruction.sub ? (now && !before) : (!now && before);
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

}  // namespace rungwerk::engine
