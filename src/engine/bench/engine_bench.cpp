// Scan throughput on a large generated program, and memory over a long run of "Branch Demo".
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "engine/manual_scheduler.h"
#include "engine/scan_engine.h"
#include "model/builtin_programs.h"
#include "testing/cpp/mixed_program.h"

namespace rungwerk::engine {
namespace {

// 1,000 rungs of about ten elements each; a few inputs change between scans, as a caller that
// drives inputs would do.
void BM_ScanMixedProgram(benchmark::State& state) {
  ManualScheduler scheduler;
  std::size_t logged = 0;
  ScanEngine engine(scheduler, [&logged](std::string_view, const LoggedError&) { ++logged; });
  const model::LadderProgram generated = testing::mixedProgram(1000);
  engine.loadProgram(generated);
  testing::primeMixedInputs(engine);
  std::uint64_t scan = 0;
  for (auto _ : state) {
    testing::stirMixedInputs(engine, ++scan);
    engine.scan();
  }
  const auto elements = static_cast<double>(testing::elementCount(generated));
  state.counters["elements"] = elements;
  state.counters["time_per_element"] = benchmark::Counter(
      elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["log_lines"] = static_cast<double>(logged);
  const std::string unfinished = testing::unfinishedRun(engine, scan, logged, 1000);
  if (!unfinished.empty()) state.SkipWithError(unfinished.c_str());
}
BENCHMARK(BM_ScanMixedProgram)->Unit(benchmark::kMicrosecond);

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// A million scans of the start-up program: resident memory must not grow.
void BM_BranchDemoMillionScans(benchmark::State& state) {
  for (auto _ : state) {
    ManualScheduler scheduler;
    std::size_t logged = 0;
    ScanEngine engine(scheduler, [&logged](std::string_view, const LoggedError&) { ++logged; });
    engine.loadProgram(model::createDemoProgram());
    for (int i = 0; i < 1000; ++i) engine.scan();
    const long before = residentKiB();
    for (int i = 0; i < 1000000; ++i) engine.scan();
    const long after = residentKiB();
    state.counters["rss_before_KiB"] = static_cast<double>(before);
    state.counters["rss_after_KiB"] = static_cast<double>(after);
    const std::string unfinished = testing::unfinishedRun(engine, 1001000, logged, 4);
    if (!unfinished.empty()) state.SkipWithError(unfinished.c_str());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_KiB"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_BranchDemoMillionScans)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rungwerk::engine

BENCHMARK_MAIN();
