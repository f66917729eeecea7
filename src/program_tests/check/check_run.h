#pragma once

// What `rungwerk-check` does, apart from the process around it: read the program documents, pick
// the tests, run them all or none, and say what happened. Kept here, out of `main`, so that its
// rules are tested as functions.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "program_tests/program_test_runner.h"

namespace rungwerk::program_tests {

struct CheckOptions {
  std::vector<std::string> programs;  // paths of program documents, in the order given
  std::optional<std::string> test;    // only the tests of this name
  std::optional<std::string> junit;   // where to write the JUnit XML report
};

// The options, or why the arguments are not a valid call (the text to print with the usage).
std::variant<CheckOptions, std::string> parseCheckArguments(std::span<const std::string_view> args);

inline constexpr std::string_view kCheckUsage =
    "usage: rungwerk-check PROGRAM.json... [--test NAME] [--junit FILE]";

// Exit statuses: every test passed; a test failed; the input was bad (nothing ran then).
enum class CheckStatus : int { Passed = 0, Failed = 1, BadInput = 2 };

// One program document as it was read.
struct CheckedProgram {
  std::string path;
  model::LadderProgram program;
  std::vector<model::ProgramTest> tests;  // those selected
};

struct CheckedTest {
  std::string path;     // of the program document
  std::string program;  // the program's name
  std::string test;
  TestOutcome outcome;
  double seconds = 0;
};

// Reads every document and selects the tests; the first fault of the input (an unreadable or
// malformed document, a test name that no program has, a test that names a point its program
// lacks) as "path: what", and then nothing runs.
std::variant<std::vector<CheckedProgram>, std::string> prepareCheck(const CheckOptions& options);

// Runs every selected test of every program, in order.
std::vector<CheckedTest> runCheck(const std::vector<CheckedProgram>& programs);

CheckStatus statusOf(const std::vector<CheckedTest>& tests);

// "PASS  seal_in.json: Start seals in (5 scans)" or
// "FAIL  seal_in.json: Start seals in: scan 4: Q:0/0 expected true, got false".
std::string reportLine(const CheckedTest& test);
// "3 tests: 2 passed, 1 failed".
std::string summaryLine(const std::vector<CheckedTest>& tests);

// The JUnit XML report CI servers read: one test suite per program document, one test case per
// test, a failure element with the first mismatch.
std::string junitReport(const std::vector<CheckedTest>& tests);

}  // namespace rungwerk::program_tests
