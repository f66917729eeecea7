/*
 * Tests elementForTool by writing each resulting element as JSON and comparing the text with an
 * expected document, so field values and field order are both checked. Helper functions build the
 * expected text of each family from its type word, with the kNow clock built into the ids. One
 * table covers every toolbar tool and a second probes edge identifiers by family rule. A last test
 * checks the ids derived from the clock and the identity of records.
 */
#include "model/element_factory.h"

#include <gtest/gtest.h>

#include "model/json_writer.h"

namespace rungwerk::model {
namespace {

// The helpers below hard-code this value in the timer, counter and branch ids, so changing it
// means changing them as well.
constexpr std::int64_t kNow = 1765432100123;

// The element each tool makes, written as its document, so field order is checked too.
std::string documentOf(std::string_view toolId) {
  const auto element = elementForTool(toolId, kNow);
  // "(nothing)" stands for an identifier that yields no element, so both outcomes go through one
  // string comparison.
  return element ? writeJson(element->toValue()) : "(nothing)";
}

// The expected texts follow writeJson's layout of two-space indents and one field per line; the
// type word is spliced in unchanged.
std::string contact(std::string_view contactType) {
  return "{\n  \"type\": \"contact\",\n  \"contactType\": \"" + std::string(contactType) +
         "\",\n  \"address\": \"I:0.0\"\n}";
}
std::string oneShot(std::string_view edgeType) {
  return "{\n  \"type\": \"oneshot\",\n  \"address\": \"I:0.0\",\n  \"edgeType\": \"" +
         std::string(edgeType) + "\"\n}";
}
std::string coil(std::string_view coilType) {
  return "{\n  \"type\": \"coil\",\n  \"coilType\": \"" + std::string(coilType) +
         "\",\n  \"address\": \"Q:0.0\"\n}";
}
std::string timer(std::string_view timerType) {
  return "{\n  \"type\": \"timer\",\n  \"timerType\": \"" + std::string(timerType) +
         "\",\n  \"instanceId\": \"timer-1765432100123\",\n  \"preset\": 1000,\n"
         "  \"accumulated\": 0\n}";
}
std::string counter(std::string_view counterType) {
  return "{\n  \"type\": \"counter\",\n  \"counterType\": \"" + std::string(counterType) +
         "\",\n  \"instanceId\": \"counter-1765432100123\",\n  \"preset\": 10,\n"
         "  \"current\": 0\n}";
}
std::string gate(std::string_view gateType) {
  return "{\n  \"type\": \"gate\",\n  \"gateType\": \"" + std::string(gateType) +
         "\",\n  \"inputs\": [],\n  \"outputAddress\": \"Q:0.1\"\n}";
}
// The paths of a new branch are written as a list that holds one empty list.
std::string branch(std::string_view logic) {
  return "{\n  \"type\": \"branch\",\n  \"id\": \"branch-1765432100123\",\n  \"logic\": \"" +
         std::string(logic) + "\",\n  \"paths\": [\n    []\n  ]\n}";
}
std::string math(std::string_view mathOperator) {
  return "{\n  \"type\": \"math\",\n  \"operator\": \"" + std::string(mathOperator) +
         "\",\n  \"inputA\": \"I:0.0\",\n  \"inputB\": \"I:0.1\",\n"
         "  \"outputAddress\": \"Q:0.2\"\n}";
}

struct ToolCase {
  // A string_view lets a row carry an identifier with an embedded NUL byte.
  std::string_view toolId;
  std::string document;
};

// Each of the 33 toolbar identifiers is paired with the full document that its element should
// write.
TEST(ElementFactoryTest, MakesTheDefaultElementOfEveryToolbarTool) {
  const ToolCase tools[] = {
      {"contact-no", contact("NO")},
      {"contact-nc", contact("NC")},
      {"oneshot-rising", oneShot("RISING")},
      {"oneshot-falling", oneShot("FALLING")},
      {"coil-output", coil("OUTPUT")},
      {"coil-set", coil("SET")},
      {"coil-reset", coil("RESET")},
      {"coil-toggle", coil("TOGGLE")},
      {"coil-latch", coil("LATCH")},
      {"coil-unlatch", coil("UNLATCH")},
      {"timer-ton", timer("TON")},
      {"timer-tof", timer("TOF")},
      {"timer-tp", timer("TP")},
      {"timer-rto", timer("RTO")},
      {"counter-ctu", counter("CTU")},
      {"counter-ctd", counter("CTD")},
      {"counter-ctud", counter("CTUD")},
      {"gate-and", gate("AND")},
      {"gate-or", gate("OR")},
      {"gate-xor", gate("XOR")},
      {"gate-not", gate("NOT")},
      {"gate-nand", gate("NAND")},
      {"gate-nor", gate("NOR")},
      {"branch-and", branch("AND")},
      {"branch-or", branch("OR")},
      {"noop", "{\n  \"type\": \"noop\"\n}"},
      {"math-add", math("ADD")},
      {"math-sub", math("SUB")},
      {"math-mul", math("MUL")},
      {"math-div", math("DIV")},
      {"move",
       "{\n  \"type\": \"move\",\n  \"source\": \"I:0.0\",\n  \"destination\": \"Q:0.0\"\n}"},
      {"scale",
       "{\n  \"type\": \"scale\",\n  \"inputAddress\": \"I:0.0\",\n  \"destination\": \"Q:0.0\",\n"
       "  \"inMin\": 0,\n  \"inMax\": 100,\n  \"outMin\": 0,\n  \"outMax\": 1000\n}"},
      {"compare",
       "{\n  \"type\": \"compare\",\n  \"op\": \"==\",\n  \"inputA\": \"I:0.0\",\n"
       "  \"inputB\": \"I:0.1\",\n  \"outputAddress\": \"Q:0.0\"\n}"},
  };
  // The identifier is streamed into the failure message, so a mismatch names its row.
  for (const ToolCase& tool : tools)
    EXPECT_EQ(documentOf(tool.toolId), tool.document) << tool.toolId;
}

TEST(ElementFactoryTest, HandlesEveryOtherIdentifierByItsFamilyRule) {
  // The rows probe each rule in turn. Contact type comes from the identifier's ending, and any
  // suffix, even an empty or unknown one, becomes the upper-cased type. Non-ASCII bytes survive
  // unchanged. OR is chosen only by a suffix that upper-cases to exactly "OR". Prefixes are
  // case-sensitive, and exact-match tools reject any extra character. The last row is a five-byte
  // view, "noop" followed by a NUL byte, which is not "noop".
  const ToolCase cases[] = {
      // Contacts: NO only when the identifier ends in "no".
      {"contact-", contact("NC")},
      {"contact-NO", contact("NC")},
      {"contact-xyzno", contact("NO")},
      {"contact-no-really", contact("NC")},
      // The suffix, upper-cased, becomes the type whether the engine knows it or not.
      {"coil-", coil("")},
      {"coil-ote", coil("OTE")},
      {"coil-Mixed-Case_1", coil("MIXED-CASE_1")},
      {"timer-", timer("")},
      {"timer-foo", timer("FOO")},
      {"counter-x", counter("X")},
      {"gate-", gate("")},
      {"math-mod", math("MOD")},
      // Only ASCII letters change case; other text is kept byte for byte.
      {"coil-ä\xF0\x9F\x98\x80z", coil("ä\xF0\x9F\x98\x80Z")},
      // Branch logic: only AND or OR, in any case; anything else is AND.
      {"branch-", branch("AND")},
      {"branch-Or", branch("OR")},
      {"branch-oR", branch("OR")},
      {"branch-xor", branch("AND")},
      {"branch-or ", branch("AND")},
      // Prefixes are case-sensitive and tried in order.
      {"Contact-no", "(nothing)"},
      {"contact", "(nothing)"},
      // One-shots and the plain tools match whole identifiers only.
      {"oneshot-", "(nothing)"},
      {"oneshot-both", "(nothing)"},
      {"oneshot-rising ", "(nothing)"},
      {"Noop", "(nothing)"},
      {"noop ", "(nothing)"},
      {" move", "(nothing)"},
      {"SCALE", "(nothing)"},
      {"compare-", "(nothing)"},
      {"", "(nothing)"},
      {std::string_view("noop\0", 5), "(nothing)"},
  };
  // Every row runs even after an earlier one fails, so one run reports all mismatching
  // identifiers.
  for (const ToolCase& tool : cases)
    EXPECT_EQ(documentOf(tool.toolId), tool.document) << tool.toolId;
}

TEST(ElementFactoryTest, IdentifiersFollowTheClockAndRepeatWithinOneMillisecond) {
  // A clock reading of 0 still appears in the id, as "timer-0".
  EXPECT_EQ(elementForTool("timer-ton", 0)->instanceId(), "timer-0");
  EXPECT_EQ(elementForTool("branch-or", 42)->id(), "branch-42");
  const auto first = elementForTool("counter-ctu", kNow);
  const auto second = elementForTool("counter-ctu", kNow);
  // Two counters made in the same millisecond share an instance id.
  EXPECT_EQ(first->instanceId(), second->instanceId());
  EXPECT_FALSE(first->sameAs(*second));  // equal content, separate records
}

}  // namespace
}  // namespace rungwerk::model
