// Figures for the program tests, each as a ratio against a baseline measured in the same run:
//
// 1. Time per scan of a 100,000-scan test on a 1,000-rung program: the engine's own scan loop
//    (the engine benchmark's program and loop, with the same input changes) against the runner
//    in process and against `rungwerk-check` as a process (reading the document included), and
//    what the command spends before its first scan, timed in a process of its own. Each ratio
//    is taken within a round, and every round's is printed with their median.
// 2. Start-up, process start to exit (processor time of the process): `true`, `rungwerk-check` on
// "Branch Demo" with one test,
//    and the engine benchmark's start (`engine_bench --benchmark_list_tests`, which loads and
//    exits without measuring).
//
// Usage: program_tests_bench RUNGWERK_CHECK ENGINE_BENCH [WORK_DIR]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/manual_scheduler.h"
#include "engine/scan_engine.h"
#include "model/builtin_programs.h"
#include "model/program_document.h"
#include "model/program_test.h"
#include "program_tests/program_test_runner.h"
#include "testing/cpp/mixed_program.h"

extern char** environ;

namespace {

using namespace rungwerk;

constexpr std::int64_t kScans = 100'000;
constexpr int kRungs = 1'000;

// Processor time, not wall time: the machine these figures come from is shared, and a process
// waiting for a core is not a slower process.
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double secondsSince(double begin) { return cpuSeconds() - begin; }

// Runs a command to its exit, its output discarded; its processor time (user and system) in
// seconds, or a negative number when it did not end with the expected status. `pageFaults`,
// where given, receives the pages it faulted in: a count that no load on the machine changes.
double timedRun(std::vector<std::string> args, int expectedStatus = 0, long* pageFaults = nullptr) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
  };
  const double took = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  if (pageFaults) *pageFaults = usage.ru_minflt + usage.ru_majflt;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus) return -1;
  return took;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The test's sets: the engine benchmark's priming before scan 1, then its stirring every scan.
