// Write and read throughput of the program document on a generated 1,000-rung program.

#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "model/generated_program.h"
#include "model/program_document.h"

namespace rungwerk::model {
namespace {

// Size of the generated program that both benchmarks use.
constexpr int kBenchmarkRungCount = 1000;

void BM_WriteProgramDocument(benchmark::State& state) {
  const LadderProgram program = generatedProgram(kBenchmarkRungCount);
  std::size_t bytes = 0;
  // Each iteration writes the whole document; the byte total feeds the throughput figure.
  for (auto _ : state) {
    const std::string text = writeProgramDocument(program);
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  // One more write, outside the timed loop, records a single document's size as a counter.
  state.counters["document_bytes"] = static_cast<double>(writeProgramDocument(program).size());
}
BENCHMARK(BM_WriteProgramDocument)->Unit(benchmark::kMillisecond);

void BM_ReadProgramDocument(benchmark::State& state) {
  const std::string text = writeProgramDocument(generatedProgram(kBenchmarkRungCount));
  for (auto _ : state) {
    auto read = readProgramDocument(text);
    // A rejected document marks the run as an error, so its timings are not reported as valid.
    if (!std::holds_alternative<LadderProgram>(read)) state.SkipWithError("document rejected");
    benchmark::DoNotOptimize(read);
  }
  // The input is the same every iteration, so bytes processed is the iteration count times the
  // document size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadProgramDocument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rungwerk::model

// Supplies `main`, which runs every registered benchmark.
BENCHMARK_MAIN();
