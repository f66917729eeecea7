/*
 * Checks, converts and writes the tests kept under a program document's `tests` key. Two readers
 * share one check: `checkProgramTests` walks a whole parsed value, while `StreamedTests` checks
 * each step in `take` as the parser hands it over, then replays the test heads in `check` and puts
 * in the first step fault it recorded. Both paths go through `checkTests`, `checkTestHead` and
 * `stepFault`, so they stop at the same first fault with the same message. `stepOf` turns a
 * checked step into a `TestStep`, and `programTests` or `StreamedTests::tests` collect those
 * records. `testsValue` and `withProgramTests` write records back as document values.
 */
#include "model/program_test.h"

#include <cmath>
#include <set>

#include "model/json_writer.h"

namespace rungwerk::model {

namespace {

// Gives the text as a JSON string literal, with quotes and escapes, so names in messages read as
// they do in the document.
std::string quoted(std::string_view text) {
  std::string result;
  appendJsonString(result, text);
  return result;
}

// Every message starts with the path, as in `tests[0].steps[2]: "scan" is missing`.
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
  // Reached only for a value outside the enum's three members.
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

// Why the step cannot be a test's step after one at `previousScan`, said of the step; its scan
// when it can.
std::optional<std::string> stepFault(const Value& value, std::int64_t previousScan,
                                     std::int64_t& scan) {
  const Object* step = value.asObject();
  if (!step) return "expected an object";
  std::optional<StepAction> action;
  // Keys are scanned before anything else, so an unknown or second action key is reported even
  // when `scan` or `value` is also missing. `action` keeps the first action key seen, so the
  // message can name both keys.
  for (const Member& member : step->members()) {
    if (member.name == "scan" || member.name == "value") continue;
    const auto known = actionOfKey(member.name);
    if (!known) return quoted(member.name) + " is not a key of a step";
    if (action) {
      return quoted(member.name) + " is a second action after " + quoted(actionKey(*action));
    }
    action = known;
  }
  if (!action) return "the step has no action such as \"setInput\"";
  const Value* scanValue = step->find("scan");
  if (!scanValue) return "\"scan\" is missing";
  const auto number = scanValue->asNumber();
  if (!number) return "\"scan\" is not a number";
  if (*number < 0) return "\"scan\" is negative";
  // A number equals its floor only when it is whole: 1.5 floors to 1 and is refused, while 3.0
  // passes.
  if (std::floor(*number) != *number) return "\"scan\" is not a whole number";
  // Bounded before the cast below, so the double is converted only when it fits; 1e12 is refused
  // here.
  if (*number > static_cast<double>(kMaxTestScan)) {
    return "\"scan\" is beyond " + std::to_string(kMaxTestScan);
  }
  // `scan` is written only after every range check passes, and callers read it only when nothing
  // is returned.
  scan = static_cast<std::int64_t>(*number);
  if (isSet(*action) && scan < 1) {
    return "a set needs \"scan\" 1 or later (it is applied before that scan)";
  }
  // Equal scans pass, so a set and an expectation may share a scan; only a drop, such as 3 then 2,
  // is refused.
  if (scan < previousScan) return "\"scan\" is below the scan of the step before it";
  // The action key was found among the members above, so `find` cannot come back empty here; only
  // the type of its value is checked.
  if (!step->find(actionKey(*action))->asString()) {
    return quoted(actionKey(*action)) + " is not a string";
  }
  const Value* expected = step->find("value");
  if (!expected) return "\"value\" is missing";
  const ValueShape shape = valueShapeOf(*action);
  // Null fits no shape, so a null `value` is refused for every action.
  if (!fits(*expected, shape)) {
    return "\"value\" " + std::string(describe(shape)) + " (" + quoted(actionKey(*action)) +
           " cannot hold it)";
  }
  return std::nullopt;
}

// For example ("tests[0]", 2) gives "tests[0].steps[2]".
std::string stepWhere(const std::string& testWhere, std::size_t index) {
  return testWhere + ".steps[" + std::to_string(index) + "]";
}

// The checks of a test that do not look into its steps: its keys and its name. Its list of steps
// when they pass.
std::variant<const Array*, DocumentError> checkTestHead(const Value& value,
                                                        const std::string& where,
                                                        std::set<std::string, std::less<>>& names) {
  const Object* test = value.asObject();
  if (!test) return fault(where, "expected an object");
  // All keys are checked before `name`, so an unknown key is reported even on a test that also
  // lacks its name.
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
  // `names` lives across all tests of one check, and `emplace` fails on a name already there, so
  // the second of two tests named "a" is refused.
  if (!names.emplace(*text).second) {
    return fault(where, "\"name\" " + quoted(*text) + " is taken by an earlier test");
  }
  const Value* steps = test->find("steps");
  if (!steps) return fault(where, "\"steps\" is missing");
  const Array* items = steps->asArray();
  if (!items) return fault(where, "\"steps\" is not a list");
  // The pointer aims into `value`, so it is valid only while the caller's document lives.
  return items;
}

// The tests checked in order, each first by its head and then by `checkSteps(index, steps,
// where)`, whose fault ends the check.
template <class CheckSteps>
std::optional<DocumentError> checkTests(const Value& tests, std::string_view where,
                                        const CheckSteps& checkSteps) {
  const Array* items = tests.asArray();
  if (!items) return fault(where, "expected a list of tests");
  std::set<std::string, std::less<>> names;
  for (std::size_t index = 0; index < items->size(); ++index) {
    const std::string at = std::string(where) + "[" + std::to_string(index) + "]";
    auto head = checkTestHead((*items)[index], at, names);
    // A test's head fault is returned before its steps are looked at, and test `index` is finished
    // before `index + 1` is started. The streamed check relies on this order to report the same
    // first fault as the whole check.
    if (auto* error = std::get_if<DocumentError>(&head)) return std::move(*error);
    if (auto error = checkSteps(index, *std::get<const Array*>(head), at)) return error;
  }
  return std::nullopt;
}

// Builds a record from a step that has passed `stepFault`, and gives nothing when the step does
// not convert. Members that are not an action key with a string value are skipped, so `scan` and
// `value` never become the action.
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
  // The cast relies on the bound that `stepFault` sets for checked steps.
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

// Compares the key with each action's spelling in turn; an unknown key such as "at" gives nothing.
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
  return checkTests(
      tests, where,
      [](std::size_t, const Array& steps, const std::string& at) -> std::optional<DocumentError> {
        // Starts at 0, so the first step may have any scan from 0 up.
        std::int64_t previousScan = 0;
        for (std::size_t index = 0; index < steps.size(); ++index) {
          std::int64_t scan = 0;
          if (auto what = stepFault(steps[index], previousScan, scan)) {
            return fault(stepWhere(at, index), *what);
          }
          // Carried to the next step, so scans may stay level or rise but never fall.
          previousScan = scan;
        }
        return std::nullopt;
      });
}

std::span<const JsonPathStep> StreamedTests::stepsPath() {
  // `std::nullopt` stands for any index of the `tests` list, so the path matches `tests[0].steps`,
  // `tests[1].steps` and so on, but not a `steps` list elsewhere. The array is static, so the
  // returned span stays valid.
  static constexpr JsonPathStep kPath[] = {"tests", std::nullopt, "steps"};
  return kPath;
}

void StreamedTests::open(std::size_t test, std::size_t steps) {
  // Grows the list so that test numbers can be used as indexes; a test skipped in between gets an
  // empty record.
  if (test >= taken_.size()) taken_.resize(test + 1);
  taken_[test].steps.reserve(steps);
}

void StreamedTests::take(std::size_t test, std::size_t index, const Value& step) {
  // `take` grows the list too, so it works whether or not `open` came first for this test.
  if (test >= taken_.size()) taken_.resize(test + 1);
  Taken& taken = taken_[test];
  // After a test's first fault, its later steps are dropped unchecked, so that fault stays the one
  // reported.
  if (taken.fault) return;
  std::int64_t scan = 0;
  if (auto what = stepFault(step, taken.lastScan, scan)) {
    taken.fault = Fault{index, std::move(*what)};
    return;
  }
  taken.lastScan = scan;
  // The step is converted now, so the caller may let its `Value` go once `take` returns.
  if (auto converted = stepOf(step)) taken.steps.push_back(std::move(*converted));
}

std::optional<DocumentError> StreamedTests::check(const Value& tests,
                                                  std::string_view where) const {
  return checkTests(
      tests, where,
      [&](std::size_t test, const Array&, const std::string& at) -> std::optional<DocumentError> {
        // No record or no fault means all of the test's handed-over steps passed. The heads are
        // still checked on the value as read, so a test's head fault comes before any fault among
        // its steps, as in `checkProgramTests`.
        if (test >= taken_.size() || !taken_[test].fault) return std::nullopt;
        const Fault& first = *taken_[test].fault;
        // Uses the stored index: a fault at the second step gives "tests[0].steps[1]: ...".
        return fault(stepWhere(at, first.index), first.what);
      });
}

// Rvalue-qualified because the steps are moved out, which leaves this object's lists empty. A test
// whose steps were never handed over gets an empty list.
std::vector<ProgramTest> StreamedTests::tests(const Value& tests) && {
  std::vector<ProgramTest> result;
  const Array* items = tests.asArray();
  if (!items) return result;
  for (std::size_t index = 0; index < items->size(); ++index) {
    const Object* test = (*items)[index].asObject();
    const Value* name = test ? test->find("name") : nullptr;
    // Stops at the first test without a string name; after a passing `check`, every test has one.
    if (!name || !name->asString()) break;
    ProgramTest read{std::string(*name->asString()), {}};
    if (index < taken_.size()) read.steps = std::move(taken_[index].steps);
    result.push_back(std::move(read));
  }
  return result;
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
    // A malformed test ends the reading, so it and every later test are dropped.
    if (!name || !name->asString() || !steps || !steps->asArray()) break;
    ProgramTest read{std::string(*name->asString()), {}};
    read.steps.reserve(steps->asArray()->size());
    for (const Value& step : *steps->asArray()) {
      auto parsed = stepOf(step);
      // A step that does not convert ends that test's steps, but the test is kept with the steps
      // before it.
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
      // Each step is written with its keys in the order scan, action key, value.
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
  // Removing the key instead of writing an empty list gives back the program's document as it was
  // without tests.
  if (tests.empty()) return program.withoutField("tests");
  return program.withField("tests", testsValue(tests));
}

}  // namespace rungwerk::model
