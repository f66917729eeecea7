/*
 * Tests the symbol commands on small built programs. Each test builds a program and its symbols,
 * runs one command, and checks four things: the addresses every rung uses, the symbol texts, the
 * exact refusal message, and that untouched rungs and branch paths are the same objects as before.
 * The helpers edited and refusal unwrap a SymbolEdit either way, and usesOf and symbolTexts
 * flatten results into string lists that whole cases compare against. Further tests undo and redo
 * renames and merges as single EditHistory steps, and check that copying and pasting carries only
 * the symbols of the copied addresses and adds only those the target lacks.
 */
#include "commands/symbol_commands.h"

#include <gtest/gtest.h>

#include "commands/clipboard.h"
#include "commands/edit_history.h"
#include "model/address_uses.h"
#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;
using Names = std::vector<std::string>;

// Fixed value given as paste's last argument in both paste tests, so their results repeat from run
// to run.
constexpr std::int64_t kNow = 1765432100000;

// On a refusal it records a failure with the message and returns an empty program, so the test
// goes on to report its mismatches instead of std::get throwing.
model::LadderProgram edited(const SymbolEdit& edit) {
  if (const auto* error = std::get_if<model::DocumentError>(&edit)) {
    ADD_FAILURE() << error->message;
    return program({});
  }
  return std::get<model::LadderProgram>(edit);
}

// A program result yields "(not refused)", which makes an unexpected success readable in the
// EXPECT_EQ failure output.
std::string refusal(const SymbolEdit& edit) {
  const auto* error = std::get_if<model::DocumentError>(&edit);
  return error ? error->message : "(not refused)";
}

// Every address each rung uses, in order, as "rung: a b c".
Names usesOf(const model::LadderProgram& program) {
  Names uses;
  const model::RungList rungs = *program.rungs();
  for (const model::Rung& r : rungs) {
    std::string line;
    const model::Series series = *r.series();
    for (const model::LadderElement& e : series) {
      // forEachAddress also reaches addresses inside gates and branch paths ("d X e" for the
      // branch rung). Each address is followed by a space, so every line ends in one, as the
      // expected strings do.
      model::forEachAddress(e, [&](std::string_view a) { line += std::string(a) + " "; });
    }
    uses.push_back(line);
  }
  return uses;
}

// Every kind that names an address, one rung each, plus a rung that does not use "X".
model::LadderProgram everyKind() {
  // X fills every kind of operand slot, and the last rung (index 5) never names X, so it can be
  // checked for sharing.
  return program({
      rung("contact", {no("X"), out("Y")}),
      rung("timer", {rto("X", 1000, "X"), counter("CTU", "C", 3, "X")}),
      rung("gate", {gate("AND", {"a", "X", "X"}), math("ADD", "X", "b", "X")}),
      rung("data", {move("X", "c"), scale("X", "X", 0, 1, 0, 1), compare(">", "c", "X", "X")}),
      rung("branch", {branch("OR", {{no("d")}, {oneShot("RISING", "X"), no("e")}}, "b1")}),
      rung("other", {no("q"), out("r")}),
  });
}

TEST(RenameAddress, ChangesEveryUseAndItsSymbolAndSharesTheRest) {
  const model::LadderProgram before = everyKind().withSymbols(
      model::withSymbol(model::withSymbol({}, "X", "FLOW", "Flow switch"), "q", "Q", ""));
  const model::LadderProgram after = edited(renameAddress(before, "X", "W:1"));
  EXPECT_EQ(usesOf(after), (Names{"W:1 Y ", "W:1 W:1 C W:1 ", "Q:9 a W:1 W:1 W:1 b W:1 ",
                                  "W:1 c W:1 W:1 c W:1 W:1 ", "d W:1 e ", "q r "}));
  EXPECT_FALSE(model::programUsesAddress(after, "X"));
  // The rung without X must be the very rung object (sameAs), not just an equal one.
  EXPECT_TRUE(rungAt(after, 5).sameAs(rungAt(before, 5)));
  // Only the branch path that held X is new.
  const auto pathsBefore = *seriesAt(before, 4)[0].paths();
  // Path 0 holds only "d", so its items stay shared; path 1 holds the one-shot on X, so it is
  // rebuilt.
  const auto pathsAfter = *seriesAt(after, 4)[0].paths();
  EXPECT_EQ(pathsAfter[0].sharedItems(), pathsBefore[0].sharedItems());
  EXPECT_NE(pathsAfter[1].sharedItems(), pathsBefore[1].sharedItems());
  // The symbol moved with the address and stays in address order.
  const model::SymbolList symbols = after.symbols();
  ASSERT_EQ(symbols.size(), 2U);
  EXPECT_EQ(symbols[0].address(), "W:1");
  EXPECT_EQ(symbols[0].name(), "FLOW");
  EXPECT_EQ(symbols[0].description(), "Flow switch");
  // The symbol of q is untouched and follows the renamed one.
  EXPECT_EQ(symbols[1].address(), "q");
}

