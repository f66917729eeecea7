// rungwerk-check: runs the tests stored in program documents, headless (the core only).
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include "program_tests/check/check_run.h"

namespace {

using rungwerk::program_tests::CheckStatus;

int exitWith(CheckStatus status) { return static_cast<int>(status); }

}  // namespace

int main(int argc, char** argv) {
  namespace checks = rungwerk::program_tests;
  // Skips argv[0], the program's own name.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto parsed = checks::parseCheckArguments(args);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    // An argument error is printed with the usage line under it.
    std::fprintf(stderr, "rungwerk-check: %s\n%s\n", error->c_str(), checks::kCheckUsage.data());
    return exitWith(CheckStatus::BadInput);
  }
  const auto& options = std::get<checks::CheckOptions>(parsed);
  const auto prepared = checks::prepareCheck(options);
  // Preparation errors return before any test runs, so no output lines and no JUnit file are
  // produced.
  if (const auto* error = std::get_if<std::string>(&prepared)) {
    std::fprintf(stderr, "rungwerk-check: %s\n", error->c_str());
    return exitWith(CheckStatus::BadInput);
  }
  const auto results = checks::runCheck(std::get<std::vector<checks::CheckedProgram>>(prepared));
  for (const auto& result : results) std::printf("%s\n", checks::reportLine(result).c_str());
  std::printf("%s\n", checks::summaryLine(results).c_str());
  if (options.junit) {
    // The report is written only after all tests have run.
    std::ofstream junit(*options.junit, std::ios::binary | std::ios::trunc);
    junit << checks::junitReport(results);
    // The file is closed before the stream is checked, so a failure while flushing is also caught.
    junit.close();
    if (!junit) {
      std::fprintf(stderr, "rungwerk-check: %s: cannot be written\n", options.junit->c_str());
      // A report that cannot be written gives status 2 even when every test passed.
      return exitWith(CheckStatus::BadInput);
    }
  }
  return exitWith(checks::statusOf(results));
}
