/*
 * Tests the JSON reader both reading whole and streaming. Refusals are checked by their exact
 * line, column and message. One refusal table drives both readers, so a message change must hold
 * for both. The nesting and size limits are tested at and just past their bounds, and a written
 * value must read back equal.
 */
#include "model/json_reader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>

#include "model/json_writer.h"

namespace rungwerk::model {
namespace {

// Reports a nonfatal failure with the reader's message and returns null, so the test goes on and
// its later expectations fail against that null.
Value readOrFail(std::string_view text) {
  auto read = readJson(text);
  if (auto* error = std::get_if<DocumentError>(&read)) {
    ADD_FAILURE() << error->message << " reading " << text;
    return Value();
  }
  return std::get<Value>(read);
}

// A text that reads shows up as this placeholder in the failed comparison.
std::string errorOf(std::string_view text) {
  auto read = readJson(text);
  if (auto* error = std::get_if<DocumentError>(&read)) return error->message;
  return "(read without error)";
}

TEST(JsonReaderTest, ReadsEveryKindOfValue) {
  const Value value = readOrFail(
      " {\"n\": [0, -0, 1.5e3, -2E-2, 1e-400], \"s\": \"a\\u00e9\\ud83d\\ude00\\/\\n\","
      " \"b\": [true, false, null], \"o\": {}}\r\n\t");
  const Object& fields = *value.asObject();
  const Array& numbers = *fields.find("n")->asArray();
  // 1e-400 is below the smallest double and reads as zero, since only numbers too large are
  // refused.
  EXPECT_EQ(numbers[2].asNumber(), 1500);
  EXPECT_EQ(numbers[3].asNumber(), -0.02);
  EXPECT_EQ(numbers[4].asNumber(), 0.0);
  // -0 keeps its sign bit, which an equality test with 0 would not show.
  EXPECT_TRUE(std::signbit(*numbers[1].asNumber()));
  EXPECT_EQ(fields.find("s")->asString(), "a\xC3\xA9\xF0\x9F\x98\x80/\n");
  EXPECT_EQ(*fields.find("b"), Value(Array{true, false, nullptr}));
  EXPECT_TRUE(fields.find("o")->asObject()->empty());
  std::vector<std::string> names;
  for (const Member& member : fields.members()) names.push_back(member.name);
  EXPECT_EQ(names, (std::vector<std::string>{"n", "s", "b", "o"}));
}

struct Rejected {
  std::string_view text;
  std::string_view message;
};

// Each column is where the fault was recorded: at the backslash for a bad escape or surrogate, at
// the opening quote for a repeated key, at the bad digit for bad hex, and at the first character
// for a number too large. In {"a": 1,} the comma is consumed and the reader stops at the } at
// offset 8, which is column 9.
const Rejected kRejected[] = {
    {"", "line 1, column 1: expected a value"},
    {"   \n  ", "line 2, column 3: expected a value"},
    {"{", "line 1, column 2: expected a key in quotation marks"},
    {"{\"a\" 1}", "line 1, column 6: expected ':'"},
    {"{\"a\": 1,}", "line 1, column 9: expected a key in quotation marks"},
    {"[1 2]", "line 1, column 4: expected ',' or ']'"},
    {"[1,]", "line 1, column 4: expected a value"},
    {"{\"a\": 1\n \"b\": 2}", "line 2, column 2: expected ',' or '}'"},
    {"{} {}", "line 1, column 4: unexpected text after the document"},
    {"tru", "line 1, column 1: expected a value"},
    {"nul", "line 1, column 1: expected a value"},
    {"'a'", "line 1, column 1: expected a value"},
    {"01", "line 1, column 2: invalid number"},
    {"-", "line 1, column 2: invalid number"},
    {"1.", "line 1, column 3: invalid number"},
    {"1e+", "line 1, column 4: invalid number"},
    {".5", "line 1, column 1: expected a value"},
    {"NaN", "line 1, column 1: expected a value"},
    {"[1e400]", "line 1, column 2: number too large for a double"},
    {"\"abc", "line 1, column 5: unterminated string"},
    {"\"a\nb\"", "line 1, column 3: control character in string (write it escaped)"},
    {"\"\\x\"", "line 1, column 2: invalid escape sequence"},
    {"\"\\u12g4\"", "line 1, column 6: expected four hex digits after \\u"},
    {"\"\\ud800\"", "line 1, column 2: unpaired surrogate in \\u escape"},
    {"\"\\ud800\\u0041\"", "line 1, column 2: unpaired surrogate in \\u escape"},
    {"\"\\udc00\"", "line 1, column 2: unpaired surrogate in \\u escape"},
    {"\"a\xff\"", "line 1, column 3: invalid UTF-8"},
    {"\"\xC0\xAF\"", "line 1, column 2: invalid UTF-8"},
    {"\xEF\xBB\xBF{}", "line 1, column 1: expected a value"},
    {"{\"id\": 1, \"id\": 2}", "line 1, column 11: the key \"id\" appears twice"},
    {"{\"a\\n\": 1, \"a\\u000a\": 2}", "line 1, column 12: the key \"a\\n\" appears twice"},
};

TEST(JsonReaderTest, RejectsWithLineColumnAndReason) {
  for (const Rejected& rejected : kRejected) {
    EXPECT_EQ(errorOf(rejected.text), rejected.message) << rejected.text;
  }
}

// Each item handed over, written with where it was ("0.1:{...}"), and each list opened with its
// count ahead ("0 opens 2").
struct Handed {
  std::vector<std::string> items;
  // Joins the indices with dots. An empty span, as for a list that is the document itself, gives
  // an empty string.
  static std::string where(std::span<const std::size_t> at) {
    std::string text;
    for (const std::size_t index : at) text += (text.empty() ? "" : ".") + std::to_string(index);
    return text;
  }
  // The lambdas capture this, so the Handed must outlive the read that uses them.
  StreamedItems streamed(std::span<const JsonPathStep> path) {
    return {path,
            [this](std::span<const std::size_t> at, const Value& item) {
              items.push_back(where(at) + ":" + writeJson(item, JsonLayout::Compact));
            },
            [this](std::span<const std::size_t> at, std::size_t count) {
              items.push_back(where(at) + " opens " + std::to_string(count));
            }};
  }
};

TEST(JsonReaderTest, HandsOverTheItemsOfListsOnThePathInsteadOfKeepingThem) {
  // Hands over the items of the list under "steps" in each item of the list under "tests".
  constexpr JsonPathStep kPath[] = {"tests", std::nullopt, "steps"};
  struct Case {
    std::string_view what;
    std::string_view text;
    std::vector<std::string> handed;
    std::string_view kept;  // the value read, written compactly
  };
  // Test 1 has no steps, so nothing opens for it. Escaped quotes and brackets inside strings are
  // skipped by the count ahead. A top-level "steps" is off the path. An object under "tests" has
  // no items for the nullopt step. An empty list closes before anything opens.
  const Case cases[] = {
      {"every item of every list on the path, with where it was",
       R"({"tests": [{"steps": [1, {"a": [2]}]}, {"name": "b"}, {"steps": [[3]]}], "x": 0})",
       {"0 opens 2", "0.0:1", "0.1:{\"a\":[2]}", "2 opens 1", "2.0:[3]"},
       R"({"tests":[{"steps":[]},{"name":"b"},{"steps":[]}],"x":0})"},
      {"commas and brackets in strings and nested values are not counted as items",
       R"({"tests": [{"steps": ["a,]}", "\\\",[", {"b": ",", "c": [1, 2]}, [3, {}]]}]})",
       {"0 opens 4", "0.0:\"a,]}\"", "0.1:\"\\\\\\\",[\"", "0.2:{\"b\":\",\",\"c\":[1,2]}",
        "0.3:[3,{}]"},
       R"({"tests":[{"steps":[]}]})"},
      {"the same keys off the path are kept",
       R"({"steps": [1], "tests": {"steps": [2]}, "r": [{"tests": [{"steps": [3]}]}]})",
       {},
       R"({"steps":[1],"tests":{"steps":[2]},"r":[{"tests":[{"steps":[3]}]}]})"},
      {"a value on the path that is not a list is kept",
       R"({"tests": [{"steps": {"a": 1}}, 5]})",
       {},
       R"({"tests":[{"steps":{"a":1}},5]})"},
      {"an empty list hands over nothing",
       R"({"tests": [{"steps": []}]})",
       {},
       R"({"tests":[{"steps":[]}]})"},
  };
  for (const Case& test : cases) {
    Handed handed;
    auto read = readJson(test.text, handed.streamed(kPath));
    ASSERT_TRUE(std::holds_alternative<Value>(read)) << test.what;
    EXPECT_EQ(handed.items, test.handed) << test.what;
    EXPECT_EQ(writeJson(std::get<Value>(read), JsonLayout::Compact), test.kept) << test.what;
  }
}

