#include "model/program_test.h"

#include <cmath>
#include <set>

#include "model/json_writer.h"

namespace rungwerk::model {

namespace {

std::string quoted(std::string_view text) {
  std::string result;
  appendJsonString(result, text);
  return result;
}

DocumentError fault(std::string_view where, std::string_view what) {
  return DocumentError{std::string(where) + ": " + std::string(what)};
}

std::string_view describe(ValueShape shape) {
  switch (shape) {
    case ValueShape::Boolean:
      return "is not true or false";
    case ValueShape::Number:
      return "is not a number";
    case ValueShape::BooleanOrNumber:
      return "is not true, false or a number";
  }
  return "has the wrong type";
}

bool fits(const Value& value, ValueShape shape) {
  switch (shape) {
    case ValueShape::Boolean:
      return value.asBoolean().has_value();
    case ValueShape::Number:
      return value.asNumber().has_value();
    case ValueShape::BooleanOrNumber:
      return value.asBoolean().has_value() || value.asNumber().has_value();
  }
  return false;
}

// The step's action key, if it has exactly one; the fault otherwise.
std::optional<DocumentError> checkStep(const Value& value, const std::string& where,
                                       std::int64_t previousScan, std::int64_t& scan) {
  const Object* step = value.asObject();
  if (!step) return fault(where, "expected an object");
  std::optional<StepAction> action;
  for (const Member& member : step->members()) {
    if (member.name == "scan" || member.name == "value") continue;
    const auto known = actionOfKey(member.name);
    if (!known) return fault(where, quoted(member.name) + " is not a key of a step");
    if (action) {
      return fault(where,
                   quoted(member.name) + " is a second action after " + quoted(actionKey(*action)));
    }
    action = known;
  }
  if (!action) return fault(where, "the step has no action such as \"setInput\"");
  const Value* scanValue = step->find("scan");
  if (!scanValue) return fault(where, "\"scan\" is missing");
  const auto number = scanValue->asNumber();
  if (!number) return fault(where, "\"scan\" is not a number");
  if (*number < 0) return fault(where, "\"scan\" is negative");
  if (std::floor(*number) != *number) return fault(where, "\"scan\" is not a whole number");
  if (*number > static_cast<double>(kMaxTestScan)) {
    return fault(where, "\"scan\" is beyond " + std::to_string(kMaxTestScan));
  }
  scan = static_cast<std::int64_t>(*number);
  if (isSet(*action) && scan < 1) {
    return fault(where, "a set needs \"scan\" 1 or later (it is applied before that scan)");
  }
  if (scan < previousScan) {
    return fault(where, "\"scan\" is below the scan of the step before it");
  }
  if (!step->find(actionKey(*action))->asString()) {
    return fault(where, quoted(actionKey(*action)) + " is not a string");
  }
  const Value* expected = step->find("value");
  if (!expected) return fault(where, "\"value\" is missing");
  const ValueShape shape = valueShapeOf(*action);
  if (!fits(*expected, shape)) {
    return fault(where, "\"value\" " + std::string(describe(shape)) + " (" +
                            quoted(actionKey(*action)) + " cannot hold it)");
  }
  return std::nullopt;
}

std::optional<DocumentError> checkTest(const Value& value, const std::string& where,
                                       std::set<std::string, std::less<>>& names) {
  const Object* test = value.asObject();
  if (!test) return fault(where, "expected an object");
  for (const Member& member : test->members()) {
    if (member.name != "name" && member.name != "steps") {
      return fault(where, quoted(member.name) + " is not a key of a test");
    }
  }
  const Value* name = test->find("name");
  if (!name) return fault(where, "\"name\" is missing");
  const auto text = name->asString();
  if (!text) return fault(where, "\"name\" is not a string");
  if (text->empty()) return fault(where, "\"name\" is empty");
  if (!names.emplace(*text).second) {
    return fault(where, "\"name\" " + quoted(*text) + " is taken by an earlier test");
  }
  const Value* steps = test->find("steps");
  if (!steps) return fault(where, "\"steps\" is missing");
  const Array* items = steps->asArray();
  if (!items) return fault(where, "\"steps\" is not a list");
  std::int64_t previousScan = 0;
  for (std::size_t index = 0; index < items->size(); ++index) {
    std::int64_t scan = 0;
    if (auto error = checkStep((*items)[index], where + ".steps[" + std::to_string(index) + "]",
                               previousScan, scan)) {
      return error;
    }
    previousScan = scan;
  }
  return std::nullopt;
}

std::optional<TestStep> stepOf(const Value& value) {
  const Object* step = value.asObject();
  if (!step) return std::nullopt;
  TestStep result;
  bool hasAction = false;
  for (const Member& member : step->members()) {
    const auto action = actionOfKey(member.name);
    const auto address = member.value.asString();
    if (!action || !address) continue;
    result.action = *action;
    result.address = std::string(*address);
    hasAction = true;
  }
  const Value* scan = step->find("scan");
  const Value* expected = step->find("value");
  if (!hasAction || !scan || !scan->asNumber() || !expected) return std::nullopt;
  const auto held = dataValueOf(*expected);
  if (!held) return std::nullopt;
  result.scan = static_cast<std::int64_t>(*scan->asNumber());
  result.value = *held;
  return result;
}

}  // namespace

std::string_view actionKey(StepAction action) {
  switch (action) {
    case StepAction::SetInput:
      return "setInput";
    case StepAction::SetMemory:
      return "setMemory";
    case StepAction::ExpectOutput:
      return "expectOutput";
    case StepAction::ExpectMemory:
      return "expectMemory";
    case StepAction::ExpectTimerDone:
      return "expectTimerDone";
    case StepAction::ExpectTimerAccumulated:
      return "expectTimerAccumulated";
    case StepAction::ExpectCounterCount:
      return "expectCounterCount";
    case StepAction::ExpectCounterDone:
      return "expectCounterDone";
  }
  return "";
}

std::optional<StepAction> actionOfKey(std::string_view key) {
  for (const StepAction action : kStepActions) {
    if (actionKey(action) == key) return action;
  }
  return std::nullopt;
}

bool isSet(StepAction action) {
  return action == StepAction::SetInput || action == StepAction::SetMemory;
}

ValueShape valueShapeOf(StepAction action) {
  switch (action) {
    case StepAction::ExpectTimerDone:
    case StepAction::ExpectCounterDone:
      return ValueShape::Boolean;
    case StepAction::ExpectTimerAccumulated:
    case StepAction::ExpectCounterCount:
      return ValueShape::Number;
    case StepAction::SetInput:
    case StepAction::SetMemory:
    case StepAction::ExpectOutput:
    case StepAction::ExpectMemory:
      return ValueShape::BooleanOrNumber;
  }
  return ValueShape::BooleanOrNumber;
}

std::optional<DocumentError> checkProgramTests(const Value& tests, std::string_view where) {
  const Array* items = tests.asArray();
  if (!items) return fault(where, "expected a list of tests");
  std::set<std::string, std::less<>> names;
  for (std::size_t index = 0; index < items->size(); ++index) {
    const std::string at = std::string(where) + "[" + std::to_string(index) + "]";
    if (auto error = checkTest((*items)[index], at, names)) return error;
  }
  return std::nullopt;
}

std::vector<ProgramTest> programTests(const LadderProgram& program) {
  std::vector<ProgramTest> result;
  const Value* tests = program.field("tests");
  const Array* items = tests ? tests->asArray() : nullptr;
  if (!items) return result;
  for (const Value& item : *items) {
    const Object* test = item.asObject();
    const Value* name = test ? test->find("name") : nullptr;
    const Value* steps = test ? test->find("steps") : nullptr;
    if (!name || !name->asString() || !steps || !steps->asArray()) break;
    ProgramTest read{std::string(*name->asString()), {}};
    read.steps.reserve(steps->asArray()->size());
    for (const Value& step : *steps->asArray()) {
      auto parsed = stepOf(step);
      if (!parsed) break;
      read.steps.push_back(std::move(*parsed));
    }
    result.push_back(std::move(read));
  }
  return result;
}

Value testsValue(const std::vector<ProgramTest>& tests) {
  Array items;
  items.reserve(tests.size());
  for (const ProgramTest& test : tests) {
    Array steps;
    steps.reserve(test.steps.size());
    for (const TestStep& step : test.steps) {
      steps.emplace_back(Object{{"scan", step.scan},
                                {std::string(actionKey(step.action)), step.address},
                                {"value", toValue(step.value)}});
    }
    items.emplace_back(Object{{"name", test.name}, {"steps", std::move(steps)}});
  }
  return Value(std::move(items));
}

LadderProgram withProgramTests(const LadderProgram& program,
                               const std::vector<ProgramTest>& tests) {
  if (tests.empty()) return program.withoutField("tests");
  return program.withField("tests", testsValue(tests));
}

}  // namespace rungwerk::model
