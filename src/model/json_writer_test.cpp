/*
 * Checks `writeJson` output as whole strings. It covers the same nested value in the indented and
 * compact layouts, scalars and an empty array at top level, a table of raw inputs and their
 * expected escaped text, and escaping inside member names.
 */
#include "model/json_writer.h"

#include <gtest/gtest.h>

namespace rungwerk::model {
namespace {

TEST(JsonWriterTest, IndentsTwoSpacesPerLevelAndKeepsEmptyContainersOnOneLine) {
  const Value value(Object{
      {"a", Array{}}, {"b", Object{}}, {"c", Array{1, Array{true, nullptr}, Object{{"d", "e"}}}}});
  // Closing brackets sit at their parent's depth, empty containers stay inline, and there is no
  // trailing newline.
  EXPECT_EQ(writeJson(value),
            "{\n"
            "  \"a\": [],\n"
            "  \"b\": {},\n"
            "  \"c\": [\n"
            "    1,\n"
            "    [\n"
            "      true,\n"
            "      null\n"
            "    ],\n"
            "    {\n"
            "      \"d\": \"e\"\n"
            "    }\n"
            "  ]\n"
            "}");
}

TEST(JsonWriterTest, CompactLayoutWritesNoWhiteSpaceAtAnyDepth) {
  const Value value(Object{{"a", Array{}},
                           {"b", Object{}},
                           {"c", Array{1, Array{true, nullptr}, Object{{"d e", "f g"}}}}});
  // The spaces inside "d e" and "f g" survive, because the compact layout only drops structural
  // white space.
  EXPECT_EQ(writeJson(value, JsonLayout::Compact),
            R"({"a":[],"b":{},"c":[1,[true,null],{"d e":"f g"}]})");
}

TEST(JsonWriterTest, WritesScalarsAtTopLevelWithoutLineBreak) {
  EXPECT_EQ(writeJson(Value()), "null");
  EXPECT_EQ(writeJson(Value(false)), "false");
  // The expected text depends on how `formatNumber` lays out -2.5.
  EXPECT_EQ(writeJson(Value(-2.5)), "-2.5");
  EXPECT_EQ(writeJson(Value(Array{})), "[]");
}

// One table row: raw input string and the exact JSON text expected for it, both views over
// literals.
struct Escape {
  std::string_view raw;
  std::string_view written;
};

// Expected texts are what JSON.stringify writes for the same characters.
const Escape kEscapes[] = {
    {"plain", "\"plain\""},
    {"\"quoted\" \\ /", R"("\"quoted\" \\ /")"},
    {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
    {std::string_view("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
    {"\x7f", "\"\x7f\""},
    {"é € 😀 \u2028", "\"é € 😀 \u2028\""},
    // Not UTF-8: a stray continuation byte, a truncated sequence, an overlong form and an
    // encoded surrogate each become U+FFFD (per maximal ill-formed prefix), nothing is dropped
    // silently and the text stays UTF-8.
    {"a\x80z", "\"a\xEF\xBF\xBDz\""},
    {"\xE2\x82", "\"\xEF\xBF\xBD\""},
    {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"\xF0\x9F\x98", "\"\xEF\xBF\xBD\""},
};

// Every row is checked; streaming `written` into the failure message shows which row broke.
TEST(JsonWriterTest, EscapesStringsAsJsonStringifyDoes) {
  for (const Escape& escape : kEscapes) {
    EXPECT_EQ(writeJson(Value(escape.raw)), escape.written) << escape.written;
  }
}

TEST(JsonWriterTest, EscapesKeysLikeValues) {
  // Member names take the same escaping as values: the quote and the newline are escaped, and the
  // value 1 is indented two spaces.
  EXPECT_EQ(writeJson(Value(Object{{"a\"b\n", 1}})), "{\n  \"a\\\"b\\n\": 1\n}");
}

}  // namespace
}  // namespace rungwerk::model
