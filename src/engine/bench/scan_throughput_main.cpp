// Scan throughput of the 1,000-rung mixed program, timed with the steady clock. The same source
// runs natively and as WebAssembly under node, so the two figures compare like for like (the
// Google Benchmark target is native only).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/manual_scheduler.h"
#include "engine/scan_engine.h"
#include "testing/cpp/mixed_program.h"

int main(int argc, char** argv) {
  using namespace rungwerk::engine;
  namespace testing = rungwerk::testing;
  ManualScheduler scheduler;
  std::size_t logged = 0;
  ScanEngine engine(scheduler, [&logged](std::string_view, const LoggedError&) { ++logged; });
  const auto generated = testing::mixedProgram(1000);
  engine.loadProgram(generated);
  testing::primeMixedInputs(engine);
  const auto elements = static_cast<double>(testing::elementCount(generated));
  std::uint64_t scan = 0;
  // A figure counts only when the scans did all their work.
  const auto finished = [&] {
    const std::string unfinished = testing::unfinishedRun(engine, scan, logged, 1000);
    if (!unfinished.empty())
      std::fprintf(stderr, "the timed run did not do its work: %s\n", unfinished.c_str());
    return unfinished.empty();
  };
  // With a count: just that many scans, untimed. On a loaded machine the process's CPU time for
  // two counts, subtracted, gives the cost of the extra scans alone (setup and JIT included in
  // neither difference), which wall-clock rounds cannot.
  if (argc > 1) {
    const long count = std::atol(argv[1]);
    for (long i = 0; i < count; ++i) {
      testing::stirMixedInputs(engine, ++scan);
      engine.scan();
    }
    std::printf("elements %.0f  scans %ld\n", elements, count);
    return finished() ? 0 : 1;
  }
  double best = 1e30;
  // Best of several rounds: the machine is shared, the minimum is the engine's own cost.
  for (int round = 0; round < 25; ++round) {
    constexpr int kScans = 400;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kScans; ++i) {
      testing::stirMixedInputs(engine, ++scan);
      engine.scan();
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    best = std::min(best, spent.count() / kScans);
  }
  std::printf("elements %.0f  scan %.1f us  %.2f ns/element\n", elements, best / 1000,
              best / elements);
  return finished() ? 0 : 1;
}
