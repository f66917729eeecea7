/*
 * Tests the clipboard round trip, the refusal messages, and where pastes land. Text written for an
 * instruction or a rung reads back as an equal record, and writing that record again gives the
 * same text. Table cases pair malformed texts with the expected end of the refusal message, and
 * instruction pastes into a fixed two-rung program with the names expected in each rung
 * afterwards. Further tests cover where a pasted rung goes, its fresh id, and a missing or stale
 * target.
 */
#include "commands/clipboard.h"

#include <gtest/gtest.h>

#include "testing/cpp/ladder_builders.h"
#include "testing/cpp/program_reading.h"

namespace rungwerk::commands {
namespace {

using namespace testing;
using Names = std::vector<std::string>;

// A fixed time makes the fresh ids predictable, as in the expected "branch-1765432100000" and
// "rung-1765432100000".
constexpr std::int64_t kNow = 1765432100000;

template <class Record>
Record readAs(std::string_view text) {
  // A refused text fails the test with the reader's own message.
  const auto read = readClipboardText(text);
  EXPECT_TRUE(std::holds_alternative<ClipboardRecord>(read))
      << std::get<model::DocumentError>(read).message;
  return std::get<Record>(std::get<ClipboardRecord>(read));
}

TEST(ClipboardText, AnInstructionAndARungReadBackAsWhatWasCopied) {
  const model::LadderElement element = branch("OR", {{no("p")}, {}}, "b");
  const std::string elementText = clipboardText(element);
  EXPECT_EQ(readAs<model::LadderElement>(elementText), element);
  // Writing the read record again gives byte-identical text.
  EXPECT_EQ(clipboardText(readAs<model::LadderElement>(elementText)), elementText);

  const model::Rung copied = rung("r", {no("x"), out("y")});
  EXPECT_EQ(readAs<model::Rung>(clipboardText(copied)), copied);
  // The written text is indented: an opening brace, a newline, and two spaces before the "id" key.
  EXPECT_EQ(clipboardText(copied).substr(0, 10), "{\n  \"id\": ");
}

struct RefusedCase {
  const char* what;
  const char* text;
  const char* reason;  // the end of the message, after the common start
};

class ClipboardRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ClipboardRefuses, WhatIsNotAnInstructionOrARung) {
  const auto read = readClipboardText(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<model::DocumentError>(read));
  EXPECT_EQ(std::get<model::DocumentError>(read).message,
            std::string("The clipboard holds no instruction or rung: ") + GetParam().reason);
}

// Errors from JSON parsing, from the shape check and from the document reader all follow the
// common prefix; the reader's errors have their places renamed to "instruction" or "rung".
INSTANTIATE_TEST_SUITE_P(
    Clipboard, ClipboardRefuses,
    ::testing::Values(
        RefusedCase{"plain text", "hello", "line 1, column 1: expected a value"},
        RefusedCase{"an array", "[1]", "the text has neither \"type\" nor \"series\""},
        RefusedCase{"a program", R"({"name":"p","cycleTime":1,"rungs":[]})",
                    "the text has neither \"type\" nor \"series\""},
        RefusedCase{"a contact without its address", R"({"type":"contact","contactType":"NO"})",
                    "instruction: \"address\" is missing"},
        RefusedCase{"a branch with a bad path", R"({"type":"branch","id":"b","logic":"OR",
                    "paths":[[{"type":"coil"}]]})",
                    "instruction.paths[0][0]: \"address\" is missing"},
        RefusedCase{"a rung without its id", R"({"enabled":true,"series":[]})",
                    "rung: \"id\" is missing"},
        RefusedCase{"a rung with a bad element", R"({"id":"r","enabled":true,"series":[1]})",
                    "rung.series[0]: expected an object"}),
    [](const auto& testCase) { return testName(testCase.param.what); });

struct PasteCase {
  const char* what;
  std::optional<PasteTarget> target;
  model::LadderElement pasted;
  Names rung0;
  Names rung1;
};