TEST(JsonReaderTest, StreamingRefusesWhatReadingWholeRefusesWithTheSameMessage) {
  // An empty path matches the outermost value itself, so a document that is a list has its items
  // handed over.
  const std::span<const JsonPathStep> document;  // the items of a list that is the document
  for (const Rejected& rejected : kRejected) {
    Handed handed;
    auto read = readJson(rejected.text, handed.streamed(document));
    ASSERT_TRUE(std::holds_alternative<DocumentError>(read)) << rejected.text;
    EXPECT_EQ(std::get<DocumentError>(read).message, rejected.message) << rejected.text;
  }
  // Items handed over before a fault do not make the document read.
  Handed handed;
  auto read = readJson("[1, 2, {\"a\": 1, \"a\": 2}]", handed.streamed(document));
  // " opens 3" starts with a space because the outermost list has no enclosing indices. Items 0
  // and 1 are handed over before the third item's repeated key, at offset 16, stops the read.
  EXPECT_EQ(handed.items, (std::vector<std::string>{" opens 3", "0:1", "1:2"}));
  ASSERT_TRUE(std::holds_alternative<DocumentError>(read));
  EXPECT_EQ(std::get<DocumentError>(read).message,
            "line 1, column 17: the key \"a\" appears twice");
}

TEST(JsonReaderTest, FindsRepeatedKeysInLargeObjects) {
  std::string text = "{";
  for (int index = 0; index < 100; ++index) text += "\"k" + std::to_string(index) + "\": 0, ";
  text += "\"k57\": 1}";
  // 100 members pass the 16-member linear limit, so the repeat is found through the hash set. The
  // substring from the first ':' drops the location.
  EXPECT_EQ(errorOf(text).substr(errorOf(text).find(':')), ": the key \"k57\" appears twice");
}