TEST(RenameAddress, RenamesAnInstanceAndAnAddressThatOnlyHasASymbol) {
  const model::LadderProgram timers = program({rung("r", {timer("TON", "T4:0", 500)})});
  // A timer's instance is an address too, so the rename changes it; the results are compared by
  // value.
  EXPECT_EQ(edited(renameAddress(timers, "T4:0", "T4:7")),
            program({rung("r", {timer("TON", "T4:7", 500)})}));
  // An address that only has a symbol can still be renamed, because the source must be used or
  // have a symbol, not both.
  const model::LadderProgram unused =
      program({}).withSymbols(model::withSymbol({}, "I:9", "SPARE", ""));
  const model::LadderProgram moved = edited(renameAddress(unused, "I:9", "I:8"));
  EXPECT_EQ(moved.symbols()[0].address(), "I:8");
  EXPECT_EQ(moved.symbols()[0].name(), "SPARE");
}

// One refused input pair and the exact sentence expected; the merge refusal test reuses it.
struct RefusedRename {
  const char* from;
  const char* to;
  const char* message;
};

TEST(RenameAddress, RefusesATargetInUseSayingWhy) {
  // Z is unused but named ZED, and X's symbol has only a description.
  const model::LadderProgram before = everyKind().withSymbols(
      model::withSymbol(model::withSymbol({}, "Z", "ZED", ""), "X", "", "x"));
  const RefusedRename cases[] = {
      {"X", "r", "The address \"r\" is already in use (rung 6)."},
      {"X", "C", "The address \"C\" is already in use (rung 2)."},  // a counter's instance
      {"X", "Z", "The address \"Z\" already has a symbol (ZED)."},
      {"X", "ZED", "\"ZED\" is the name of Z."},
      {"X", "", "Give the new address."},
      {"nowhere", "N", "The address \"nowhere\" is not used in the program."},
  };
  for (const RefusedRename& c : cases) {
    // Streaming from and to labels which case failed.
    EXPECT_EQ(refusal(renameAddress(before, c.from, c.to)), c.message) << c.from << " -> " << c.to;
  }
  // Onto itself nothing changes: the same program comes back.
  EXPECT_TRUE(edited(renameAddress(before, "X", "X")).sameAs(before));
}

TEST(RenameAddress, IsOneStepOfTheHistory) {
  EditHistory history;
  const model::LadderProgram before =
      everyKind().withSymbols(model::withSymbol({}, "X", "FLOW", ""));
  const model::LadderProgram after = edited(renameAddress(before, "X", "W"));
  // The program before the edit is recorded, then undo is given the current program and returns
  // the recorded one. After it nothing is left to undo, and redo given the undone program returns
  // the edit.
  history.record("Rename Address", before);
  const auto undone = history.undo(after);
  ASSERT_TRUE(undone);
  EXPECT_EQ(*undone, before);
  EXPECT_EQ(history.undoAction(), "");
  EXPECT_EQ(*history.redo(*undone), after);
}

// Each symbol as "address=name/description", in the table's order.
Names symbolTexts(const model::LadderProgram& program) {
  Names texts;
  for (const model::Symbol& s : program.symbols()) {
    // A symbol without an address prints as "=name/description".
    texts.push_back(std::string(s.address().value_or("")) + "=" + std::string(s.name()) + "/" +
                    std::string(s.description()));
  }
  return texts;
}

model::SymbolList symbolsOf(const Names& entries) {
  model::SymbolList symbols;
  for (const std::string& entry : entries) {
    // The slash is searched from the '=' on, so an address may hold '/'; a name may not.
    // "A=START/s" gives equals 1 and slash 7, so the name is the 5 characters "START" and the
    // description "s".
    const std::size_t equals = entry.find('=');
    const std::size_t slash = entry.find('/', equals);
    symbols =
        model::withSymbol(symbols, entry.substr(0, equals),
                          entry.substr(equals + 1, slash - equals - 1), entry.substr(slash + 1));
  }
  return symbols;
}

