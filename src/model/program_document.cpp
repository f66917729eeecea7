/*
 * Checks a parsed JSON program document against constant field tables before it is wrapped as a
 * LadderProgram, and writes a program back as JSON. Each record kind has a table of FieldRule
 * entries giving a field's name, the shape its value must have and whether it must be present;
 * `rulesOf` picks an element's table by its kind. ProgramChecker walks the program, its rungs,
 * each series, nested branch paths, symbols and tests depth first, builds a location such as
 * "rungs[0].series[2]" on the way, and stops at the first fault. `readProgramAndTests` also hands
 * the checker the test steps that `readJson` streamed out, since the document's value then lacks
 * them.
 */
#include "model/program_document.h"

#include <array>
#include <optional>
#include <span>

#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/program_test.h"

namespace rungwerk::model {

namespace {

// The kinds of value a field may be required to hold. Condition and Paths are checked past their
// outer type: a condition's own fields, and every element inside every path.
enum class Shape { String, Number, Boolean, DataValue, StringList, Condition, Paths };
enum class Presence { Required, Optional };

// One field of a record: the key it is found under, the shape its value must have, and whether a
// missing key is a fault.
struct FieldRule {
  std::string_view name;
  Shape shape;
  Presence presence;
};

using Rules = std::span<const FieldRule>;

// The program's own scalar fields. "rungs", "symbols" and "tests" are checked separately in
// `checkProgram` because their items need checks of their own.
constexpr FieldRule kProgramRules[] = {
    {"name", Shape::String, Presence::Required},
    {"cycleTime", Shape::Number, Presence::Required},
    {"integerMode", Shape::Boolean, Presence::Optional},
};
// "series" is checked in `checkRung`, not here, because each of its items is an element with rules
// of its own.
constexpr FieldRule kRungRules[] = {
    {"id", Shape::String, Presence::Required},
    {"enabled", Shape::Boolean, Presence::Required},
    {"comment", Shape::String, Presence::Optional},
};
constexpr FieldRule kSymbolRules[] = {
    {"address", Shape::String, Presence::Required},
    {"name", Shape::String, Presence::Required},
    {"description", Shape::String, Presence::Optional},
};
// The fields inside a contact's "condition" object, checked from the Condition case of
// `checkShape`.
constexpr FieldRule kConditionRules[] = {
    {"op", Shape::String, Presence::Required},
    {"value", Shape::Number, Presence::Required},
};
// Fields any element may carry; a branch needs its `id` (see kBranchRules).
constexpr FieldRule kElementRules[] = {
    {"id", Shape::String, Presence::Optional},
    {"position", Shape::Number, Presence::Optional},
};
constexpr FieldRule kContactRules[] = {
    {"contactType", Shape::String, Presence::Required},
    {"address", Shape::String, Presence::Required},
    {"edgeType", Shape::String, Presence::Optional},
    {"condition", Shape::Condition, Presence::Optional},
};
// A coil without a type follows the power; a timer or counter without one never runs.
constexpr FieldRule kCoilRules[] = {
    {"coilType", Shape::String, Presence::Optional},
    {"address", Shape::String, Presence::Required},
    {"value", Shape::DataValue, Presence::Optional},
};
constexpr FieldRule kTimerRules[] = {
    {"timerType", Shape::String, Presence::Optional},
    {"instanceId", Shape::String, Presence::Required},
    {"preset", Shape::Number, Presence::Required},
    {"accumulated", Shape::Number, Presence::Required},
    {"resetAddress", Shape::String, Presence::Optional},
};
constexpr FieldRule kCounterRules[] = {
    {"counterType", Shape::String, Presence::Optional},
    {"instanceId", Shape::String, Presence::Required},
    {"preset", Shape::Number, Presence::Required},
    {"current", Shape::Number, Presence::Optional},
    {"resetAddress", Shape::String, Presence::Optional},
};
constexpr FieldRule kGateRules[] = {
    {"gateType", Shape::String, Presence::Required},
    {"inputs", Shape::StringList, Presence::Required},
    {"outputAddress", Shape::String, Presence::Required},
};
// "paths" has the Paths shape, so the elements inside a branch are checked by the same rules at
// any depth.
constexpr FieldRule kBranchRules[] = {
    {"id", Shape::String, Presence::Required},
    {"logic", Shape::String, Presence::Required},
    {"paths", Shape::Paths, Presence::Required},
};
constexpr FieldRule kMathRules[] = {
    {"operator", Shape::String, Presence::Required},
    {"inputA", Shape::String, Presence::Required},
    {"inputB", Shape::String, Presence::Required},
    {"outputAddress", Shape::String, Presence::Required},
};
constexpr FieldRule kOneShotRules[] = {
    {"address", Shape::String, Presence::Required},
    {"edgeType", Shape::String, Presence::Required},
};
constexpr FieldRule kMoveRules[] = {
    {"source", Shape::String, Presence::Required},
    {"destination", Shape::String, Presence::Required},
};
constexpr FieldRule kScaleRules[] = {
    {"inputAddress", Shape::String, Presence::Required},
    {"destination", Shape::String, Presence::Required},
    {"inMin", Shape::Number, Presence::Required},
    {"inMax", Shape::Number, Presence::Required},
    {"outMin", Shape::Number, Presence::Required},
    {"outMax", Shape::Number, Presence::Required},
};
constexpr FieldRule kCompareRules[] = {
    {"op", Shape::String, Presence::Required},
    {"inputA", Shape::String, Presence::Required},
    {"inputB", Shape::String, Presence::Required},
    {"outputAddress", Shape::String, Presence::Required},
};
constexpr FieldRule kNoOpRules[] = {
    {"comment", Shape::String, Presence::Optional},
};

// Unknown returns an empty table, so an element whose type is none of the listed kinds passes once
// its "type" and the common element fields pass, and its other fields are kept unchecked. The
// trailing return also covers a value outside the enumerators.
Rules rulesOf(ElementKind kind) {
  switch (kind) {
    case ElementKind::Contact:
      return kContactRules;
    case ElementKind::Coil:
      return kCoilRules;
    case ElementKind::Timer:
      return kTimerRules;
    case ElementKind::Counter:
      return kCounterRules;
    case ElementKind::Gate:
      return kGateRules;
    case ElementKind::Branch:
      return kBranchRules;
    case ElementKind::Math:
      return kMathRules;
    case ElementKind::OneShot:
      return kOneShotRules;
    case ElementKind::Move:
      return kMoveRules;
    case ElementKind::Scale:
      return kScaleRules;
    case ElementKind::Compare:
      return kCompareRules;
    case ElementKind::NoOp:
      return kNoOpRules;
    case ElementKind::Unknown:
      break;
  }
  return {};
}

// The words that follow a quoted field name in a fault, e.g. `"cycleTime" is not a number`.
// Condition says only "is not an object" because an object of the wrong content is reported by its
// own field instead.
std::string_view describe(Shape shape) {
  switch (shape) {
    case Shape::String:
      return "is not a string";
    case Shape::Number:
      return "is not a number";
    case Shape::Boolean:
      return "is not true or false";
    case Shape::DataValue:
      return "is not true, false or a number";
    case Shape::StringList:
      return "is not a list of strings";
    case Shape::Condition:
      return "is not an object";
    case Shape::Paths:
      return "is not a list";
  }
  return "has the wrong type";
}

// Uses the JSON string writer, so a field name appears in double quotes with JSON escaping:
// cycleTime gives "cycleTime".
std::string quoted(std::string_view name) {
  std::string text;
  appendJsonString(text, name);
  return text;
}

// Walks a parsed document and reports the first part that the engine or the diagram could not
// use. Depth is bounded by the reader's nesting limit.
class ProgramChecker {
 public:
  // `streamed`, where given, holds the tests' steps, which the document's value then lacks.
  std::optional<DocumentError> checkProgram(const Value& document,
                                            const StreamedTests* streamed = nullptr) {
    const Object* program = document.asObject();
    if (!program) return fault("program", "expected an object");
    // The program's fields are checked before "rungs" is looked up, so a document lacking both
    // "name" and "rungs" reports "name".
    if (auto error = checkFields(*program, kProgramRules, "program")) return error;
    const Value* rungs = program->find("rungs");
    if (!rungs) return fault("program", "\"rungs\" is missing");
    const Array* items = rungs->asArray();
    if (!items) return fault("program", "\"rungs\" is not a list");
    for (std::size_t index = 0; index < items->size(); ++index) {
      // The rung's index becomes part of its location, e.g. "rungs[3]", and every fault beneath it
      // extends that text.
      if (auto error = checkRung((*items)[index], "rungs[" + std::to_string(index) + "]")) {
        return error;
      }
    }
    if (const Value* symbols = program->find("symbols")) {
      if (auto error = checkSymbols(*symbols)) return error;
    }
    if (const Value* tests = program->find("tests")) {
      // With `streamed`, the steps were taken out while reading, so the streamed collector checks
      // the tests; otherwise `checkProgramTests` checks them on the value. Tests are checked last,
      // so their result is the checker's result.
      return streamed ? streamed->check(*tests, "tests") : checkProgramTests(*tests, "tests");
    }
    return std::nullopt;
  }

