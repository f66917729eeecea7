/*
 * Finds the first step of a test that names something the program cannot have, before anything
 * runs. `ProgramPoints` walks every rung's series once, recursing into branch paths, and fills
 * three sorted sets: plain addresses, timer instance ids and counter instance ids. `stepProblem`
 * then checks each step, in list order, against the one set its action reads. It returns the
 * message for the first step that misses, or nothing when all steps are found.
 */
#include "program_tests/step_addresses.h"

#include <set>
#include <string_view>

#include "model/json_writer.h"

namespace rungwerk::program_tests {

namespace {

using model::ElementKind;
using model::LadderElement;
using model::Series;
using model::StepAction;

// The `std::less<>` comparator allows lookups with a `string_view` or `string` without building a
// new key.
struct ProgramPoints {
  std::set<std::string, std::less<>> addresses;
  std::set<std::string, std::less<>> timers;
  std::set<std::string, std::less<>> counters;

  // An element that lacks the field passes an empty optional, which adds nothing.
  void add(std::optional<std::string_view> address) {
    if (address) addresses.emplace(*address);
  }

  void collect(const Series& series) {
    for (const LadderElement& element : series) collect(element);
  }

  // A timer or counter puts its instance id only in its own instance set and its reset address in
  // the plain addresses. A timer step on a counter's id, such as `C5:0`, is therefore invalid.
  void collect(const LadderElement& element) {
    switch (element.kind()) {
      case ElementKind::Contact:
      case ElementKind::Coil:
      case ElementKind::OneShot:
        add(element.address());
        break;
      case ElementKind::Timer:
        if (const auto id = element.instanceId()) timers.emplace(*id);
        add(element.resetAddress());
        break;
      case ElementKind::Counter:
        if (const auto id = element.instanceId()) counters.emplace(*id);
        add(element.resetAddress());
        break;
      case ElementKind::Gate:
        if (const auto inputs = element.inputs()) {
          for (const std::string_view input : *inputs) add(input);
        }
        add(element.outputAddress());
        break;
      case ElementKind::Math:
      case ElementKind::Compare:
        add(element.inputA());
        add(element.inputB());
        add(element.outputAddress());
        break;
      case ElementKind::Move:
        add(element.source());
        add(element.destination());
        break;
      case ElementKind::Scale:
        add(element.inputAddress());
        add(element.destination());
        break;
      case ElementKind::Branch:
        // Recursing into each path makes addresses inside nested branches count as points of the
        // program.
        if (const auto paths = element.paths()) {
          for (const Series& path : *paths) collect(path);
        }
        break;
      // No-op and unknown elements name nothing, so a step can never rely on them.
      case ElementKind::NoOp:
      case ElementKind::Unknown:
        break;
    }
  }
};

// Uses JSON string encoding, so an address appears in double quotes with any special characters
// escaped; `N7:0` becomes `"N7:0"`.
std::string quoted(std::string_view text) {
  std::string result;
  model::appendJsonString(result, text);
  return result;
}

}  // namespace

// The sets are built again on every call, so the result always reflects the program as passed.
std::optional<std::string> stepProblem(const model::LadderProgram& program,
                                       const model::ProgramTest& test) {
  ProgramPoints points;
  if (const auto rungs = program.rungs()) {
    for (const model::Rung& rung : *rungs) {
      if (const auto series = rung.series()) points.collect(*series);
    }
  }
  for (std::size_t index = 0; index < test.steps.size(); ++index) {
    const model::TestStep& step = test.steps[index];
    // Spelt out only for the step at fault: a long test has a hundred thousand steps that hold.
    const auto where = [&] {
      return "step " + std::to_string(index + 1) + " (scan " + std::to_string(step.scan) + "): ";
    };
    // Each action checks exactly one set: timer expectations check timer ids, counter expectations
    // check counter ids, and sets and output or memory expectations check plain addresses.
    switch (step.action) {
      case StepAction::ExpectTimerDone:
      case StepAction::ExpectTimerAccumulated:
        if (!points.timers.contains(step.address)) {
          return where() + "no timer has the instance " + quoted(step.address);
        }
        break;
      case StepAction::ExpectCounterCount:
      case StepAction::ExpectCounterDone:
        if (!points.counters.contains(step.address)) {
          return where() + "no counter has the instance " + quoted(step.address);
        }
        break;
      case StepAction::SetInput:
      case StepAction::SetMemory:
      case StepAction::ExpectOutput:
      case StepAction::ExpectMemory:
        if (!points.addresses.contains(step.address)) {
          return where() + "no instruction uses " + quoted(step.address);
        }
        break;
    }
  }
  return std::nullopt;
}

}  // namespace rungwerk::program_tests
