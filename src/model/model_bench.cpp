// Write and read throughput of the program document on a generated 1,000-rung program.

#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "model/element_factory.h"
#include "model/program_document.h"

namespace rungwerk::model {
namespace {

constexpr int kRungCount = 1000;

// Rungs of 4 to 9 elements mixing every kind the toolbar makes, a third of them with a branch.
LadderProgram generatedProgram() {
  constexpr std::string_view kTools[] = {"contact-no", "contact-nc",     "timer-ton", "counter-ctu",
                                         "gate-and",   "math-add",       "scale",     "compare",
                                         "move",       "oneshot-rising", "noop"};
  std::vector<Rung> rungs;
  std::int64_t now = 1765432100000;
  for (int index = 0; index < kRungCount; ++index) {
    std::vector<LadderElement> series;
    const int length = 3 + index % 6;
    for (int slot = 0; slot < length; ++slot) {
      series.push_back(*elementForTool(kTools[(index + slot) % std::size(kTools)], ++now));
    }
    if (index % 3 == 0) {
      const LadderElement branch = elementForTool("branch-or", ++now)
                                       ->withPaths({Series{*elementForTool("contact-no", now),
                                                           *elementForTool("timer-tof", now)},
                                                    Series{*elementForTool("contact-nc", now)}});
      series.push_back(branch);
    }
    series.push_back(
        elementForTool("coil-output", ++now)->withField("address", "Q:" + std::to_string(index)));
    rungs.push_back(Rung(Object{{"id", "rung-" + std::to_string(index)},
                                {"enabled", true},
                                {"series", Series(series).toValue()}}));
  }
  return LadderProgram(
      Object{{"name", "Generated"}, {"cycleTime", 100}, {"rungs", RungList(rungs).toValue()}});
}

void BM_WriteProgramDocument(benchmark::State& state) {
  const LadderProgram program = generatedProgram();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = writeProgramDocument(program);
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["document_bytes"] = static_cast<double>(writeProgramDocument(program).size());
}
BENCHMARK(BM_WriteProgramDocument)->Unit(benchmark::kMillisecond);

void BM_ReadProgramDocument(benchmark::State& state) {
  const std::string text = writeProgramDocument(generatedProgram());
  for (auto _ : state) {
    auto read = readProgramDocument(text);
    if (!std::holds_alternative<LadderProgram>(read)) state.SkipWithError("document rejected");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadProgramDocument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rungwerk::model

BENCHMARK_MAIN();
