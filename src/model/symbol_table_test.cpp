/*
 * Tests for the symbol list and for how a program document writes and reads symbols and rung
 * comments. `withSymbol` builds each list, while `symbolIndexNamed` and `nameFault` are checked
 * against it. The golden files under `RUNGWERK_MODEL_TESTDATA` must survive a read and a write
 * unchanged, both before and after symbols and a comment are added and removed. `readOrFail` turns
 * a `DocumentError` into a recorded failure while still returning a program, so the expectations
 * that follow keep running. The refusal cases check that each broken symbol or comment is reported
 * with the path where it sits.
 */
#include "model/symbol_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/builtin_programs.h"
#include "model/ladder_program.h"
#include "model/program_document.h"

namespace rungwerk::model {
namespace {

std::string fileText(const std::string& name) {
  // Opened in binary so line endings stay byte for byte. A missing file yields an empty string,
  // which the golden test refuses before comparing.
  std::ifstream file(std::string(RUNGWERK_MODEL_TESTDATA) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

LadderProgram readOrFail(std::string_view text) {
  auto read = readProgramDocument(text);
  if (auto* error = std::get_if<DocumentError>(&read)) {
    ADD_FAILURE() << error->message;
    // A failure is already recorded here, and returning a program lets the caller's later
    // expectations report their own differences instead of aborting.
    return createUntitledProgram(0);
  }
  return std::get<LadderProgram>(read);
}

std::vector<std::string> addressesOf(const SymbolList& symbols) {
  std::vector<std::string> addresses;
  // "?" marks a symbol without an address, so it shows up in the compared list instead of being
  // skipped.
  for (const Symbol& symbol : symbols) addresses.emplace_back(symbol.address().value_or("?"));
  return addresses;
}

TEST(SymbolTable, KeepsSymbolsInAddressOrderAndDropsOnesWithNothingLeft) {
  SymbolList symbols;
  // Inserted out of order, the list still comes back sorted, and an entry with only a name or only
  // a description is kept.
  symbols = withSymbol(symbols, "Q:0/0", "MOTOR", "Motor 1 run");
  symbols = withSymbol(symbols, "I:0/1", "STOP_PB", "");
  symbols = withSymbol(symbols, "I:0/0", "", "Start push button");
  EXPECT_EQ(addressesOf(symbols), (std::vector<std::string>{"I:0/0", "I:0/1", "Q:0/0"}));
  // A change keeps its place; emptying both texts removes the entry.
  symbols = withSymbol(symbols, "I:0/1", "STOP", "Stop");
  EXPECT_EQ(symbols[1].name(), "STOP");
  EXPECT_EQ(symbols[1].description(), "Stop");
  // Both texts empty removes I:0/1, which moves MOTOR from index 2 to index 1.
  symbols = withSymbol(symbols, "I:0/1", "", "");
  EXPECT_EQ(addressesOf(symbols), (std::vector<std::string>{"I:0/0", "Q:0/0"}));
  EXPECT_EQ(symbolIndexNamed(symbols, "MOTOR"), 1U);
  EXPECT_EQ(symbolIndexNamed(symbols, ""), std::nullopt);  // "" is no name, never a match
}

struct NameCase {
  const char* name;
  const char* address;
  // An empty optional means the name is accepted for that address.
  std::optional<std::string> fault;
};

TEST(SymbolTable, NameRulesSayWhichAddressHoldsAName) {
  // Only I:0/1 holds a name, so the duplicate case has something to collide with.
  const SymbolList symbols = withSymbol({}, "I:0/1", "START", "");
  const NameCase cases[] = {
      {"START", "I:0/1", std::nullopt},  // its own name again
      {"START", "I:0/2", "The name \"START\" is already the name of I:0/1."},
      {"I:0/9", "I:0/2", "The name \"I:0/9\" looks like an address (it holds a ':')."},
      {"Pumpe Δp 1", "I:0/2", std::nullopt},  // any Unicode text without a colon
      {"", "I:0/2", std::nullopt},
  };
  for (const NameCase& c : cases) {
    // The name and address are streamed so that a failing case can be told apart from the others.
    EXPECT_EQ(nameFault(symbols, c.address, c.name), c.fault) << c.name << " for " << c.address;
  }
}

TEST(SymbolTable, ProgramWritesItsSymbolsAndRungCommentsOnlyWhenItHasThem) {
  const LadderProgram demo = createDemoProgram();
  const std::string bare = writeProgramDocument(demo);
  // A program without symbols writes no "symbols" key at all, not even an empty list.
  EXPECT_EQ(bare.find("symbols"), std::string::npos);
  // Removing what was added gives back the very same document.
  const LadderProgram annotated =
      demo.withSymbols(withSymbol({}, "I:0/0", "START", "Start \"green\" button"));
  // Clearing the symbols must restore the exact bytes, so an empty list may not leave a trace in
  // the output.
  EXPECT_EQ(writeProgramDocument(annotated.withSymbols({})), bare);
  const RungList rungs = *demo.rungs();
  const Rung commented = rungs[0].withComment("Starts the motor\nwhen the guard is closed");
  // A new comment becomes the last rung field, and replacing it at 86 keeps it last because a
  // changed field keeps its place.
  EXPECT_EQ(commented.fields().members().back().name, "comment");
  // An empty comment removes the field, so the rung compares equal to the original again.
  EXPECT_EQ(commented.withComment("").fields(), rungs[0].fields());
  EXPECT_EQ(commented.withComment("Other").fields().members().back().name, "comment");
}

TEST(SymbolTable, GoldenDocumentsStayByteIdenticalAndTheNewKeysGoLast) {
  for (const char* name : {"branch_demo.json", "untitled_program.json"}) {
    SCOPED_TRACE(name);
    const std::string text = fileText(name);
    // An empty text means the file could not be read, and the assertion stops this case before a
    // misleading comparison.
    ASSERT_FALSE(text.empty());
    const LadderProgram program = readOrFail(text);
    // Reading and writing without changes must reproduce the file byte for byte.
    EXPECT_EQ(writeProgramDocument(program), text);

    RungList rungs = *program.rungs();
    LadderProgram annotated = program.withSymbols(withSymbol({}, "I:0.0", "START", "Start ✓"));
    // The untitled program may have no rungs, so the comment is only added when there is one.
    if (!rungs.empty()) {
      annotated = annotated.withRungs(rungs.replaced(0, rungs[0].withComment("Zeile 1\nZeile 2")));
    }
    const std::string written = writeProgramDocument(annotated);
    // The program's own keys first, then the symbols.
    EXPECT_TRUE(written.ends_with(
        "  \"symbols\": [\n    {\n      \"address\": \"I:0.0\",\n      \"name\": \"START\",\n"
        "      \"description\": \"Start ✓\"\n    }\n  ]\n}"));
    const LadderProgram read = readOrFail(written);
    // The read program must equal the annotated one, and writing it again must give the same text.
    EXPECT_EQ(read, annotated);
    EXPECT_EQ(writeProgramDocument(read), written);
    EXPECT_EQ(read.symbols()[0].name(), "START");
    if (!rungs.empty()) {
      EXPECT_EQ((*read.rungs())[0].comment(), "Zeile 1\nZeile 2");
    }
    // Taken out again, the document is the golden one.
    LadderProgram plain = read.withSymbols({});
    if (!rungs.empty()) {
      plain = plain.withRungs(plain.rungs()->replaced(0, (*plain.rungs())[0].withComment("")));
    }
    EXPECT_EQ(writeProgramDocument(plain), text);
  }
}

struct Refused {
  std::string_view what;
  // Appended to a fixed opening that carries the name and cycle time but lacks the closing brace.
  std::string_view rest;  // after "rungs": [...]
  std::string_view message;
};

// Each message starts with where the fault is, such as "program", "rungs[0]" or "symbols[1]".
TEST(SymbolTable, ReaderRefusesWrongTypesAndBrokenRulesSayingWhere) {
  const Refused cases[] = {
      {"comment not text",
       R"(, "rungs": [{"id": "r", "enabled": true, "series": [], "comment": 3}]})",
       "rungs[0]: \"comment\" is not a string"},
      {"symbols not a list", R"(, "rungs": [], "symbols": {}})",
       "program: \"symbols\" is not a list"},
      {"entry not an object", R"(, "rungs": [], "symbols": ["I:0/0"]})",
       "symbols[0]: expected an object"},
      {"address missing", R"(, "rungs": [], "symbols": [{"name": "A"}]})",
       "symbols[0]: \"address\" is missing"},
      {"name not text", R"(, "rungs": [], "symbols": [{"address": "I:0/0", "name": 1}]})",
       "symbols[0]: \"name\" is not a string"},
      {"description not text",
       R"(, "rungs": [], "symbols": [{"address": "I:0/0", "name": "A", "description": null}]})",
       "symbols[0]: \"description\" is not a string"},
      {"empty address", R"(, "rungs": [], "symbols": [{"address": "", "name": "A"}]})",
       "symbols[0]: the address is empty"},
      {"address twice",
       R"(, "rungs": [], "symbols": [{"address": "I:0/0", "name": "A"}, {"address": "I:0/0", "name": "B"}]})",
       "symbols[1]: the address \"I:0/0\" has two symbols"},
      {"name twice",
       R"(, "rungs": [], "symbols": [{"address": "I:0/0", "name": "A"}, {"address": "I:0/1", "name": "A"}]})",
       "symbols[1]: the name \"A\" is already the name of I:0/0"},
      {"name like an address",
       R"(, "rungs": [], "symbols": [{"address": "I:0/0", "name": "Q:1"}]})",
       "symbols[0]: the name \"Q:1\" looks like an address"},
  };
  for (const Refused& c : cases) {
    const auto read =
        readProgramDocument(R"({"name": "P", "cycleTime": 100)" + std::string(c.rest));
    // ASSERT ends the test at the first case that reads successfully, so `std::get` never meets a
    // program.
    ASSERT_TRUE(std::holds_alternative<DocumentError>(read)) << c.what;
    EXPECT_EQ(std::get<DocumentError>(read).message, c.message) << c.what;
  }
}

TEST(SymbolTable, ReaderTakesDescriptionsAloneAndEntriesWithoutADescription) {
  // An empty name is allowed, and a missing description reads as "".
  const LadderProgram program = readOrFail(
      R"({"name": "P", "cycleTime": 100, "rungs": [], "symbols": [)"
      R"({"address": "I:0/0", "name": ""}, {"address": "I:0/1", "name": "", "description": "x"}]})");
  ASSERT_EQ(program.symbols().size(), 2U);
  EXPECT_EQ(program.symbols()[0].description(), "");
  EXPECT_EQ(program.symbols()[1].description(), "x");
}

}  // namespace
}  // namespace rungwerk::model
