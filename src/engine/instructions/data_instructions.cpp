// The data instructions (math, move, scale, compare) and the address resolution they fail by.
// The walk in scan_engine.cpp calls these; their tests are in data_instructions_test.cpp.
#include <cmath>

#include "engine/instructions/nan_min_max.h"
#include "engine/scan_engine.h"

namespace rungwerk::engine {

namespace {

// Bounds of a signed 32-bit integer. Every math result is clamped to them; for example, 2147483647
// + 1 stores 2147483647.
constexpr double kInt32Min = -2147483648.0;
constexpr double kInt32Max = 2147483647.0;

// The tag of a math element's errors: its operator text, or "none" when it has none.
std::string_view operatorTag(const model::LadderElement& element) {
  // The "none" tag is the one the log shows for a math element without an operator field.
  return element.mathOperator().value_or("none");
}

}  // namespace

// Resolves A and then B, so a missing A reports A and B is never read. It then rejects boolean
// operands, computes the result, truncates it in integer mode, clamps it and stores it into C. It
// returns true on success. Every failure records a fault and returns nullopt, so the result is
// never false. The unknown-operator case is reached only after both resolution and the number test
// have passed.
std::optional<bool> ScanEngine::runMath(const CompiledCode& code, const Instruction& instruction,
                                        bool integerMode) {
  DataTables& tables = state_.tables_;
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
      // -0.0 == 0 is true, so a negative-zero divisor also fails here.
      if (b->number == 0) {
        return failMath(instruction.element, operatorTag(element), "Division by zero");
      }
      result = a->number / b->number;
      break;
    case MathKind::Unknown:
      return failMath(instruction.element, operatorTag(element), "Unknown operator");
  }
  // Truncation happens before clamping and rounds toward zero: -7 / 2 = -3.5 becomes -3.
  if (integerMode) result = std::trunc(result);
  if (result < kInt32Min) result = kInt32Min;
  if (result > kInt32Max) result = kInt32Max;
  // The tests show where the result lands: it replaces an existing output entry and otherwise goes
  // to memory, even when the address is also held in the inputs.
  tables.storeResult(instruction.c, TableValue::numeric(result), state_.cycle_);
  return true;
}

// Copies the value unchanged, boolean or number. It fails only when the source cannot be resolved.
std::optional<bool> ScanEngine::runMove(const Instruction& instruction) {
  DataTables& tables = state_.tables_;
  const auto value = resolve(instruction.a, instruction.element);
  if (!value) return std::nullopt;
  tables.storeResult(instruction.c, *value, state_.cycle_);
  return true;
}

// Maps X linearly from [inMin, inMax] onto [outMin, outMax], dividing before multiplying: 7 on
// 0..100 to 0..10 gives 7 / 100 * 10 = 0.7000000000000001.
std::optional<bool> ScanEngine::runScale(const CompiledCode& code, const Instruction& instruction) {
  DataTables& tables = state_.tables_;
  const auto x = resolve(instruction.a, instruction.element);
  if (!x) return std::nullopt;
  if (x->isBoolean) return failMath(instruction.element, "SLC", "Input must be a number");
  const auto& [inMin, inMax, outMin, outMax] = code.ranges[instruction.b];
  const double span = inMax - inMin;
  double y = outMin;
  // A zero span leaves y at outMin; a flat input range of 20..20 with an output of 3..9 stores 3.
  if (span != 0) y = outMin + ((x->number - inMin) / span) * (outMax - outMin);
  // The clamp applies minOf before maxOf. For an inverted output range of 100..0 and X = 7, y = 93
  // becomes minOf(0, 93) = 0 and then maxOf(100, 0) = 100.
  y = maxOf(outMin, minOf(outMax, y));
  tables.storeResult(instruction.c, TableValue::numeric(y), state_.cycle_);
  return true;
}

// Unlike the other data instructions, it returns the comparison itself, so rung power follows it.
// The same boolean is stored into C, and an unlisted operator yields false.
std::optional<bool> ScanEngine::runCompare(const Instruction& instruction) {
  DataTables& tables = state_.tables_;
  const auto a = resolve(instruction.a, instruction.element);
  if (!a) return std::nullopt;
  const auto b = resolve(instruction.b, instruction.element);
  if (!b) return std::nullopt;
  if (a->isBoolean || b->isBoolean) {
    return failMath(instruction.element, "CMP", "Both inputs must be numbers");
  }
  const bool result = compareWith(a->number, static_cast<CompareOp>(instruction.sub), b->number);
  tables.storeResult(instruction.c, TableValue::boolean(result), state_.cycle_);
  return result;
}

// firstHolder reads the inputs, then memory, then outputs, as the resolution test shows. A miss
// records an invalid-address fault with the slot and the element index.
std::optional<TableValue> ScanEngine::resolve(std::uint32_t slot, std::uint32_t element) {
  if (const auto value = state_.tables_.firstHolder(slot)) return value;
  fault_ = Fault{FaultKind::InvalidAddress, slot, element, {}, {}};
  return std::nullopt;
}

// Records a math fault with no slot. The log shows it as "Math operation error (tag): detail".
std::optional<bool> ScanEngine::failMath(std::uint32_t element, std::string_view tag,
                                         std::string_view detail) {
  fault_ = Fault{FaultKind::Math, 0, element, detail, tag};
  return std::nullopt;
}

}  // namespace rungwerk::engine
