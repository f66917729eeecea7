// What printing costs: the time to print Branch Demo and a program of 1,000 rungs to a PDF
// file through the page's "Print…" and WebKit's print operation, in the real host under Xvfb,
// with the pages each gives, and the size of Branch Demo's SVG picture. The small print is the
// baseline, measured in the same run: the large one is given as a ratio of it.
// `cmake --build build --target print_bench`.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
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

}  // namespace
}  // namespace rungwerk::host
