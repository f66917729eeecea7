#pragma once

// A program's tests: named scenarios on a timeline of scans, stored in the program's document
// under the optional `tests` key (written only when the program has tests, after its other keys):
//
//   "tests": [
//     {
//       "name": "Start seals in",
//       "steps": [
//         { "scan": 1, "setInput": "I:0/0", "value": true },
//         { "scan": 2, "setInput": "I:0/0", "value": false },
//         { "scan": 3, "expectOutput": "Q:0/0", "value": true }
//       ]
//     }
//   ]
//
// Scans count from the load of the program: scan k is the k-th scan after it. A set at scan k is
// applied before scan k runs (so scan k is the first to see it); an expectation at scan m is
// checked after scan m (scan 0: right after the load, before any scan). A set and an expectation
// at the same scan therefore test one scan's reaction. The last step's scan ends the test, so a
// test always ends.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/data_value.h"
#include "model/document_error.h"
#include "model/json_reader.h"
#include "model/ladder_program.h"
#include "model/value.h"

namespace rungwerk::model {

// What a step does; each has its own key in the document, whose value is the address (or, for
// timers and counters, the instance id) the step names.
enum class StepAction : std::uint8_t {
  SetInput,                // "setInput": the input takes `value`
  SetMemory,               // "setMemory": the memory cell takes `value`
  ExpectOutput,            // "expectOutput": the output's value (absent reads false)
  ExpectMemory,            // "expectMemory": the memory cell's value (absent reads false)
  ExpectTimerDone,         // "expectTimerDone": the timer's done bit (true or false)
  ExpectTimerAccumulated,  // "expectTimerAccumulated": its accumulated time, milliseconds
  ExpectCounterCount,      // "expectCounterCount": the counter's count
  ExpectCounterDone,       // "expectCounterDone": the counter's done bit (true or false)
};

inline constexpr StepAction kStepActions[] = {
    StepAction::SetInput,           StepAction::SetMemory,
    StepAction::ExpectOutput,       StepAction::ExpectMemory,
    StepAction::ExpectTimerDone,    StepAction::ExpectTimerAccumulated,
    StepAction::ExpectCounterCount, StepAction::ExpectCounterDone,
};

// The step's key in the document ("setInput", "expectTimerDone", ...).
std::string_view actionKey(StepAction action);
std::optional<StepAction> actionOfKey(std::string_view key);
bool isSet(StepAction action);

// The values an action's `value` may hold: a done bit holds only true or false, a time or a count
// only a number, a data table either.
enum class ValueShape : std::uint8_t { Boolean, Number, BooleanOrNumber };
ValueShape valueShapeOf(StepAction action);

// The longest test: a bound against a mistyped scan number, far beyond any scenario a person
// records (100,000 scans of a 1,000-rung program run in well under a second natively).
inline constexpr std::int64_t kMaxTestScan = 100'000'000;

struct TestStep {
  std::int64_t scan = 0;
  StepAction action = StepAction::SetInput;
  std::string address;
  DataValue value = false;
  friend bool operator==(const TestStep&, const TestStep&) = default;
};

struct ProgramTest {
  std::string name;
  std::vector<TestStep> steps;
  friend bool operator==(const ProgramTest&, const ProgramTest&) = default;
};

// Why the value of a `tests` key cannot be a program's tests, with the path of the first fault
// (`tests[0].steps[2]: "scan" is below the scan of the step before it`); nothing when it can.
// Refused: anything but a list of objects with exactly `name` (a non-empty string, unique among
// the tests) and `steps` (a list); a step with a key other than `scan`, one action key and
// `value`; a scan that is not a whole number from 0 to `kMaxTestScan` (a set needs 1 or more: it
// is applied before a scan); steps whose scans go down; a value of a type the action cannot hold.
std::optional<DocumentError> checkProgramTests(const Value& tests, std::string_view where);

// A program's tests taken step by step as the document's reader hands the steps over
// (`readJson` with `StreamedItems` on `stepsPath()`), for a reader that never holds a long test's
// steps as values: each step is checked and converted as it comes, the same way
// `checkProgramTests` checks and `programTests` converts it, and then let go.
class StreamedTests {
 public:
  // Where the steps are in a program document: `tests[*].steps`.
  static std::span<const JsonPathStep> stepsPath();

  // Test `test` has this many steps (counted ahead, so room for them is made once).
  void open(std::size_t test, std::size_t steps);
  // The step at `index` of test `test`, in document order.
  void take(std::size_t test, std::size_t index, const Value& step);

  // `checkProgramTests` of the `tests` key as read (its lists of steps handed over, so empty),
  // with the steps taken: the same fault, with the same message.
  std::optional<DocumentError> check(const Value& tests, std::string_view where) const;

  // The tests of a `tests` key that passed `check`, their steps moved out of this.
  std::vector<ProgramTest> tests(const Value& tests) &&;

 private:
  struct Fault {
    std::size_t index;  // of the step
    std::string what;
  };
  struct Taken {
    std::vector<TestStep> steps;
    std::int64_t lastScan = 0;
    std::optional<Fault> fault;  // the first; later steps are not looked at
  };
  std::vector<Taken> taken_;
};

// The tests of a program that passed `checkProgramTests` (a program from `readProgramDocument`);
// none when it has no `tests` key. A program built by hand with a malformed key gives the tests
// up to the first fault.
std::vector<ProgramTest> programTests(const LadderProgram& program);

// The tests as the value of a `tests` key.
Value testsValue(const std::vector<ProgramTest>& tests);

// The program with these tests: the `tests` key in its place (appended after the program's other
// keys when it had none), or removed when there are no tests, so a program without tests is the
// record it was before it ever had any.
LadderProgram withProgramTests(const LadderProgram& program, const std::vector<ProgramTest>& tests);

}  // namespace rungwerk::model