model::LadderProgram mergeFixture() {
  // A is used only in rung 0, B in both rungs, C and D only in rung 1.
  return program({rung("r0", {no("A"), out("B")}), rung("r1", {no("B"), no("C"), out("D")})});
}

// Symbols are written as symbolsOf reads them; usesAfter lines follow usesOf.
struct MergeCase {
  const char* what;
  const char* from;
  const char* to;
  Names symbolsBefore;
  Names usesAfter;
  Names symbolsAfter;
};

TEST(MergeAddress, JoinsEveryUseAndKeepsOneSymbolWhoseNameWasAlreadyUnique) {
  const MergeCase cases[] = {
      {"both named: the target keeps its own",
       "A",
       "B",
       {"A=START/s", "B=MOTOR/m"},
       {"B B ", "B C D "},
       {"B=MOTOR/m"}},
      {"only the source named: its symbol moves",
       "A",
       "B",
       {"A=START/s"},
       {"B B ", "B C D "},
       {"B=START/s"}},
      {"only the target named: it stays",
       "A",
       "B",
       {"B=MOTOR/m"},
       {"B B ", "B C D "},
       {"B=MOTOR/m"}},
      {"a description alone counts as the target's symbol",
       "A",
       "B",
       {"A=START/", "B=/m"},
       {"B B ", "B C D "},
       {"B=/m"}},
      {"neither named", "B", "D", {}, {"A D ", "D C D "}, {}},
      {"into an unused address that has a symbol",
       "A",
       "Z",
       {"A=START/", "Z=SPARE/"},
       {"Z B ", "B C D "},
       {"Z=SPARE/"}},
      {"an unused source's symbol is dropped",
       "U",
       "B",
       {"U=OLD/", "B=MOTOR/"},
       {"A B ", "B C D "},
       {"B=MOTOR/"}},
      {"into a free address it is a rename",
       "A",
       "N",
       {"A=START/"},
       {"N B ", "B C D "},
       {"N=START/"}},
  };
  for (const MergeCase& c : cases) {
    const model::LadderProgram before = mergeFixture().withSymbols(symbolsOf(c.symbolsBefore));
    const model::LadderProgram after = edited(mergeAddress(before, c.from, c.to));
    EXPECT_EQ(usesOf(after), c.usesAfter) << c.what;
    EXPECT_EQ(symbolTexts(after), c.symbolsAfter) << c.what;
    // The merged table must break no symbol rule, for example a name held twice.
    EXPECT_FALSE(model::findSymbolFault(after.symbols())) << c.what;
    // With no symbols left the program has no "symbols" key at all, not an empty one.
    EXPECT_EQ(after.has("symbols"), !c.symbolsAfter.empty()) << c.what;
  }
}

TEST(MergeAddress, RefusesWhatARenameRefusesExceptATakenTarget) {
  const model::LadderProgram before =
      mergeFixture().withSymbols(symbolsOf({"A=START/", "B=MOTOR/", "Z=SPARE/"}));
  const RefusedRename cases[] = {
      {"A", "", "Give the new address."},
      {"A", "MOTOR", "\"MOTOR\" is the name of B."},
      {"nowhere", "B", "The address \"nowhere\" is not used in the program."},
  };
  for (const RefusedRename& c : cases) {
    EXPECT_EQ(refusal(mergeAddress(before, c.from, c.to)), c.message) << c.from << " -> " << c.to;
  }
  EXPECT_TRUE(edited(mergeAddress(before, "A", "A")).sameAs(before));
  // The second rung does not use A: a merge shares it.
  EXPECT_TRUE(rungAt(edited(mergeAddress(before, "A", "B")), 1).sameAs(rungAt(before, 1)));
}

