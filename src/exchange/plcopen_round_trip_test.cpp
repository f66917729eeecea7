// A Rungwerk export imports back unchanged, through XML text and through the compact tree the page
// hands over.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "exchange/plcopen_export.h"
#include "exchange/plcopen_import.h"
#include "exchange/xml_text.h"
#include "exchange/xml_writer.h"
#include "model/builtin_programs.h"
#include "model/element_factory.h"
#include "model/generated_program.h"
#include "model/program_document.h"

namespace rungwerk::exchange {
namespace {

using model::LadderProgram;

// Reads a whole file into a string; the suite uses it for the model test-data programs.
std::string readFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// EXPECT is used here, not ASSERT, because the function returns a value. A failed read is
// reported, and then std::get throws bad_variant_access.
LadderProgram readProgram(const std::string& text) {
  auto read = model::readProgramDocument(text);
  EXPECT_TRUE(std::holds_alternative<LadderProgram>(read));
  return std::get<LadderProgram>(read);
}

// This follows the same EXPECT pattern as readProgram, and any parse or import failure surfaces as
// a thrown bad_variant_access. The clock here is 1.
PlcopenImport importText(const std::string& text, const std::string& pou) {
  auto tree = parseXmlText(text);
  EXPECT_TRUE(std::holds_alternative<XmlDocument>(tree)) << std::get<std::string>(tree);
  auto imported = importPlcopen(std::get<XmlDocument>(tree), pou, 1);
  EXPECT_TRUE(std::holds_alternative<PlcopenImport>(imported)) << std::get<std::string>(imported);
  return std::get<PlcopenImport>(imported);
}

// Every kind the toolbar makes, once each, plus the fields that only stored programs carry.
LadderProgram everyKindProgram() {
  // Each tool gives one rung: a NO contact on I:0/0 followed by the element the tool makes. The
  // rung id is built from the tool name.
  std::vector<model::Rung> rungs;
  const char* tools[] = {
      "contact-no",  "contact-nc",   "oneshot-rising", "oneshot-falling", "coil-output",
      "coil-set",    "coil-reset",   "coil-toggle",    "coil-latch",      "coil-unlatch",
      "timer-ton",   "timer-tof",    "timer-tp",       "timer-rto",       "counter-ctu",
      "counter-ctd", "counter-ctud", "gate-and",       "gate-or",         "gate-xor",
      "gate-not",    "gate-nand",    "gate-nor",       "branch-and",      "branch-or",
      "noop",        "math-add",     "math-sub",       "math-mul",        "math-div",
      "move",        "scale",        "compare"};
  // `now` advances by one per tool, so no two elements are made with the same time.
  double now = 1000;
  for (const char* tool : tools) {
    const auto element = model::elementForTool(tool, now);
    rungs.emplace_back(model::Object{
        {"id", "rung-" + std::string(tool)},
        {"enabled", true},
        {"series",
         model::Series{model::LadderElement(model::Object{
                           {"type", "contact"}, {"contactType", "NO"}, {"address", "I:0/0"}}),
                       *element}
             .toValue()}});
    now += 1;
  }
  // What the editor cannot make but a stored program may hold.
  const auto text = R"({"name": "Every Kind", "cycleTime": 50, "integerMode": true, "rungs": [
    {"id": "extra-1", "enabled": false, "series": [
      {"type": "contact", "contactType": "NO", "address": "I:1/0", "edgeType": "BOTH"},
      {"type": "contact", "contactType": "NO", "address": "N7:0",
       "condition": {"op": ">", "value": 5}},
      {"type": "gate", "gateType": "AND", "inputs": ["I:1/1", "I:1/2", "I:1/3"],
       "outputAddress": "B3:0"},
      {"type": "timer", "timerType": "RTO", "instanceId": "T4:9", "preset": 1500,
       "accumulated": 0, "resetAddress": "I:1/4"},
      {"type": "counter", "counterType": "CTU", "instanceId": "C5:1", "preset": 3,
       "current": 0, "resetAddress": "I:1/5"},
      {"type": "branch", "id": "b-1", "logic": "OR", "paths": [[], [
        {"type": "branch", "id": "b-2", "logic": "OR", "paths": [
          [{"type": "contact", "contactType": "NC", "address": "I:1/6"}],
          [{"type": "contact", "contactType": "NO", "address": "I:1/7"}]]}]]},
      {"type": "coil", "coilType": "OTE", "address": "Q:1/0", "value": 0}]},
    {"id": "extra-empty", "enabled": true, "series": []}]})";
  // `extra` supplies the name, cycle time and integer mode. The result keeps those and puts the
  // toolbar rungs before the stored ones.
  const LadderProgram extra = readProgram(text);
  std::vector<model::Rung> all = rungs;
  const model::RungList extraRungs = *extra.rungs();
  for (const model::Rung& rung : extraRungs) all.push_back(rung);
  return extra.withRungs(model::RungList(all));
}