TEST(JsonReaderTest, EnforcesNestingLimit) {
  const auto nested = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
  };
  // The outermost list counts as depth 1, so 128 brackets still read.
  EXPECT_EQ(readOrFail(nested(kMaxNestingDepth)).kind(), Value::Kind::ArrayValue);
  // The 129th '[' is at offset 128. The depth check fails before that bracket is consumed, giving
  // column 129.
  EXPECT_EQ(errorOf(nested(kMaxNestingDepth + 1)),
            "line 1, column 129: nested deeper than 128 lists and objects");
  // Far deeper input is refused just as quickly, without exhausting the stack.
  EXPECT_NE(errorOf(std::string(1'000'000, '[')).find("nested deeper"), std::string::npos);
}

TEST(JsonReaderTest, EnforcesSizeLimit) {
  // A view of untouched zero pages: the size alone decides, so the limit costs no real memory.
  const std::size_t length = kMaxDocumentBytes + 1;
  void* const pages = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  const std::string_view zeros(static_cast<const char*>(pages), length);
  EXPECT_EQ(errorOf(zeros), "the document is larger than 1073741824 bytes");
  // At the limit the text itself is read, and refused for what it holds.
  EXPECT_EQ(errorOf(zeros.substr(1)), "line 1, column 1: expected a value");
  // Unmapped only after both reads, since zeros views these pages.
  munmap(pages, length);
  // Far beyond the 8 MiB that was once the limit.
  const std::string text = "[" + std::string(20 * 1024 * 1024, ' ') + "]";
  // Only kMaxDocumentBytes bounds the size, so 20 MiB of white space inside brackets reads.
  EXPECT_EQ(readOrFail(text), Value(Array{}));
}

TEST(JsonReaderTest, ReadsMegabytesOfDigitsWithoutLosingTheNearestDouble) {
  const std::string digits = "0." + std::string(3'000'000, '3');
  // The whole three-million-digit token goes to parseNumber and still rounds to the double nearest
  // one third.
  EXPECT_EQ(readOrFail(digits).asNumber(), 1.0 / 3);
}

TEST(JsonReaderTest, ReadsBackWhatTheWriterWrites) {
  // 5e-324 and 1.7976931348623157e308 are the smallest and largest positive doubles. The text
  // mixes control characters, a quote, a backslash and non-ASCII characters.
  const Value value(
      Object{{"text", "\b\x01\"\\é\u2028"},
             {"numbers", Array{0.1, 1e21, 1.5e-7, -3, 5e-324, 1.7976931348623157e308}},
             {"nested", Object{{"empty", Array{}}, {"none", nullptr}}}});
  const std::string text = writeJson(value);
  EXPECT_EQ(readOrFail(text), value);
  EXPECT_EQ(writeJson(readOrFail(text)), text);
}

}  // namespace
}  // namespace rungwerk::model
