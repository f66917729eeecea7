// Import of files written in other tools' style, the refusals, and an imported program run in the
// engine.
#include "exchange/plcopen_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

#include "exchange/ladder_network.h"
#include "exchange/xml_text.h"
#include "model/json_writer.h"
#include "model/program_document.h"
#include "testing/cpp/engine_harness.h"

namespace rungwerk::exchange {
namespace {

// Reads a file from the exchange test-data directory into one string through its stream buffer.
std::string fixture(const std::string& name) {
  std::ifstream file(std::string(RUNGWERK_EXCHANGE_TESTDATA) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A parse failure comes back in the same string alternative as an import refusal, so the refusal
// table can hold text that is not XML beside bad projects. The clock value 7 is why generated ids
// read "branch-7-1" and "branch-7-2" in the expectations.
std::variant<PlcopenImport, std::string> importText(const std::string& text,
                                                    const std::string& pou) {
  auto tree = parseXmlText(text);
  if (auto* problem = std::get_if<std::string>(&tree)) return *problem;
  return importPlcopen(std::get<XmlDocument>(tree), pou, 7);
}

// Writes one rung's series as compact JSON, so expectations are single-line strings without
// spaces. A rung with no "series" field writes a default Value instead of dereferencing null. The
// rung index is not checked, so callers assert the rung count first.
std::string seriesJson(const model::LadderProgram& program, std::size_t rung) {
  return model::writeJson((*program.rungs())[rung].field("series") == nullptr
                              ? model::Value()
                              : *(*program.rungs())[rung].field("series"),
                          model::JsonLayout::Compact);
}

TEST(PlcopenImport, ReadsATallRailProjectIntoRungsByPosition) {
  auto imported = importText(fixture("tall_rail.xml"), "Conveyor");
  ASSERT_TRUE(std::holds_alternative<PlcopenImport>(imported)) << std::get<std::string>(imported);
  const PlcopenImport& result = std::get<PlcopenImport>(imported);
  const model::LadderProgram& program = result.program;
  // The name and the cycle time come from the fixture's project, not from the test.
  EXPECT_EQ(program.name(), "Conveyor");
  EXPECT_EQ(program.cycleTime(), 100);
  // The fixture's networks appear here in position order: the seal-in, the stop reset, and the
  // counter with a set coil.
  ASSERT_EQ(program.rungs()->size(), 3u);
  // The import builds the branch id from the clock 7 and a counter. The timer keeps the file's
  // instance name "Delay" and its preset of 3500.
  EXPECT_EQ(
      seriesJson(program, 0),
      R"([{"type":"branch","id":"branch-7-1","logic":"OR","paths":[)"
      R"([{"type":"contact","contactType":"NO","address":"I:0/0"}],)"
      R"([{"type":"contact","contactType":"NO","address":"Q:0/0"}]]},)"
      R"({"type":"contact","contactType":"NC","address":"I:0/1"},)"
      R"({"type":"timer","timerType":"TON","instanceId":"Delay","preset":3500,"accumulated":0},)"
      R"({"type":"coil","coilType":"OUTPUT","address":"Q:0/0"}])");
  EXPECT_EQ(seriesJson(program, 1), R"([{"type":"contact","contactType":"NO","address":"I:0/1"},)"
                                    R"({"type":"coil","coilType":"RESET","address":"Q:0/0"}])");
  EXPECT_EQ(seriesJson(program, 2),
            R"([{"type":"contact","contactType":"NO","address":"I:0/2"},)"
            R"({"type":"counter","counterType":"CTUD","instanceId":"Parts","preset":3,"current":0,)"
            R"("resetAddress":"I:0/3"},{"type":"coil","coilType":"SET","address":"Q:0/1"}])");
  const std::vector<RungComment> comments{{0, "Seal-in start with a delay"},
                                          {1, "Stop resets the motor"}};
  EXPECT_EQ(result.extras.comments, comments);
  // The size check stops the test before symbols[0] is read from a shorter list.
  ASSERT_GE(result.extras.symbols.size(), 2u);
  EXPECT_EQ(result.extras.symbols[0], (ProgramSymbol{"I:0/0", "Start", "Start button"}));
  // ... and they are the program's own: drawn, found and saved with it.
  EXPECT_EQ((*program.rungs())[1].comment(), "Stop resets the motor");
  EXPECT_EQ(program.symbols()[0].name(), "Start");
  EXPECT_EQ(program.symbols()[0].description(), "Start button");
  // The ST POU and the label are reported, not refused: the import still succeeds and lists them
  // for the one message after it.
  const std::vector<std::string> notImported{"POU Helper (ST)", "label (localId 90)"};
  EXPECT_EQ(result.notImported, notImported);
}

// The text with every localId and refLocalId a trillion times larger: the same wiring, numbered
// far apart.
std::string withLargeIds(std::string text) {
  // The lowercase key matches localId, and the capitalised key matches the tail of refLocalId,
  // which a lowercase search would miss. Twelve zeros go before each closing quote, so localId 50
  // becomes 50000000000000 and refLocalId 1 becomes 1000000000000. Each search restarts one
  // character past the last match.
  for (const std::string key : {"localId=\"", "LocalId=\""}) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      const auto end = text.find('"', at + key.size());
      text.insert(end, "000000000000");
    }
  }
  return text;
}

// What the fixture's text and a rewriting of it import as.
struct ImportedTwice {
  PlcopenImport original;
  PlcopenImport rewritten;
};

// Both texts must import, to the same program document; `both` then holds what they import as.
void expectSameProgram(const std::string& text, const std::string& rewritten,
                       std::optional<ImportedTwice>& both) {
  // The result goes out through `both` because gtest's ASSERT macros return from a void function.
  // When one fails, `both` stays empty, so callers must check it before use.
  auto original = importText(text, "Conveyor");
  auto other = importText(rewritten, "Conveyor");
  ASSERT_TRUE(std::holds_alternative<PlcopenImport>(original)) << std::get<std::string>(original);
  ASSERT_TRUE(std::holds_alternative<PlcopenImport>(other)) << std::get<std::string>(other);
  both = ImportedTwice{std::get<PlcopenImport>(std::move(original)),
                       std::get<PlcopenImport>(std::move(other))};
  // Comparing the written documents compares everything saved, generated ids included. The ids
  // match because both imports use the same clock.
  EXPECT_EQ(model::writeProgramDocument(both->rewritten.program),
            model::writeProgramDocument(both->original.program));
}

TEST(PlcopenImport, LocalIdsFarApartImportAsCloseOnes) {
  const std::string text = fixture("tall_rail.xml");
  const std::string spread = withLargeIds(text);
  // Checking both rewritten forms keeps the comparison from passing with nothing rewritten. These
  // values lie above 2^32, so ids wider than 32 bits are tested too.
  ASSERT_NE(spread.find("localId=\"50000000000000\""), std::string::npos);
  ASSERT_NE(spread.find("refLocalId=\"1000000000000\""), std::string::npos);
  std::optional<ImportedTwice> both;
  expectSameProgram(text, spread, both);
  ASSERT_TRUE(both);
  // The label's message quotes its localId as it stands in the rewritten file.
  EXPECT_EQ(both->rewritten.notImported,
            (std::vector<std::string>{"POU Helper (ST)", "label (localId 90000000000000)"}));
}

// The text with every PLCopen element named through the prefix "ppx" instead of the default
// namespace.
std::string withPrefixedNames(const std::string& text) {
  // Only this exact default declaration is rewritten, so the text must contain it spelled as
  // `plain`.
  const std::string plain = R"(xmlns="http://www.plcopen.org/xml/tc6_0201")";
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    out += text[at];
    if (text[at] != '<') continue;
    // After '<', the optional '/' is copied, and the name runs to the first space, slash or '>'.
    // Starts with '?' or '!' are left alone, and so are names that already carry a prefix, such as
    // xhtml:p. For example, "</connectionPointIn>" becomes "</ppx:connectionPointIn>".
    std::size_t name = at + 1;
    if (text[name] == '/') out += text[name++];
    const std::size_t end = text.find_first_of(" />", name);
    const std::string_view tag(text.data() + name, end - name);
    const bool element = !tag.empty() && tag[0] != '?' && tag[0] != '!';
    if (element && tag.find(':') == std::string_view::npos) out += "ppx:";
    // Setting `at` just before the name lets the loop's increment resume copying at the name's
    // first character, after the prefix.
    at = name - 1;
  }
  // Attributes stay unprefixed, since in XML an unprefixed attribute belongs to no namespace
  // either way.
  const auto declaration = out.find(plain);
  return out.replace(declaration, plain.size(),
                     R"(xmlns:ppx="http://www.plcopen.org/xml/tc6_0201")");
}

TEST(PlcopenImport, PrefixedNamesImportAsTheDefaultNamespace) {
  const std::string text = fixture("tall_rail.xml");
  const std::string prefixed = withPrefixedNames(text);
  // These checks confirm that the rewrite reached the root element and a closing tag, and that it
  // left the already prefixed xhtml paragraph alone.
  ASSERT_NE(prefixed.find("<ppx:project xmlns:ppx="), std::string::npos);
  ASSERT_NE(prefixed.find("</ppx:connectionPointIn>"), std::string::npos);
  ASSERT_NE(prefixed.find("<xhtml:p>"), std::string::npos);
  std::optional<ImportedTwice> both;
  expectSameProgram(text, prefixed, both);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->rewritten.notImported, both->original.notImported);
}

TEST(PlcopenImport, ImportedProgramRunsAsItsLogicImplies) {
  auto imported = importText(fixture("tall_rail.xml"), "Conveyor");
  ASSERT_TRUE(std::holds_alternative<PlcopenImport>(imported));
  testing::EngineHarness harness;
  harness.engine.loadProgram(std::get<PlcopenImport>(imported).program);
  // Each step sets only the inputs it lists and then runs its scans. State carries from step to
  // step, so the table reads as one sequence.
  struct Step {
    std::string what;
    std::vector<std::pair<std::string, bool>> inputs;
    int scans;
    bool motor;
    bool done;
  };
  // The scan counts are set against the timer preset of 3500 and the cycle time of 100: 30 scans
  // span 3000, and 10 more reach 4000. After stop is released, the motor stays off because start
  // is released and the seal-in contact on Q:0/0 is false. The counter drives a SET coil, so
  // resetting the counter through I:0/3 leaves Q:0/1 on.
  const Step steps[] = {
      {"start held, delay not over", {{"I:0/0", true}}, 30, false, false},
      {"start held past 3.5 s", {}, 10, true, false},
      {"start released: sealed in", {{"I:0/0", false}}, 5, true, false},
      {"stop pressed", {{"I:0/1", true}}, 1, false, false},
      {"stop released: stays off", {{"I:0/1", false}}, 5, false, false},
      {"up held two scans", {{"I:0/2", true}}, 2, false, false},
      {"up held a third scan: done", {}, 1, false, true},
      {"clear: done stays latched", {{"I:0/2", false}, {"I:0/3", true}}, 2, false, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (const auto& [address, value] : step.inputs) harness.engine.setInput(address, value);
    for (int scan = 0; scan < step.scans; ++scan) harness.engine.scan();
    EXPECT_EQ(model::truthOf(harness.engine.getOutput("Q:0/0")), step.motor);
    EXPECT_EQ(model::truthOf(harness.engine.getOutput("Q:0/1")), step.done);
  }
  // Nothing may have been logged while loading or scanning.
  EXPECT_TRUE(harness.takeLog().empty());
}

// A minimal LD project around `objects`, for the refusals.
std::string project(const std::string& objects,
                    const std::string& ns = "http://www.plcopen.org/xml/tc6_0201") {
  // Wraps the objects in one program POU named "P" with an LD body. `ns` lets a case put the
  // project in another namespace.
  return R"(<?xml version="1.0"?><project xmlns=")" + ns +
         R"("><types><pous><pou name="P" pouType="program"><body><LD>)" + objects +
         R"(</LD></body></pou></pous></types></project>)";
}

