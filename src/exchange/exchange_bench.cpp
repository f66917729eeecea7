// PLCopen exchange of a 10,000-rung program natively, and how fast hostile files are refused,
// each beside a baseline measured in the same run: reading and writing the program's own JSON
// document, and parsing a harmless file of the same size as the hostile one.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "exchange/plcopen_export.h"
#include "exchange/plcopen_import.h"
#include "exchange/xml_text.h"
#include "model/generated_program.h"
#include "model/program_document.h"

namespace {

using namespace rungwerk;

const model::LadderProgram& bigProgram() {
  static const model::LadderProgram program = model::generatedProgram(10'000);
  return program;
}

const std::string& bigXml() {
  static const std::string text =
      exchange::exportPlcopen(bigProgram(), "2026-12-15T20:00:00Z").text;
  return text;
}

void BaselineJsonWrite(benchmark::State& state) {
  bigXml();  // made once, before any clock runs
  for (auto _ : state) benchmark::DoNotOptimize(model::writeProgramDocument(bigProgram()));
}
BENCHMARK(BaselineJsonWrite)->Unit(benchmark::kMillisecond);

void BaselineJsonRead(benchmark::State& state) {
  const std::string text = model::writeProgramDocument(bigProgram());
  for (auto _ : state) benchmark::DoNotOptimize(model::readProgramDocument(text));
}
BENCHMARK(BaselineJsonRead)->Unit(benchmark::kMillisecond);

// As the page exports: each piece handed over as it is written, never joined.
void ExportTenThousandRungs(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t bytes = 0;
    benchmark::DoNotOptimize(exchange::exportPlcopenTo(
        bigProgram(), "2026-12-15T20:00:00Z",
        [&](exchange::ExportSection, std::string_view piece) { bytes += piece.size(); }));
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["xml_MiB"] = static_cast<double>(bigXml().size()) / (1 << 20);
}
BENCHMARK(ExportTenThousandRungs)->Unit(benchmark::kMillisecond);

void ImportTenThousandRungs(benchmark::State& state) {
  for (auto _ : state) {
    auto document = exchange::parseXmlText(bigXml());
    auto imported =
        exchange::importPlcopen(std::get<exchange::XmlDocument>(document), "Generated", 1);
    if (!std::holds_alternative<exchange::PlcopenImport>(imported))
      state.SkipWithError("import refused");
  }
}
BENCHMARK(ImportTenThousandRungs)->Unit(benchmark::kMillisecond);

// What the page's core does with a file: its bytes parsed where they are, the POU imported and
// the program's document written.
void ImportBytesToDocumentTenThousandRungs(benchmark::State& state) {
  for (auto _ : state) {
    auto document = exchange::parseXmlBytes(std::string(bigXml()));
    auto imported =
        exchange::importPlcopen(std::get<exchange::XmlDocument>(document), "Generated", 1);
    if (!std::holds_alternative<exchange::PlcopenImport>(imported)) {
      state.SkipWithError("import refused");
      break;
    }
    benchmark::DoNotOptimize(
        model::writeProgramDocument(std::get<exchange::PlcopenImport>(imported).program));
  }
}
BENCHMARK(ImportBytesToDocumentTenThousandRungs)->Unit(benchmark::kMillisecond);

// The rules alone, on a document parsed once: the import's part after the edge.
void ImportRulesTenThousandRungs(benchmark::State& state) {
  const auto document = exchange::parseXmlText(bigXml());
  for (auto _ : state) {
    auto imported =
        exchange::importPlcopen(std::get<exchange::XmlDocument>(document), "Generated", 1);
    if (!std::holds_alternative<exchange::PlcopenImport>(imported))
      state.SkipWithError("import refused");
  }
}
BENCHMARK(ImportRulesTenThousandRungs)->Unit(benchmark::kMillisecond);

void ParseTextTenThousandRungs(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(exchange::parseXmlText(bigXml()));
}
BENCHMARK(ParseTextTenThousandRungs)->Unit(benchmark::kMillisecond);

// The same as the page does it: the file's bytes handed over, parsed where they are.
void ParseBytesTenThousandRungs(benchmark::State& state) {
  for (auto _ : state) {
    std::string bytes = bigXml();
    benchmark::DoNotOptimize(exchange::parseXmlBytes(std::move(bytes)));
  }
}
BENCHMARK(ParseBytesTenThousandRungs)->Unit(benchmark::kMillisecond);

// One megabyte of harmless XML, and two hostile files of the same size.
std::string harmless() {
  std::string text = "<a>";
  while (text.size() < (1 << 20)) text += "<b c=\"d\"/>";
  return text + "</a>";
}

void BaselineParseMegabyte(benchmark::State& state) {
  const std::string text = harmless();
  for (auto _ : state) benchmark::DoNotOptimize(exchange::parseXmlText(text));
}
BENCHMARK(BaselineParseMegabyte)->Unit(benchmark::kMillisecond);

void RefuseDeepNestingMegabyte(benchmark::State& state) {
  std::string text;
  while (text.size() < (1 << 20)) text += "<a>";
  for (auto _ : state) {
    if (!std::holds_alternative<std::string>(exchange::parseXmlText(text)))
      state.SkipWithError("accepted");
  }
}
BENCHMARK(RefuseDeepNestingMegabyte)->Unit(benchmark::kMillisecond);

void RefuseMegabyteAttribute(benchmark::State& state) {
  const std::string text = "<a b=\"" + std::string((1 << 20) + 1, 'x') + "\"/>";
  for (auto _ : state) {
    if (!std::holds_alternative<std::string>(exchange::parseXmlText(text)))
      state.SkipWithError("accepted");
  }
}
BENCHMARK(RefuseMegabyteAttribute)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