class PasteInstruction : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteInstruction, GoesAfterTheSelectionThenTheCoilLastRule) {
  const PasteCase& c = GetParam();
  const model::LadderProgram before =
      program({rung("r0", {no("a"), out("A")}), rung("r1", {no("b"), no("c")})});
  // The record overload of paste, so no symbols are involved.
  const auto after = paste(before, c.pasted, c.target, kNow);
  ASSERT_TRUE(std::holds_alternative<model::LadderProgram>(after));
  const auto& pasted = std::get<model::LadderProgram>(after);
  EXPECT_EQ(names(seriesAt(pasted, 0)), c.rung0);
  EXPECT_EQ(names(seriesAt(pasted, 1)), c.rung1);
}

// PasteTarget{1, std::nullopt} stands for a selected rung; the target {0, 1} selects coil A and
// shows the coil-last rule moving A behind n.
INSTANTIATE_TEST_SUITE_P(
    Clipboard, PasteInstruction,
    ::testing::Values(
        PasteCase{"no selection: end of the first rung, before its coil",
                  std::nullopt,
                  no("n"),
                  {"a", "n", "A"},
                  {"b", "c"}},
        PasteCase{"after the selected instruction",
                  PasteTarget{1, 0},
                  no("n"),
                  {"a", "A"},
                  {"b", "n", "c"}},
        PasteCase{"after the selected coil the coil stays last",
                  PasteTarget{0, 1},
                  no("n"),
                  {"a", "n", "A"},
                  {"b", "c"}},
        PasteCase{"a selected rung takes it at its end",
                  PasteTarget{1, std::nullopt},
                  no("n"),
                  {"a", "A"},
                  {"b", "c", "n"}},
        PasteCase{
            "a pasted coil goes last", PasteTarget{1, 0}, out("N"), {"a", "A"}, {"b", "c", "N"}},
        PasteCase{"a branch gets a fresh id",
                  PasteTarget{1, 1},
                  branch("OR", {{}}, "b-old"),
                  {"a", "A"},
                  {"b", "c", "branch-1765432100000"}}),
    [](const auto& testCase) { return testName(testCase.param.what); });

TEST(PasteRung, GoesAfterTheSelectedRungOrLastWithAFreshId) {
  const model::LadderProgram before = program({rung("r0", {}), rung("r1", {})});
  const model::Rung copied = rung("r0", {no("a")});
  // Collects the rung ids in order from a result that is expected to be a program.
  const auto rungIds = [](const auto& result) {
    Names ids;
    const model::RungList rungs = *std::get<model::LadderProgram>(result).rungs();
    for (const model::Rung& r : rungs) ids.emplace_back(*r.id());
    return ids;
  };
  // The element index 3 is ignored for a rung paste, which lands right after rung 0.
  EXPECT_EQ(rungIds(paste(before, copied, PasteTarget{0, 3}, kNow)),
            (Names{"r0", "rung-1765432100000", "r1"}));
  EXPECT_EQ(rungIds(paste(before, copied, std::nullopt, kNow)),
            (Names{"r0", "r1", "rung-1765432100000"}));
  // An empty program takes a rung when there is no target.
  EXPECT_EQ(rungIds(paste(program({}), copied, std::nullopt, kNow)), (Names{"rung-1765432100000"}));
}

TEST(Paste, RefusesWhenThereIsNoRungToTakeIt) {
  const auto intoNothing = paste(program({}), no("a"), std::nullopt, kNow);
  ASSERT_TRUE(std::holds_alternative<model::DocumentError>(intoNothing));
  EXPECT_EQ(std::get<model::DocumentError>(intoNothing).message,
            "There is no rung to paste the instruction into.");
  // Rung index 4 in a one-rung program is refused.
  const auto gone = paste(program({rung("r", {})}), no("a"), PasteTarget{4, 0}, kNow);
  EXPECT_TRUE(std::holds_alternative<model::DocumentError>(gone));
}

}  // namespace
}  // namespace rungwerk::commands
