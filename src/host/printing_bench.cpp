// What printing costs: the time to print Branch Demo and a program of 1,000 rungs to a PDF
// file through the page's "Print…" and WebKit's print operation, in the real host under Xvfb,
// with the pages each gives, and the size of Branch Demo's SVG picture. The small print is the
// baseline, measured in the same run: the large one is given as a ratio of it.
// `cmake --build build --target print_bench`.
//
// Against another build: with RUNGWERK_PRINT_BASELINE naming that build's host_print_bench (a
// worktree of main built beside this one), the two take turns, round after round, each
// measuring its own prints in a process of its own on the same display, and the times of this
// build are given as ratios of the other's, with the load averages of each round.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/printing_fixture.h"
#include "model/generated_program.h"
#include "model/program_document.h"

namespace rungwerk::host {
namespace {

namespace fs = std::filesystem;
using testing::downloadsFolder;
using testing::runUntil;

constexpr int kRounds = 3;

class PrintCost : public testing::PrintingWindow {
 protected:
  // The median time from pressing "Print…" to the PDF written, and the PDF's pages.
  std::pair<double, int> printTime(const std::string& name) {
    std::vector<double> seconds;
    std::vector<double> preparing;
    int pages = 0;
    for (int round = 0; round < kRounds; ++round) {
      const fs::path pdf = downloadsFolder() / ("cost-" + std::to_string(round) + ".pdf");
      fs::remove(pdf);
      printInto(pdf);
      const int before = ended_;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(page("button('📁 Programs')?.click(); (await until(() => button('Print…'))).click();"
                     "return 'printing';"),
                "printing");
      EXPECT_TRUE(runUntil([&] { return ended_ == before + 1; }, std::chrono::minutes(5)));
      seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      preparing.push_back(std::chrono::duration<double>(printAsked_ - start).count());
      EXPECT_EQ(page("await until(() => !document.querySelector('.print-document'));"
                     "button('✕ Close')?.click(); return 'done';"),
                "done");
      pages = testing::pdfPages(pdf);
      // Every sheet is one of the page's own pages: none spilled over.
      const std::string last = testing::pdfPageText(pdf, pages);
      EXPECT_NE(last.find("Page " + std::to_string(pages) + " of " + std::to_string(pages)),
                std::string::npos)
          << last.substr(0, 200);
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(preparing.begin(), preparing.end());
    std::cout << name << ": " << pages << " pages, " << seconds[seconds.size() / 2]
              << " s to print to PDF, of which the page prepared its pages in "
              << preparing[preparing.size() / 2] << " s (medians of " << kRounds << ")\n";
    return {seconds[seconds.size() / 2], pages};
  }
};

TEST_F(PrintCost, BranchDemoAgainstAThousandRungs) {
  const auto [demoTime, demoPages] = printTime("Branch Demo");
  const fs::path svg = exportPicture("choose('.picture-format', 'svg');", "branch_demo.svg");
  std::cout << "Branch Demo as SVG: " << fs::file_size(svg) << " bytes\n";

  const auto program = model::generatedProgram(1000);
  openProgram(model::writeProgramDocument(program), std::string(program.name().value_or("")));
  const auto [largeTime, largePages] = printTime("1,000 rungs");
  std::cout << "1,000 rungs against Branch Demo: " << largeTime / demoTime << " times the time, "
            << static_cast<double>(largePages) / demoPages << " times the pages\n";
  EXPECT_GT(largePages, demoPages);
}

// The figures one bench process printed: the median seconds to print each program.
std::map<std::string, double> printTimesOf(const std::string& benchOutput) {
  std::map<std::string, double> times;
  const std::regex figure(R"((Branch Demo|1,000 rungs): \d+ pages, ([0-9.e+-]+) s to print)");
  for (std::sregex_iterator at(benchOutput.begin(), benchOutput.end(), figure), end; at != end;
       ++at) {
    times[(*at)[1]] = std::stod((*at)[2]);
  }
  return times;
}

// Runs the prints of `bench` (a host_print_bench) in a process of its own; gives its figures.
// Its lines of figures are shown under `who`.
std::map<std::string, double> benchRound(const std::string& bench, const char* who) {
  const std::string output = testing::commandOutput(
      "'" + bench + "' --gtest_filter=PrintCost.BranchDemoAgainstAThousandRungs 2>&1");
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Branch Demo: ", 0) == 0 || line.rfind("1,000 rungs: ", 0) == 0)
      std::cout << "  " << who << ": " << line << '\n';
  }
  const auto times = printTimesOf(output);
  EXPECT_EQ(times.size(), 2U) << output;
  return times;
}

std::string loadAverages() {
  std::array<double, 3> load{};
  if (getloadavg(load.data(), 3) != 3) return "?";
  std::ostringstream out;
  out << std::fixed << std::setprecision(2) << load[0] << ' ' << load[1] << ' ' << load[2];
  return out.str();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

TEST(PrintCostAgainstBaseline, ThisBuildsPrintTimesAsRatiosOfTheBaselineBuilds) {
  const char* baseline = std::getenv("RUNGWERK_PRINT_BASELINE");
  if (baseline == nullptr) GTEST_SKIP() << "RUNGWERK_PRINT_BASELINE names no other build";
  const std::string self = fs::read_symlink("/proc/self/exe");
  // Each turn is two whole bench processes; RUNGWERK_PRINT_TURNS sets how many (3 by default).
  const char* turnsAsked = std::getenv("RUNGWERK_PRINT_TURNS");
  const int turns = turnsAsked != nullptr ? std::max(1, std::atoi(turnsAsked)) : 3;
  std::map<std::string, std::vector<double>> ratios;
  for (int turn = 0; turn < turns; ++turn) {
    // Who goes first alternates too, so neither has the quieter half of every turn.
    const bool baselineFirst = turn % 2 == 1;
    std::map<std::string, double> mine;
    std::map<std::string, double> theirs;
    const std::string loadBefore = loadAverages();
    if (baselineFirst) theirs = benchRound(baseline, "baseline");
    mine = benchRound(self, "this build");
    if (!baselineFirst) theirs = benchRound(baseline, "baseline");
    std::cout << "turn " << turn + 1 << " (load " << loadBefore << " -> " << loadAverages() << "):";
    for (const auto& [program, seconds] : mine) {
      if (theirs.count(program) == 0) continue;
      ratios[program].push_back(seconds / theirs[program]);
      std::cout << "  " << program << " " << seconds << " s against " << theirs[program]
                << " s = " << seconds / theirs[program];
    }
    std::cout << '\n';
  }
  for (const auto& [program, values] : ratios) {
    std::cout << program << ": this build's time to print to PDF is " << median(values)
              << " times the baseline's (median of " << values.size() << " turns; best "
              << *std::min_element(values.begin(), values.end()) << ", worst "
              << *std::max_element(values.begin(), values.end()) << ")\n";
  }
  EXPECT_EQ(ratios.size(), 2U);
}

}  // namespace
}  // namespace rungwerk::host