struct RoundTrip {
  std::string name;
  LadderProgram program;
};

class PlcopenRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// The program with a comment on its first rung and a symbol, as a user writes them.
LadderProgram annotated(const LadderProgram& program) {
  // value_or lets a program without rungs pass through, in which case only the symbol is added.
  // The comment holds a newline, so a two-line comment must survive export and import.
  model::RungList rungs = program.rungs().value_or(model::RungList{});
  if (!rungs.empty())
    rungs = rungs.replaced(0, rungs[0].withComment("The first rung\nin two lines"));
  return program.withRungs(rungs).withSymbols(
      model::SymbolList{model::Symbol::make("I:0/0", "Start", "Start button")});
}

TEST_P(PlcopenRoundTrip, ImportsBackUnchangedThroughTextAndBytes) {
  const LadderProgram program = annotated(GetParam().program);
  // Both exports use the same fixed timestamp, so the re-export can be compared with the first
  // text byte for byte.
  const PlcopenExport exported = exportPlcopen(program, "2026-12-15T20:00:00Z");
  auto parsed = parseXmlText(exported.text);
  ASSERT_TRUE(std::holds_alternative<XmlDocument>(parsed)) << std::get<std::string>(parsed);
  // treeOf turns the parsed root into an XmlElement value that compares with == and can be written
  // again.
  const XmlElement project = treeOf(std::get<XmlDocument>(parsed).root());
  // The export is expected to write types/pous/pou with a name attribute, and the import asks for
  // that POU.
  const std::string pou =
      std::string(*project.child("types")->child("pous")->child("pou")->attribute("name"));
  // The text is the tree as the writer writes any tree.
  EXPECT_EQ(writeXmlText(project), exported.text);

  const PlcopenImport viaText = importText(exported.text, pou);
  // Equal documents, equal extras and an empty notImported list together mean nothing was lost or
  // reported on the way back.
  EXPECT_EQ(model::writeProgramDocument(viaText.program), model::writeProgramDocument(program));
  EXPECT_EQ(viaText.extras, extrasOf(program));
  EXPECT_TRUE(viaText.notImported.empty());

  // The file's bytes as the page hands them over, parsed where they are: the same tree.
  auto fromBytes = parseXmlBytes(exported.text);
  ASSERT_TRUE(std::holds_alternative<XmlDocument>(fromBytes)) << std::get<std::string>(fromBytes);
  EXPECT_EQ(treeOf(std::get<XmlDocument>(fromBytes).root()), project);

  // Exporting the import again gives the same file.
  const PlcopenExport again = exportPlcopen(viaText.program, "2026-12-15T20:00:00Z");
  EXPECT_EQ(again.text, exported.text);
}

// Each parameter's name becomes the test's name suffix, so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Programs, PlcopenRoundTrip,
    ::testing::Values(RoundTrip{"BranchDemo",
                                readProgram(readFile(RUNGWERK_MODEL_TESTDATA "/branch_demo.json"))},
                      RoundTrip{"UntitledProgram", readProgram(readFile(RUNGWERK_MODEL_TESTDATA
                                                                        "/untitled_program.json"))},
                      RoundTrip{"EveryKind", everyKindProgram()},
                      RoundTrip{"Generated", model::generatedProgram(60)}),
    [](const ::testing::TestParamInfo<RoundTrip>& param) { return param.param.name; });

TEST(PlcopenRoundTrip, AnotherToolsEditWinsOverRungwerksOwnData) {
  const LadderProgram program = model::createDemoProgram();
  std::string text = exportPlcopen(program, "2026-12-15T20:00:00Z").text;
  // Another tool turns the first rung's contact into a normally closed one and keeps addData.
  const auto contact = text.find("<contact localId=\"2\"");
  ASSERT_NE(contact, std::string::npos);
  text.insert(contact + std::string("<contact localId=\"2\"").size(), " negated=\"true\"");
  // "Branch_Demo" is the POU name the export gives the demo program.
  const PlcopenImport imported = importText(text, "Branch_Demo");
  const model::Rung first = (*imported.program.rungs())[0];
  // The rung keeps the id from Rungwerk's own exported data, while its contact type follows the
  // XML's negated flag, giving NC.
  EXPECT_EQ(first.id(), "rung-demo-1");
  EXPECT_EQ((*first.series())[0].contactType(), "NC");
  // The other rungs are Rungwerk's own, unchanged.
  EXPECT_EQ((*imported.program.rungs())[3], (*program.rungs())[3]);
}

}  // namespace
}  // namespace rungwerk::exchange
