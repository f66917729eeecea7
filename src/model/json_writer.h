#pragma once

#include <cstdint>
#include <string>

#include "model/value.h"

namespace rungwerk::model {

// How `writeJson` lays the text out.
enum class JsonLayout : std::uint8_t {
  // Each member and item on a line of its own, two spaces deeper than its bracket; one space
  // after a colon: the program document's layout.
  Indented,
  // No white space at all: text that only a program reads.
  Compact,
};

// A value as JSON text in `layout`: [] and {} for empty lists and objects; members in their
// order; no line break at the end. Numbers as `formatNumber` lays them out (non-finite ones
// as null). Strings escape the quotation mark, the backslash and the control characters below
// U+0020 (\b \f \n \r \t, the others as \u00xx) and carry every other character as itself; a byte
// sequence that is not UTF-8 is written as U+FFFD, so the text is always valid UTF-8.
std::string writeJson(const Value& value, JsonLayout layout = JsonLayout::Indented);

// Appends one value, under the rules above.
void appendJson(std::string& text, const Value& value, JsonLayout layout);

// Appends one string literal, quotes included, under the rules above.
void appendJsonString(std::string& text, std::string_view string);

}  // namespace rungwerk::model
