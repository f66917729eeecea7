// What tracing costs: the scan throughput of the 1,000-rung mixed program with 32 traced signals
// against the same engine without a trace, measured in alternating rounds of one run so that
// both see the same machine; and the trace's memory after 100,000 and after 1,000,000 scans.
//   trace_bench [ROUNDS]   (40 alternating rounds of 200 scans each unless given)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "engine/manual_scheduler.h"
#include "engine/scan_engine.h"
#include "engine/trace/trace_recorder.h"
#include "testing/cpp/mixed_program.h"

namespace {

using namespace rungwerk::engine;
namespace testing = rungwerk::testing;

// 32 signals of every source the mixed program has.
std::vector<TraceSignal> chosenSignals() {
  std::vector<TraceSignal> signals;
  for (int i = 0; i < 8; ++i) signals.push_back({TraceSource::Input, testing::inputAddress(i)});
  for (int i = 0; i < 8; ++i) signals.push_back({TraceSource::Output, "Q:" + std::to_string(i)});
  for (int i = 0; i < 8; ++i) signals.push_back({TraceSource::Memory, testing::memoryAddress(i)});
  for (const char* id : {"T0", "TP3", "TF8", "TR13"}) {
    signals.push_back({TraceSource::TimerAccumulated, id});
    signals.push_back({TraceSource::TimerDone, id});
  }
  for (const char* id : {"C1", "CD4"}) {
    signals.push_back({TraceSource::CounterCount, id});
    signals.push_back({TraceSource::CounterDone, id});
  }
  return signals;
}

// One engine whose notifications reach either a recorder without signals (what the page's session
// does while nothing is traced) or one with 32: the same engine and memory for both figures.
struct Traced {
  explicit Traced(int rungs) {
    engine.loadProgram(testing::mixedProgram(rungs));
    testing::primeMixedInputs(engine);
    for (const auto& signal : chosenSignals()) recorder.add(signal);
  }
  ManualScheduler scheduler;
  std::size_t logged = 0;
  ScanEngine engine{scheduler, [this](std::string_view, const LoggedError&) { ++logged; }};
  TraceRecorder recorder;
  TraceRecorder unused;
  bool tracing = true;
  Unsubscribe follow = engine.subscribe([this] {
    if (tracing) {
      recorder.observe(engine.getState());
    } else {
      unused.observe(engine.getState());
    }
  });
  std::uint64_t scans = 0;

  // The processor time of one scan, on average over `count` scans: on a shared machine the
  // wall clock also counts the time other processes ran.
  double round(int count) {
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    for (int i = 0; i < count; ++i) {
      testing::stirMixedInputs(engine, ++scans);
      engine.scan();
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    const double spent = static_cast<double>(end.tv_sec - start.tv_sec) * 1e9 +
                         static_cast<double>(end.tv_nsec - start.tv_nsec);
    return spent / count;
  }
};

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  Traced bench(1000);
  double bestPlain = 1e30, bestTraced = 1e30;
  // Best of alternating rounds: the machine is shared, the minimum is each one's own cost. A
  // traced round starts its trace again (the rounds between are a jump of the scan count), as the
  // page's trace does after a load.
  for (int round = 0; round < rounds; ++round) {
    bench.tracing = false;
    bestPlain = std::min(bestPlain, bench.round(200));
    bench.tracing = true;
    bestTraced = std::min(bestTraced, bench.round(200));
  }
  // The round's first input change (before its first scan) shows the recorder the jump, so every
  // scan of the last traced round is held.
  const bool finished = bench.logged == 0 && bench.recorder.size() == 200;
  std::printf("scan of 1,000 rungs: %.1f us without a trace, %.1f us with 32 signals traced\n",
              bestPlain / 1000, bestTraced / 1000);
  std::printf("cost of tracing: %+.2f%% of the scan (ratio %.4f)\n",
              (bestTraced / bestPlain - 1) * 100, bestTraced / bestPlain);

  // Memory: a small program, so that a million scans take seconds; the trace is the same size.
  Traced longRun(5);
  longRun.round(100000);
  const std::size_t bytesAt100k = longRun.recorder.heldBytes();
  const long residentAt100k = residentKilobytes();
  longRun.round(900000);
  const std::size_t bytesAt1M = longRun.recorder.heldBytes();
  const long residentAt1M = residentKilobytes();
  std::printf("trace memory: %zu bytes after 100,000 scans, %zu after 1,000,000 (ratio %.4f)\n",
              bytesAt100k, bytesAt1M, static_cast<double>(bytesAt1M) / bytesAt100k);
  std::printf("process resident: %ld kB after 100,000 scans, %ld kB after 1,000,000 (ratio %.4f)\n",
              residentAt100k, residentAt1M,
              static_cast<double>(residentAt1M) / static_cast<double>(residentAt100k));
  std::printf("held scans %zu, first %.0f\n", longRun.recorder.size(),
              longRun.recorder.firstScan());

  // What the chart reads a redraw: the newest 200 scans one by one (following), and all of them
  // in 1,000 buckets (zoomed out), against reading every held value once.
  std::vector<double> window;
  const auto timeRead = [&](std::size_t from, std::size_t count, std::size_t step) {
    // Processor time, as for the scans: the best of a few reads.
    double best = 1e30;
    for (int read = 0; read < 10; ++read) {
      timespec start{}, end{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
      longRun.recorder.readBuckets(from, count, step, window);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
      best = std::min(best, static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
                                static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6);
    }
    return best;
  };
  const std::size_t held = longRun.recorder.size();
  const double following = timeRead(held - 200, 200, 1);
  const double whole = timeRead(0, 1000, held / 1000);
  const double everyValue = timeRead(0, held, 1);
  std::printf(
      "window read of 32 signals: %.3f ms following (200 scans), %.3f ms zoomed out "
      "(%zu scans in 1,000 buckets), %.3f ms for every value (ratio %.3f)\n",
      following, whole, held, everyValue, whole / everyValue);
  if (!finished || longRun.logged != 0) {
    std::fprintf(stderr, "the timed runs did not do their work: %zu and %zu errors, %zu held\n",
                 bench.logged, longRun.logged, bench.recorder.size());
    return 1;
  }
  return 0;
}
