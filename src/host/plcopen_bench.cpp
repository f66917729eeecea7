// What the PLCopen XML exchange of a 10,000-rung program costs in the real host (WebKitGTK)
// under Xvfb, as a user does it: "Export PLCopen XML…" until the file is written, and the file
// chosen in "Open File…" until the program is shown; beside the baseline measured in the same
// run, the same program's JSON document chosen in "Open File…". Each a median of rounds.
// `cmake --build build --target plcopen_bench`; RUNGWERK_BENCH_RUNGS sets another rung count.
//
// The export's time includes answering its Save dialog, as the open's includes nothing of its
// Open dialog: it starts when the chosen file is handed to the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/asset_table.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/window_test_driver.h"
#include "model/generated_program.h"
#include "model/program_document.h"

namespace rungwerk::host {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::runUntil;

constexpr int kRounds = 3;
constexpr auto kLimit = std::chrono::minutes(5);

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class PlcopenCost : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.emplace(nullptr, configuration_, assets_);
    ASSERT_TRUE(testing::loadedWithLitPlates(view()));
    ASSERT_TRUE(testing::clickButton(view(), "📁 Programs"));
  }
  void TearDown() override {
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
  }

  WebKitWebView* view() const { return window_->webView(); }

  std::string shownProgram() {
    return testing::evaluate(view(),
                             "document.querySelector('.item-name.active')?.textContent ?? ''");
  }

  // Chooses `file` in "Open File…" and waits until the program named `name` is shown: the
  // milliseconds from the moment the Open dialog hands the file to the page.
  double open(const fs::path& file, const std::string& name) {
    testing::ChooserAnswer answer{GTK_RESPONSE_ACCEPT};
    answer.select = file;
    answer.watch();
    EXPECT_TRUE(testing::clickButton(view(), "Open File…"));
    EXPECT_TRUE(runUntil([&] { return answer.answered; }, kLimit));
    const auto start = Clock::now();
    EXPECT_TRUE(runUntil([&] { return shownProgram() == name; }, kLimit))
        << file << " shows " << shownProgram() << "; "
        << testing::evaluate(view(),
                             "document.querySelector('.open-file-message')?.textContent ?? ''");
    return millisecondsSince(start);
  }

  // "Export PLCopen XML…" saved into `folder`: the milliseconds until the file is written.
  double exportInto(const fs::path& folder) {
    const testing::DownloadWatch downloads(view());
    testing::ChooserAnswer answer{GTK_RESPONSE_ACCEPT, folder};
    answer.watch();
    const auto start = Clock::now();
    EXPECT_TRUE(testing::clickButton(view(), "Export PLCopen XML…"));
    EXPECT_TRUE(runUntil([&] { return downloads.ended() == 1; }, kLimit));
    return millisecondsSince(start);
  }

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  std::optional<MainWindow> window_;
};

TEST_F(PlcopenCost, ExportAndOpenBesideTheJsonOpen) {
  const char* rungsSet = std::getenv("RUNGWERK_BENCH_RUNGS");
  const int rungs = rungsSet != nullptr ? std::atoi(rungsSet) : 10'000;
  const fs::path folder = testing::downloadsFolder() / "plcopen-bench";
  fs::create_directories(folder);
  const fs::path json = folder / "big.json";
  const fs::path other = folder / "other.json";
  std::ofstream(json) << model::writeProgramDocument(model::generatedProgram(rungs));
  std::ofstream(other) << R"({"name": "Other", "cycleTime": 100, "rungs": []})";
  const std::string name = "Generated";

  std::vector<double> jsonOpens;
  std::vector<double> exports;
  std::vector<double> xmlOpens;
  fs::path xml;
  for (int round = 0; round < kRounds; ++round) {
    open(other, "Other");
    jsonOpens.push_back(open(json, name));
    const fs::path into = folder / ("round-" + std::to_string(round));
    fs::create_directories(into);
    exports.push_back(exportInto(into));
    xml = into / "generated.xml";
    ASSERT_TRUE(fs::exists(xml)) << "no exported file in " << into;
    open(other, "Other");
    xmlOpens.push_back(open(xml, name));
    std::printf("round %d: JSON open %.0f ms, PLCopen export %.0f ms, PLCopen open %.0f ms\n",
                round + 1, jsonOpens.back(), exports.back(), xmlOpens.back());
  }
  const double baseline = median(jsonOpens);
  std::printf(
      "%d rungs, WebKitGTK, medians of %d rounds:\n"
      "  JSON open (baseline): %.0f ms\n"
      "  PLCopen export: %.0f ms (%.2fx the JSON open), %.1f MiB\n"
      "  PLCopen open: %.0f ms (%.2fx the JSON open)\n",
      rungs, kRounds, baseline, median(exports), median(exports) / baseline,
      static_cast<double>(fs::file_size(xml)) / (1 << 20), median(xmlOpens),
      median(xmlOpens) / baseline);
}

}  // namespace
}  // namespace rungwerk::host
