#pragma once

#include <cstddef>
#include <string_view>

namespace rungwerk::model {

// One step through UTF-8 text: how many bytes the sequence at the front takes, and whether it is
// a well-formed encoding of one character. For an ill-formed sequence `length` is its maximal
// ill-formed prefix (at least 1), the unit that a decoder replaces with one U+FFFD.
struct Utf8Step {
  std::size_t length = 0;
  bool wellFormed = false;
};

// `text` must not be empty.
Utf8Step nextUtf8Step(std::string_view text);

// Appends the UTF-8 encoding of a Unicode scalar value (not a surrogate, at most U+10FFFF).
void appendUtf8(std::string& text, char32_t character);

}  // namespace rungwerk::model