 private:
  // Joins a location and a message with ": ", e.g. `program: "rungs" is missing`.
  static std::optional<DocumentError> fault(const std::string& where, std::string_view what) {
    return DocumentError{where + ": " + std::string(what)};
  }

  std::optional<DocumentError> checkRung(const Value& value, const std::string& where) {
    const Object* rung = value.asObject();
    if (!rung) return fault(where, "expected an object");
    if (auto error = checkFields(*rung, kRungRules, where)) return error;
    const Value* series = rung->find("series");
    if (!series) return fault(where, "\"series\" is missing");
    // "series" must be a list even when empty; its items are then checked one by one under
    // "<rung>.series".
    if (!series->asArray()) return fault(where, "\"series\" is not a list");
    return checkSeries(*series->asArray(), where + ".series");
  }

  std::optional<DocumentError> checkSymbols(const Value& value) {
    const Array* items = value.asArray();
    if (!items) return fault("program", "\"symbols\" is not a list");
    for (std::size_t index = 0; index < items->size(); ++index) {
      const std::string where = "symbols[" + std::to_string(index) + "]";
      const Object* symbol = (*items)[index].asObject();
      if (!symbol) return fault(where, "expected an object");
      if (auto error = checkFields(*symbol, kSymbolRules, where)) return error;
    }
    // The list is converted to symbols only after every item passed the field rules;
    // `findSymbolFault` then applies the symbol-table rules and its index names the faulty symbol.
    if (const auto broken = findSymbolFault(*SymbolList::fromValue(value))) {
      return fault("symbols[" + std::to_string(broken->index) + "]", broken->message);
    }
    return std::nullopt;
  }

