/*
 * Steps over UTF-8 one sequence at a time, judging whether each is well formed, and encodes a code
 * point back into one to four bytes.
 */
#include "model/utf8.h"

#include <string>

namespace rungwerk::model {

Utf8Step nextUtf8Step(std::string_view text) {
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byte(0);
  // Bytes 00 to 7F are a whole character on their own.
  if (lead < 0x80) return {1, true};
  // The well-formed sequences: the lead byte fixes the length and the range of the second byte;
  // every later byte is 80..BF. This excludes overlong forms, surrogates and values past 10FFFF.
  std::size_t length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    // Bytes 80 to C1 and F5 to FF can never start a well-formed sequence, so one byte is consumed.
    return {1, false};
  }
  for (std::size_t index = 1; index < length; ++index) {
    const unsigned char low = index == 1 ? secondLow : 0x80;
    const unsigned char high = index == 1 ? secondHigh : 0xBF;
    // The bytes before the offending one form the ill-formed prefix. For example, E0 80 fails at
    // index 1, giving {1, false}, and a text cut after E2 82 gives {2, false}.
    if (index >= text.size() || byte(index) < low || byte(index) > high) return {index, false};
  }
  return {length, true};
}

void appendUtf8(std::string& text, char32_t character) {
  const auto put = [&](unsigned value) { text.push_back(static_cast<char>(value)); };
  // For example, U+00E9 takes the two-byte branch: C0|(E9>>6) gives C3 and 80|(E9&3F) gives A9.
  if (character < 0x80) {
    put(character);
  } else if (character < 0x800) {
    put(0xC0 | (character >> 6));
    put(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    put(0xE0 | (character >> 12));
    put(0x80 | ((character >> 6) & 0x3F));
    put(0x80 | (character & 0x3F));
  } else {
    put(0xF0 | (character >> 18));
    put(0x80 | ((character >> 12) & 0x3F));
    put(0x80 | ((character >> 6) & 0x3F));
    put(0x80 | (character & 0x3F));
  }
}

}  // namespace rungwerk::model