TEST(MergeAddress, IsAskedForOnlyWhenTheTargetIsTakenAndUndoesInOneStep) {
  const model::LadderProgram before =
      mergeFixture().withSymbols(symbolsOf({"A=START/s", "B=MOTOR/m", "Z=SPARE/"}));
  const struct {
    const char* from;
    const char* to;
    bool merges;
  } questions[] = {
      {"A", "B", true},   // used by an instruction
      {"A", "Z", true},   // has a symbol
      {"A", "N", false},  // free
      {"A", "A", false}, {"A", "", false},
  };
  for (const auto& q : questions) {
    EXPECT_EQ(renameWouldMerge(before, q.from, q.to), q.merges) << q.from << " -> " << q.to;
  }

  EditHistory history;
  const model::LadderProgram after = edited(mergeAddress(before, "A", "B"));
  history.record("Merge Address", before);
  const auto undone = history.undo(after);
  ASSERT_TRUE(undone);
  EXPECT_EQ(*undone, before);
  // Undo brings back A's symbol, which the merge had dropped.
  EXPECT_EQ(symbolTexts(*undone), (Names{"A=START/s", "B=MOTOR/m", "Z=SPARE/"}));
  EXPECT_EQ(*history.redo(*undone), after);
}

TEST(SetSymbol, SetsChangesAndRemovesUnderTheNameRules) {
  const model::LadderProgram bare = program({rung("r", {no("I:0/0"), out("Q:0/0")})});
  const model::LadderProgram named =
      edited(setSymbol(bare, "I:0/0", "START_PB", "Start push button"));
  EXPECT_EQ(named.symbols()[0].name(), "START_PB");
  // Setting a symbol leaves the rung list shared.
  EXPECT_TRUE(named.rungs()->sharedItems() == bare.rungs()->sharedItems());
  // The name is already I:0/0's, so giving it to Q:0/0 is refused.
  EXPECT_EQ(refusal(setSymbol(named, "Q:0/0", "START_PB", "")),
            "The name \"START_PB\" is already the name of I:0/0.");
  EXPECT_EQ(refusal(setSymbol(named, "Q:0/0", "Q:0/1", "")),
            "The name \"Q:0/1\" looks like an address (it holds a ':').");
  EXPECT_EQ(refusal(setSymbol(named, "", "A", "")), "A symbol needs an address.");
  // A symbol of an address nothing uses is kept; the same texts again change nothing.
  const model::LadderProgram spare = edited(setSymbol(named, "I:7/7", "SPARE", ""));
  EXPECT_EQ(spare.symbols().size(), 2U);
  EXPECT_TRUE(edited(setSymbol(spare, "I:7/7", "SPARE", "")).sameAs(spare));
  // Clearing an address that has no symbol changes nothing and returns the program given.
  EXPECT_TRUE(edited(setSymbol(bare, "I:7/7", "", "")).sameAs(bare));
  // Emptying both texts of the last symbol takes the key away.
  const model::LadderProgram cleared =
      edited(setSymbol(edited(setSymbol(spare, "I:7/7", "", "")), "I:0/0", "", ""));
  EXPECT_FALSE(cleared.has("symbols"));
  EXPECT_EQ(cleared, bare);
}

TEST(ImportSymbols, SetsListedAddressesKeepsOthersAndRefusesClashesByLine) {
  const model::LadderProgram before = program({}).withSymbols(
      model::withSymbol(model::withSymbol({}, "A", "ALPHA", "a"), "B", "BETA", "b"));
  // Names may swap between rows of one import; a row with no texts removes a symbol.
  const model::LadderProgram swapped = edited(importSymbols(
      before, {{"A", "BETA", "a2", 2}, {"B", "ALPHA", "", 3}, {"C", "GAMMA", "", 4}}));
  const model::SymbolList symbols = swapped.symbols();
  ASSERT_EQ(symbols.size(), 3U);
  EXPECT_EQ(symbols[0].name(), "BETA");
  EXPECT_EQ(symbols[0].description(), "a2");
  EXPECT_EQ(symbols[1].name(), "ALPHA");
  EXPECT_EQ(symbols[2].address(), "C");
  // A row with empty texts removes C's symbol.
  EXPECT_EQ(edited(importSymbols(swapped, {{"C", "", "", 2}})).symbols().size(), 2U);

  // The line quoted is the row's own line field (3), not its position in the list.
  EXPECT_EQ(refusal(importSymbols(before, {{"C", "D", "", 2}, {"E", "ALPHA", "", 3}})),
            "line 3: the name \"ALPHA\" is already the name of A");
  EXPECT_EQ(refusal(importSymbols(before, {{"C", "x:y", "", 2}})),
            "line 2: the name \"x:y\" looks like an address");
  // Rows that repeat the current texts return the program given.
  EXPECT_TRUE(edited(importSymbols(before, {{"A", "ALPHA", "a", 2}})).sameAs(before));
}