// The left power rail, localId 1, which the cases wire their first contacts to.
const std::string kRail =
    R"(<leftPowerRail localId="1"><position x="0" y="0"/><connectionPointOut formalParameter=""/></leftPowerRail>)";

// `inputs` is a space-separated list of refLocalIds, one connection each. The variable is V
// followed by the id, which is where the addresses V2 to V6 below come from. `y` sets the vertical
// position.
std::string contact(int id, const std::string& inputs, int y = 0) {
  std::string connections;
  std::stringstream list(inputs);
  std::string ref;
  while (list >> ref) connections += R"(<connection refLocalId=")" + ref + R"("/>)";
  return R"(<contact localId=")" + std::to_string(id) + R"("><position x="0" y=")" +
         std::to_string(y) + R"("/><connectionPointIn>)" + connections +
         R"(</connectionPointIn><variable>V)" + std::to_string(id) + "</variable></contact>";
}

TEST(PlcopenImport, RefusesWithWhatAndWhere) {
  struct Case {
    std::string what;
    std::string text;
    std::string message;  // a part of the refusal
  };
  // In the bridge case, contact 5 takes power from both 2 and 3 while 4 takes it only from 2. The
  // two parallel paths are therefore cross-linked and cannot nest as branches. In the large-id
  // duplicate case, the id above 2^32 is named exactly, along with both element kinds.
  const Case cases[] = {
      {"not XML", "this is not <xml", "not XML"},
      {"a DTD", R"(<?xml version="1.0"?><!DOCTYPE project [<!ENTITY e "x">]><project/>)", "DTD"},
      {"wrong namespace", project(kRail, "http://www.plcopen.org/xml/tc6.xsd"),
       "not a PLCopen XML file"},
      {"no LD",
       R"(<project xmlns="http://www.plcopen.org/xml/tc6_0201"><types><pous><pou name="S" pouType="program">)"
       R"(<body><ST><p xmlns="http://www.w3.org/1999/xhtml">x := 1;</p></ST></body></pou></pous></types></project>)",
       "no POU has a ladder (LD) body; found: S (ST)"},
      {"dangling refLocalId", project(kRail + contact(2, "9")),
       "refLocalId 9, which no element has"},
      {"duplicate localId", project(kRail + contact(2, "1") + contact(2, "1")),
       "localId 2 is used twice"},
      // The first fault in document order is the one named.
      {"duplicate before a missing localId",
       project(kRail + contact(2, "1") + contact(2, "1") + "<contact/>"),
       "localId 2 is used twice"},
      {"missing localId before a duplicate",
       project(kRail + "<contact/>" + contact(2, "1") + contact(2, "1")),
       "<contact> has no valid localId"},
      {"duplicate of a large localId",
       project(kRail + R"(<contact localId="5000000000000"/><coil localId="5000000000000"/>)"),
       "localId 5000000000000 is used twice, by <contact> and <coil>"},
      {"bridge",
       project(kRail + contact(2, "1") + contact(3, "1") + contact(4, "2") + contact(5, "2 3") +
               contact(6, "3") + contact(7, "4 5")),
       "not series and parallel (a bridge) at localId"},
      {"no rung", project(kRail), "yields no rung"},
      {"deep nesting", std::string(100, '<'), "not XML"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    // Each case must be refused. Only a part of the message is matched, so the wording around the
    // what and where may change.
    const auto imported = importText(item.text, "P");
    ASSERT_TRUE(std::holds_alternative<std::string>(imported));
    EXPECT_NE(std::get<std::string>(imported).find(item.message), std::string::npos)
        << std::get<std::string>(imported);
  }
}

TEST(LadderNetwork, PowerFromANodeOffTheRungIsRefusedNotFollowed) {
  // Found by fuzzing: a rung group whose wiring names a node outside it once ended the process.
  const struct {
    std::vector<NetworkNode> nodes;
    std::vector<std::optional<std::uint64_t>> ends;
    std::string message;
  } cases[] = {
      {{{1, {std::nullopt}}, {2, {7}}}, {2}, "localId 2 takes power from localId 7"},
      {{{1, {std::nullopt}}}, {9}, "the rung ends at localId 9"},
  };
  // In the first case, node 2 lists input 7, which no node has. In the second, the rung ends at 9,
  // also absent. Both must yield a message string naming the missing id.
  for (const auto& item : cases) {
    const auto reduced = reduceNetwork(item.nodes, item.ends);
    ASSERT_TRUE(std::holds_alternative<std::string>(reduced)) << item.message;
    EXPECT_NE(std::get<std::string>(reduced).find(item.message), std::string::npos)
        << std::get<std::string>(reduced);
  }
}

TEST(PlcopenImport, SeriesParallelWiringReducesToBranches) {
  // 2 and 3 in parallel from the rail, then 4 after both; 5 bypasses all three into 6.
  const auto imported =
      importText(project(kRail + contact(2, "1") + contact(3, "1") + contact(4, "2 3") +
                         contact(5, "1", 50) + contact(6, "4 5")),
                 "P");
  ASSERT_TRUE(std::holds_alternative<PlcopenImport>(imported)) << std::get<std::string>(imported);
  const auto& program = std::get<PlcopenImport>(imported).program;
  ASSERT_EQ(program.rungs()->size(), 1u);
  // The inner branch of V2 and V3 is reduced first and gets counter 1. The outer branch, which
  // joins it with V5, gets counter 2, and both carry the clock 7. V6, after the join, stays in the
  // rung's own series.
  EXPECT_EQ(seriesJson(program, 0), R"([{"type":"branch","id":"branch-7-2","logic":"OR","paths":[)"
                                    R"([{"type":"branch","id":"branch-7-1","logic":"OR","paths":[)"
                                    R"([{"type":"contact","contactType":"NO","address":"V2"}],)"
                                    R"([{"type":"contact","contactType":"NO","address":"V3"}]]},)"
                                    R"({"type":"contact","contactType":"NO","address":"V4"}],)"
                                    R"([{"type":"contact","contactType":"NO","address":"V5"}]]},)"
                                    R"({"type":"contact","contactType":"NO","address":"V6"}])");
}

}  // namespace
}  // namespace rungwerk::exchange
