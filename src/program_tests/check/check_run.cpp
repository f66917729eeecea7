/*
 * Turns command-line arguments into check options, reads each named program document and picks its
 * tests, runs the chosen tests in order while timing each one, and renders the results as console
 * lines, a summary and a JUnit XML report. The calls go in sequence. parseCheckArguments comes
 * first, then prepareCheck, which yields either every program with its selected tests or the first
 * input fault. runCheck follows, and its CheckedTest list feeds statusOf, reportLine, summaryLine
 * and junitReport. junitReport forms one suite from each run of adjacent tests that share a path,
 * and runCheck emits each program's tests together.
 */
#include "program_tests/check/check_run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "model/number_text.h"
#include "model/program_document.h"
#include "program_tests/check/document_text.h"
#include "program_tests/step_addresses.h"

namespace rungwerk::program_tests {

namespace {

// Text for XML content and attribute values. Characters XML 1.0 cannot carry at all (control
// characters other than tab, line feed and carriage return) become U+FFFD.
std::string xmlText(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char ch : text) {
    switch (ch) {
      case '&':
        result += "&amp;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        result += "&gt;";
        break;
      case '"':
        result += "&quot;";
        break;
      case '\'':
        result += "&apos;";
        break;
      // Tab, line feed and carriage return become character references, because an XML parser
      // turns literal ones inside attribute values into spaces.
      case '\t':
        result += "&#9;";
        break;
      case '\n':
        result += "&#10;";
        break;
      case '\r':
        result += "&#13;";
        break;
      default:
        // Only bytes below 0x20 are replaced, by the three-byte UTF-8 form of U+FFFD. Bytes from
        // 0x80 up pass through, so multi-byte UTF-8 text is kept as it is.
        if (static_cast<unsigned char>(ch) < 0x20) {
          result += "\xEF\xBF\xBD";
        } else {
          result += ch;
        }
    }
  }
  return result;
}

std::string seconds(double value) { return model::formatNumber(value); }

}  // namespace

std::variant<CheckOptions, std::string> parseCheckArguments(
    std::span<const std::string_view> args) {
  CheckOptions options;
  for (std::size_t index = 0; index < args.size(); ++index) {
    const std::string_view arg = args[index];
    // The next argument is taken as the value whatever it looks like, so `--test --junit` sets
    // test to "--junit".
    if (arg == "--test" || arg == "--junit") {
      if (index + 1 >= args.size()) return std::string(arg) + " needs a value";
      std::optional<std::string>& slot = arg == "--test" ? options.test : options.junit;
      // A repeated option is refused rather than letting the later value win.
      if (slot) return std::string(arg) + " is given twice";
      slot = std::string(args[++index]);
    } else if (arg.starts_with("--") && arg.size() > 2) {
      return "unknown option " + std::string(arg);
    } else {
      options.programs.emplace_back(arg);
    }
  }
  // This is checked only after the loop, so an option error met earlier is the one reported.
  if (options.programs.empty()) return std::string("no program document given");
  return options;
}

std::variant<std::vector<CheckedProgram>, std::string> prepareCheck(const CheckOptions& options) {
  std::vector<CheckedProgram> programs;
  bool testFound = false;
  for (const std::string& path : options.programs) {
    auto text = readDocumentText(path);
    if (!text) return path + ": cannot be read";
    auto read = model::readProgramAndTests(*text);
    // The raw text is released right after parsing, before the program is moved out and its tests
    // are checked.
    text.reset();
    if (auto* error = std::get_if<model::DocumentError>(&read)) {
      return path + ": " + error->message;
    }
    auto& [program, tests] = std::get<model::ProgramAndTests>(read);
    CheckedProgram checked{path, std::move(program), {}};
    for (model::ProgramTest& test : tests) {
      // With --test, a document keeps only the tests of that exact name. A document with none
      // still goes into the result with an empty test list.
      if (options.test && test.name != *options.test) continue;
      // Every kept test is validated here, so one bad step aborts the whole check before anything
      // runs.
      if (auto problem = stepProblem(checked.program, test)) {
        return path + ": test \"" + test.name + "\": " + *problem;
      }
      testFound = true;
      checked.tests.push_back(std::move(test));
    }
    programs.push_back(std::move(checked));
  }
  // testFound covers all documents, so the name only has to exist somewhere. For example, `--test
  // Nope` fails only when no document has a test named Nope.
  if (options.test && !testFound) return "no program has a test named \"" + *options.test + "\"";
  return programs;
}