TEST(PasteSymbols, ARungBringsItsCommentAndAddsOnlyMissingSymbols) {
  // I:5 has a symbol but the rung never uses it.
  const model::LadderProgram source =
      program({rung("r0", {no("I:0"), timer("TON", "T1", 100), out("Q:0")})})
          .withSymbols(model::withSymbol(
              model::withSymbol(model::withSymbol(model::withSymbol({}, "I:0", "START", "Start"),
                                                  "Q:0", "MOTOR", "Motor"),
                                "T1", "DELAY", "Delay"),
              "I:5", "UNUSED", ""));
  const model::Rung copied = rungAt(source, 0).withComment("Runs the motor");
  const std::string text = clipboardText(copied, source.symbols());
  EXPECT_EQ(text.find("UNUSED"), std::string::npos);  // only symbols of the rung's addresses
  // Without symbols the text equals one with an empty list and has no "symbols" key.
  EXPECT_EQ(clipboardText(copied), clipboardText(copied, {}));
  EXPECT_EQ(clipboardText(copied).find("symbols"), std::string::npos);

  // The target names Q:0 already and holds the name DELAY on another address.
  const model::LadderProgram target =
      program({rung("t0", {})})
          .withSymbols(
              model::withSymbol(model::withSymbol({}, "Q:0", "PUMP", "Pump"), "T9", "DELAY", ""));
  const auto read = readClipboardContent(text);
  ASSERT_TRUE(std::holds_alternative<ClipboardContent>(read));
  const auto& content = std::get<ClipboardContent>(read);
  // The carried symbols travel beside the rung record, not inside it.
  EXPECT_FALSE(std::get<model::Rung>(content.record).has("symbols"));
  const auto pasted = paste(target, content, std::nullopt, kNow);
  ASSERT_TRUE(std::holds_alternative<model::LadderProgram>(pasted));
  const model::LadderProgram after = std::get<model::LadderProgram>(pasted);
  EXPECT_EQ(rungAt(after, 1).comment(), "Runs the motor");
  EXPECT_FALSE(rungAt(after, 1).has("symbols"));
  Names symbols;
  for (const model::Symbol& s : after.symbols()) {
    symbols.push_back(std::string(*s.address()) + "=" + std::string(s.name()));
  }
  // Only I:0 is added. Q:0 keeps PUMP, because an existing symbol is never overwritten. T1's DELAY
  // is skipped, because T9 already holds that name.
  EXPECT_EQ(symbols, (Names{"I:0=START", "Q:0=PUMP", "T9=DELAY"}));

  // Broken symbols in the clipboard are refused like a broken document.
  const auto broken = readClipboardContent(
      R"({"type": "contact", "contactType": "NO", "address": "a", "symbols": [{"address": 1}]})");
  ASSERT_TRUE(std::holds_alternative<model::DocumentError>(broken));
  EXPECT_EQ(std::get<model::DocumentError>(broken).message,
            "The clipboard holds no instruction or rung: symbols[0]: \"address\" is not a string");
}

TEST(PasteSymbols, AnInstructionCarriesTheSymbolsOfItsAddresses) {
  const model::LadderProgram source = program({rung("r0", {no("I:0"), no("I:1")})})
                                          .withSymbols(model::withSymbol({}, "I:1", "B", "b"));
  // Index 1 is the contact on I:1, so only I:1's symbol travels.
  const model::LadderElement copied = seriesAt(source, 0)[1];
  const auto read = readClipboardContent(clipboardText(copied, source.symbols()));
  ASSERT_TRUE(std::holds_alternative<ClipboardContent>(read));
  const auto pasted =
      paste(program({rung("t", {})}), std::get<ClipboardContent>(read), std::nullopt, kNow);
  const model::LadderProgram after = std::get<model::LadderProgram>(pasted);
  ASSERT_EQ(after.symbols().size(), 1U);
  EXPECT_EQ(after.symbols()[0].name(), "B");
  // The pasted contact lands in the empty rung.
  EXPECT_EQ(names(seriesAt(after, 0)), (Names{"I:1"}));
}

}  // namespace
}  // namespace rungwerk::commands
