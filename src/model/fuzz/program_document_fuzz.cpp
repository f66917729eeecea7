// libFuzzer entry: any bytes are read as a JSON value and as a program document. Whatever is
// read must write and read back to the same value, and writing that again must give the same text.
// Faults (and sanitizer findings) abort the run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/program_document.h"
#include "model/program_test.h"

namespace {

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
  }
}

void checkJsonRoundTrip(std::string_view text) {
  using rungwerk::model::Value;
  const auto read = rungwerk::model::readJson(text);
  const Value* value = std::get_if<Value>(&read);
  if (!value) return;
  const std::string written = rungwerk::model::writeJson(*value);
  const auto reread = rungwerk::model::readJson(written);
  const Value* again = std::get_if<Value>(&reread);
  require(again != nullptr, "the written JSON does not read");
  require(*again == *value, "the written JSON reads as another value");
  require(rungwerk::model::writeJson(*again) == written, "the JSON text changes on rewriting");
}

void checkProgramRoundTrip(std::string_view text) {
  using rungwerk::model::LadderProgram;
  const auto read = rungwerk::model::readProgramDocument(text);
  const LadderProgram* program = std::get_if<LadderProgram>(&read);
  if (!program) return;
  const std::string written = rungwerk::model::writeProgramDocument(*program);
  const auto reread = rungwerk::model::readProgramDocument(written);
  const LadderProgram* again = std::get_if<LadderProgram>(&reread);
  require(again != nullptr, "the written program does not read");
  require(*again == *program, "the written program reads as another program");
  require(rungwerk::model::writeProgramDocument(*again) == written,
          "the program text changes on rewriting");
  // Tests the reader took are whole: every test and step has its record, and written back from
  // the records they read as the same records.
  if (const auto* held = program->field("tests")) {
    const auto tests = rungwerk::model::programTests(*program);
    require(tests.size() == held->asArray()->size(), "a test was not read");
    for (std::size_t index = 0; index < tests.size(); ++index) {
      const auto* steps = (*held->asArray())[index].asObject()->find("steps");
      require(tests[index].steps.size() == steps->asArray()->size(), "a step was not read");
    }
    require(
        rungwerk::model::programTests(rungwerk::model::withProgramTests(*program, tests)) == tests,
        "the tests read as other tests");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkJsonRoundTrip(text);
  checkProgramRoundTrip(text);
  return 0;
}