std::vector<CheckedTest> runCheck(const std::vector<CheckedProgram>& programs) {
  std::vector<CheckedTest> results;
  for (const CheckedProgram& program : programs) {
    // An unnamed program reports an empty name.
    const std::string name(program.program.name().value_or(""));
    for (const model::ProgramTest& test : program.tests) {
      // The steady clock is unaffected by wall-clock changes, so a test's time never comes out
      // negative.
      const auto begin = std::chrono::steady_clock::now();
      TestOutcome outcome = runProgramTest(program.program, test);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
      results.push_back({program.path, name, test.name, std::move(outcome), took.count()});
    }
  }
  return results;
}

// Invalid outranks Failed: the first Invalid returns BadInput at once, otherwise any Failed makes
// the status Failed. An empty list counts as Passed.
CheckStatus statusOf(const std::vector<CheckedTest>& tests) {
  CheckStatus status = CheckStatus::Passed;
  for (const CheckedTest& test : tests) {
    if (test.outcome.verdict == Verdict::Invalid) return CheckStatus::BadInput;
    if (test.outcome.verdict == Verdict::Failed) status = CheckStatus::Failed;
  }
  return status;
}

std::string reportLine(const CheckedTest& test) {
  const std::string where = test.path + ": " + test.test;
  switch (test.outcome.verdict) {
    case Verdict::Passed:
      return "PASS  " + where + " (" + std::to_string(test.outcome.scans) +
             (test.outcome.scans == 1 ? " scan)" : " scans)");
    case Verdict::Failed:
      // The mismatch is read here for a Failed verdict, which runProgramTest sets together with
      // its mismatch.
      return "FAIL  " + where + ": " + describeMismatch(*test.outcome.mismatch);
    case Verdict::Invalid:
      return "ERROR " + where + ": " + test.outcome.problem;
  }
  return where;
}

std::string summaryLine(const std::vector<CheckedTest>& tests) {
  std::size_t passed = 0;
  for (const CheckedTest& test : tests) {
    if (test.outcome.verdict == Verdict::Passed) ++passed;
  }
  // "failed" counts everything that did not pass, Invalid included. For three tests with two
  // passed this gives "3 tests: 2 passed, 1 failed".
  return std::to_string(tests.size()) + (tests.size() == 1 ? " test: " : " tests: ") +
         std::to_string(passed) + " passed, " + std::to_string(tests.size() - passed) + " failed";
}

std::string junitReport(const std::vector<CheckedTest>& tests) {
  std::size_t failures = 0;
  double total = 0;
  for (const CheckedTest& test : tests) {
    // Invalid tests are counted as failures too.
    if (test.outcome.verdict != Verdict::Passed) ++failures;
    total += test.seconds;
  }
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<testsuites name=\"rungwerk-check\" tests=\"" + std::to_string(tests.size()) +
         "\" failures=\"" + std::to_string(failures) + "\" time=\"" + seconds(total) + "\">\n";
  // Suites are runs of adjacent tests with the same path. For paths a, a, b the suites are [0,2)
  // and [2,3).
  for (std::size_t begin = 0; begin < tests.size();) {
    std::size_t end = begin;
    std::size_t suiteFailures = 0;
    double suiteTime = 0;
    for (; end < tests.size() && tests[end].path == tests[begin].path; ++end) {
      if (tests[end].outcome.verdict != Verdict::Passed) ++suiteFailures;
      suiteTime += tests[end].seconds;
    }
    // The suite takes its name from the first test's program name. Each test case uses that
    // program name as its classname.
    const CheckedTest& first = tests[begin];
    xml += "  <testsuite name=\"" + xmlText(first.program) + "\" file=\"" + xmlText(first.path) +
           "\" tests=\"" + std::to_string(end - begin) + "\" failures=\"" +
           std::to_string(suiteFailures) + "\" time=\"" + seconds(suiteTime) + "\">\n";
    for (std::size_t index = begin; index < end; ++index) {
      const CheckedTest& test = tests[index];
      xml += "    <testcase name=\"" + xmlText(test.test) + "\" classname=\"" +
             xmlText(test.program) + "\" time=\"" + seconds(test.seconds) + "\"";
      if (test.outcome.verdict == Verdict::Passed) {
        xml += "/>\n";
        continue;
      }
      // A Failed test carries a mismatch and an Invalid one carries a problem text. The same text
      // goes into both the message attribute and the element body.
      const std::string message =
          test.outcome.mismatch ? describeMismatch(*test.outcome.mismatch) : test.outcome.problem;
      xml += ">\n      <failure type=\"" +
             std::string(test.outcome.mismatch ? "mismatch" : "invalid") + "\" message=\"" +
             xmlText(message) + "\">" + xmlText(message) + "</failure>\n    </testcase>\n";
    }
    xml += "  </testsuite>\n";
    begin = end;
  }
  xml += "</testsuites>\n";
  return xml;
}

}  // namespace rungwerk::program_tests