  std::optional<DocumentError> checkSeries(const Array& series, const std::string& where) {
    for (std::size_t index = 0; index < series.size(); ++index) {
      if (auto error = checkElement(series[index], where + "[" + std::to_string(index) + "]")) {
        return error;
      }
    }
    return std::nullopt;
  }

  std::optional<DocumentError> checkElement(const Value& value, const std::string& where) {
    const Object* element = value.asObject();
    if (!element) return fault(where, "expected an object");
    // "type" is checked before any other field, so a missing or non-string type is reported even
    // when other fields are also wrong.
    const Value* type = element->find("type");
    if (!type) return fault(where, "\"type\" is missing");
    if (!type->asString()) return fault(where, "\"type\" is not a string");
    // The common element fields come first and the kind's own table second; for a branch "id" is
    // thus checked twice, optional in the first table and required in the second.
    if (auto error = checkFields(*element, kElementRules, where)) return error;
    return checkFields(*element, rulesOf(elementKindOf(*type->asString())), where);
  }

  // Rules are applied in table order and the first missing required field or wrong-shaped value is
  // reported. Keys that the table does not list are never looked at, which is how unknown fields
  // and other kinds' fields are kept.
  std::optional<DocumentError> checkFields(const Object& record, Rules rules,
                                           const std::string& where) {
    for (const FieldRule& rule : rules) {
      const Value* value = record.find(rule.name);
      if (!value) {
        if (rule.presence == Presence::Required) {
          return fault(where, quoted(rule.name) + " is missing");
        }
        continue;
      }
      if (auto error = checkShape(*value, rule, where)) return error;
    }
    return std::nullopt;
  }