std::vector<model::TestStep> stirSteps() {
  std::vector<model::TestStep> steps;
  for (int i = 0; i < 64; ++i) {
    steps.push_back(
        {1, model::StepAction::SetMemory, testing::memoryAddress(i), static_cast<double>(i % 13)});
  }
  for (int i = 0; i < 64; i += 2) {
    steps.push_back({1, model::StepAction::SetInput, testing::inputAddress(i), true});
  }
  for (std::int64_t scan = 1; scan <= kScans; ++scan) {
    steps.push_back({scan, model::StepAction::SetInput,
                     testing::inputAddress(static_cast<int>(scan * 7 % 64)), scan % 3 == 0});
  }
  return steps;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: program_tests_bench RUNGWERK_CHECK ENGINE_BENCH [WORK_DIR]\n");
    return 2;
  }
  const std::string check = argv[1], engineBench = argv[2];
  const std::filesystem::path dir =
      argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path();
  const model::LadderProgram program = testing::mixedProgram(kRungs);
  const std::vector<model::TestStep> sets = stirSteps();

  // Baseline: the engine's own loop, the same sets at the same scans.
  const auto engineLoop = [&](std::vector<engine::OutputPoint>* outputs) {
    engine::ManualScheduler scheduler;
    engine::ScanEngine engine(scheduler, [](std::string_view, const engine::LoggedError&) {});
    engine.loadProgram(program);
    const double begin = cpuSeconds();
    std::size_t next = 0;
    for (std::int64_t scan = 1; scan <= kScans; ++scan) {
      for (; next < sets.size() && sets[next].scan == scan; ++next) {
        const auto& step = sets[next];
        if (step.action == model::StepAction::SetInput) engine.setInput(step.address, step.value);
        if (step.action == model::StepAction::SetMemory) {
          engine.setMemory(step.address, step.value);
        }
      }
      engine.scan();
    }
    const double took = secondsSince(begin);
    if (outputs) *outputs = engine.getOutputs();
    return took;
  };
  std::vector<engine::OutputPoint> outputs;
  double engineSeconds = engineLoop(&outputs);

  // The test expects every output as the baseline left it, so a pass means the same scans ran.
  model::ProgramTest test{"stirred", sets};
  for (const engine::OutputPoint& output : outputs) {
    test.steps.push_back({kScans, model::StepAction::ExpectOutput, output.address, output.value});
  }
  const auto document = dir / "program_tests_bench_1000_rungs.json";
  writeFile(document, model::writeProgramDocument(model::withProgramTests(program, {test})));

  // Rounds in turn: in each, the engine's loop, the runner, the command, and the command stopped
  // after reading, one after another, so that a round's ratios compare runs made under the same
  // load. The machine is shared: every round's ratio is printed, and the figure is their median,
  // with the best and the worst beside it.
  constexpr int kRounds = 5;
  struct Round {
    double engine, runner, command, read, warmRead;
    long readPageFaults;
  };
  std::vector<Round> rounds;
  std::ifstream file(document, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (int index = 0; index < kRounds; ++index) {
    Round round{};
    round.engine = index == 0 ? engineSeconds : engineLoop(nullptr);
    double begin = cpuSeconds();
    const program_tests::TestOutcome outcome = program_tests::runProgramTest(program, test);
    round.runner = secondsSince(begin);
    if (outcome.verdict != program_tests::Verdict::Passed || outcome.scans != kScans) {
      std::fprintf(stderr, "the runner did not pass the test the engine produced\n");
      return 1;
    }
    round.command = timedRun({check, document.string()});
    if (round.command < 0) {
      std::fprintf(stderr, "rungwerk-check did not pass the test\n");
      return 1;
    }
    // What the command does besides scanning: start, read the document and pick its tests.
    // Timed as the command pays for it, in a process of its own: read in this process, on a
    // heap that earlier rounds left warm, a document of megabytes costs a fraction of what it
    // costs a fresh process, which must fault in every page it touches. A test name no program
    // has makes the command read everything and stop (status 2) before any scan.
    round.read =
        timedRun({check, document.string(), "--test", "no such test"}, 2, &round.readPageFaults);
    if (round.read < 0) {
      std::fprintf(stderr, "rungwerk-check did not stop after reading\n");
      return 1;
    }
    begin = cpuSeconds();
    auto parsed = model::readProgramAndTests(text);
    round.warmRead = secondsSince(begin);
    if (std::get<model::ProgramAndTests>(parsed).tests.size() != 1) return 1;
    rounds.push_back(round);
  }

  const auto each = [&](auto of) {
    std::vector<double> values;
    for (const Round& round : rounds) values.push_back(of(round));
    return values;
  };
  const auto summary = [](const std::vector<double>& values, const char* format) {
    std::string line;
    char number[32];
    for (const double value : values) {
      std::snprintf(number, sizeof number, format, value);
      line += (line.empty() ? "" : " ") + std::string(number);
    }
    std::snprintf(number, sizeof number, format, median(values));
    line += "  median " + std::string(number);
    std::snprintf(number, sizeof number, format, *std::min_element(values.begin(), values.end()));
    line += ", best " + std::string(number);
    std::snprintf(number, sizeof number, format, *std::max_element(values.begin(), values.end()));
    line += ", worst " + std::string(number);
    return line;
  };
  const double perScan = 1e6 / static_cast<double>(kScans);
  std::printf(
      "100,000-scan test on %d rungs (%zu steps, document of %.1f MiB), processor time, "
      "%d rounds:\n",
      kRungs, test.steps.size(),
      static_cast<double>(std::filesystem::file_size(document)) / (1 << 20), kRounds);
  std::printf("  engine scan loop, us/scan       %s\n",
              summary(each([&](const Round& r) { return r.engine * perScan; }), "%.2f").c_str());
  std::printf("  runner in process, us/scan      %s\n",
              summary(each([&](const Round& r) { return r.runner * perScan; }), "%.2f").c_str());
  std::printf("  rungwerk-check process, us/scan %s\n",
              summary(each([&](const Round& r) { return r.command * perScan; }), "%.2f").c_str());
  std::printf("  runner / engine                 %s\n",
              summary(each([](const Round& r) { return r.runner / r.engine; }), "%.3f").c_str());
  std::printf("  rungwerk-check / engine         %s\n",
              summary(each([](const Round& r) { return r.command / r.engine; }), "%.3f").c_str());
  std::printf(
      "  start and reading the document (process stopped before scanning), ms\n"
      "                                  %s\n",
      summary(each([](const Round& r) { return r.read * 1e3; }), "%.1f").c_str());
  std::printf(
      "  its pages faulted in             %s\n",
      summary(each([](const Round& r) { return static_cast<double>(r.readPageFaults); }), "%.0f")
          .c_str());
  std::printf(
      "  the same reading in this warm process, ms\n"
      "                                  %s\n",
      summary(each([](const Round& r) { return r.warmRead * 1e3; }), "%.1f").c_str());
  std::printf(
      "  rungwerk-check without start and reading / engine\n"
      "                                  %s\n",
      summary(each([](const Round& r) { return (r.command - r.read) / r.engine; }), "%.3f")
          .c_str());

  // Start-up on "Branch Demo" with one test.
  const model::ProgramTest demoTest{"rung 1 drives Q:0/0",
                                    {{1, model::StepAction::SetInput, "I:0/0", true},
                                     {1, model::StepAction::ExpectOutput, "Q:0/0", true}}};
  const auto demo = dir / "program_tests_bench_branch_demo.json";
  writeFile(demo, model::writeProgramDocument(
                      model::withProgramTests(model::createDemoProgram(), {demoTest})));
  constexpr int kStarts = 31;
  std::vector<double> trueTimes, checkTimes, engineTimes;
  for (int i = 0; i < kStarts; ++i) {
    trueTimes.push_back(timedRun({"true"}));
    checkTimes.push_back(timedRun({check, demo.string()}));
    engineTimes.push_back(timedRun({engineBench, "--benchmark_list_tests"}));
  }
  for (const auto* times : {&trueTimes, &checkTimes, &engineTimes}) {
    if (*std::min_element(times->begin(), times->end()) < 0) {
      std::fprintf(stderr, "a start-up run failed\n");
      return 1;
    }
  }
  const double t = median(trueTimes), c = median(checkTimes), e = median(engineTimes);
  std::printf("start-up to exit (processor time), median of %d:\n", kStarts);
  std::printf("  true                  %8.3f ms\n", t * 1e3);
  std::printf("  rungwerk-check demo   %8.3f ms  ratio to true %.2f, to engine_bench start %.2f\n",
              c * 1e3, c / t, c / e);
  std::printf("  engine_bench start    %8.3f ms\n", e * 1e3);
  std::filesystem::remove(document);
  std::filesystem::remove(demo);
  return 0;
}