  std::optional<DocumentError> checkShape(const Value& value, const FieldRule& rule,
                                          const std::string& where) {
    // Builds a fault such as `rungs[0].series[0]: "inputs" is not a list of strings` from the
    // rule's name and shape.
    const auto wrong = [&] {
      return fault(where, quoted(rule.name) + " " + std::string(describe(rule.shape)));
    };
    switch (rule.shape) {
      case Shape::String:
        return value.asString() ? std::nullopt : wrong();
      // null is how the writer writes a number that is not finite (a cleared numeric field
      // holds NaN), so it stands wherever a number may: refusing it would leave such a program
      // impossible to open again. The typed accessors read it as no number.
      case Shape::Number:
        return value.asNumber() || value.isNull() ? std::nullopt : wrong();
      case Shape::Boolean:
        return value.asBoolean() ? std::nullopt : wrong();
      case Shape::DataValue:
        // true, false, a number or null is accepted; a string such as "1" is refused.
        return value.asBoolean() || value.asNumber() || value.isNull() ? std::nullopt : wrong();
      case Shape::StringList: {
        const Array* items = value.asArray();
        if (!items) return wrong();
        for (const Value& item : *items) {
          // One non-string item refuses the whole list; the fault names the field, not the item's
          // index.
          if (!item.asString()) return wrong();
        }
        return std::nullopt;
      }
      case Shape::Condition: {
        const Object* condition = value.asObject();
        if (!condition) return wrong();
        // Faults inside the condition are located under the field name:
        // `rungs[0].series[0].condition: "value" is missing`.
        return checkFields(*condition, kConditionRules, where + "." + std::string(rule.name));
      }
      case Shape::Paths: {
        const Array* paths = value.asArray();
        if (!paths) return wrong();
        for (std::size_t index = 0; index < paths->size(); ++index) {
          // Nested locations chain: an element inside a branch inside a branch is reported as
          // "rungs[0].series[0].paths[0][0].paths[1][0]".
          const std::string pathWhere = where + ".paths[" + std::to_string(index) + "]";
          const Array* path = (*paths)[index].asArray();
          if (!path) return fault(pathWhere, "expected a list");
          // Recurses through checkSeries, checkElement, checkFields and checkShape for each nested
          // branch.
          if (auto error = checkSeries(*path, pathWhere)) return error;
        }
        return std::nullopt;
      }
    }
    // Reached only for a shape value outside the enumerators; such a field is accepted.
    return std::nullopt;
  }
};

}  // namespace

std::string writeProgramDocument(const LadderProgram& program) {
  return writeJson(program.toValue());
}

// A reader fault such as a syntax error is returned as it is; a parsed document is then checked,
// and only one that passes becomes a LadderProgram built on the parsed object.
std::variant<LadderProgram, DocumentError> readProgramDocument(std::string_view text) {
  auto parsed = readJson(text);
  if (auto* error = std::get_if<DocumentError>(&parsed)) return std::move(*error);
  const Value& document = std::get<Value>(parsed);
  if (auto error = ProgramChecker().checkProgram(document)) return std::move(*error);
  return LadderProgram(document.sharedObject());
}

// Same checks and messages as `readProgramDocument`, but each test step is handed to `streamed`
// while `readJson` reads it rather than kept in the document's value.
std::variant<ProgramAndTests, DocumentError> readProgramAndTests(std::string_view text) {
  StreamedTests streamed;
  // Items found under `StreamedTests::stepsPath` go to `streamed`: a list's count through `open`
  // with its first index, each item with its two indices through `take`.
  const StreamedItems eachStep{
      StreamedTests::stepsPath(),
      [&](std::span<const std::size_t> at, const Value& step) {
        streamed.take(at[0], at[1], step);
      },
      [&](std::span<const std::size_t> at, std::size_t steps) { streamed.open(at[0], steps); }};
  auto parsed = readJson(text, eachStep);
  if (auto* error = std::get_if<DocumentError>(&parsed)) return std::move(*error);
  const Value& document = std::get<Value>(parsed);
  if (auto error = ProgramChecker().checkProgram(document, &streamed)) return std::move(*error);
  const LadderProgram program(document.sharedObject());
  const Value* tests = program.field("tests");
  // A document without "tests" gives the program as read and no tests.
  if (!tests) return ProgramAndTests{program, {}};
  // The program is returned without its "tests" key; the tests are assembled from the streamed
  // steps together with what remains of the "tests" value.
  return ProgramAndTests{program.withoutField("tests"), std::move(streamed).tests(*tests)};
}

}  // namespace rungwerk::model
