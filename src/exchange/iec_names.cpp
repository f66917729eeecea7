/*
 * Converts between Rungwerk's addresses and IEC identifiers and locations, and reads and writes
 * IEC duration and number literals. Character tests are spelled out for ASCII, so bytes above 127
 * never count as letters or digits. Durations split the text into number and unit components and
 * pass each number through decimalWithUnderscores, which strips underscores and hands the digits
 * to model::parseNumber. parseNumberLiteral checks its own digit grammar before calling
 * model::parseNumber, except for based literals, which it adds up digit by digit itself.
 */
#include "exchange/iec_names.h"

#include <cctype>
#include <cmath>
#include <string>

#include "model/number_text.h"

namespace rungwerk::exchange {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// An empty run does not count as digits, so an empty word or bit ("I:/0") gives no location.
bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// Compares ASCII letters case-insensitively over the prefix's length only; text shorter than the
// prefix never matches.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t index = 0; index < prefix.size(); ++index) {
    if (lower(text[index]) != lower(prefix[index])) return false;
  }
  return true;
}

// Digits with underscores between them and an optional fraction, as a double.
std::optional<double> decimalWithUnderscores(std::string_view text) {
  // Underscores are dropped anywhere and one point is kept, so "1_000.5" becomes "1000.5"; a
  // second point or any other character refuses the whole number.
  std::string digits;
  bool point = false;
  for (const char c : text) {
    if (c == '_') continue;
    if (c == '.' && !point) {
      point = true;
      digits += c;
    } else if (isDigit(c)) {
      digits += c;
    } else {
      return std::nullopt;
    }
  }
  // With no digits, or a point at either end, there is nothing to read: "1." and "" give nothing,
  // and the empty case is how "T#s" and "T#-5s" fail.
  if (digits.empty() || digits.front() == '.' || digits.back() == '.') return std::nullopt;
  return model::parseNumber(digits);
}

}  // namespace

// Works byte by byte, so a multi-byte UTF-8 character yields one underscore per byte ("Mötor" ->
// "M__tor"). Distinct addresses can give the same identifier ("I:0/0" and "I:0.0" both give
// "I_0_0").
std::string identifierFor(std::string_view address) {
  std::string name;
  name.reserve(address.size());
  for (const char c : address) name += isAsciiAlnum(c) ? c : '_';
  if (name.empty() || isDigit(name.front())) name.insert(0, "V_");
  return name;
}

std::optional<std::string> locationOf(std::string_view address) {
  // "I:0/0", five characters, is the shortest address that can have a location, and the length
  // test comes first so that address[1] is always there to read.
  if (address.size() < 5 || (address[0] != 'I' && address[0] != 'Q') || address[1] != ':') {
    return std::nullopt;
  }
  const std::string_view rest = address.substr(2);
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view word = rest.substr(0, slash);
  const std::string_view bit = rest.substr(slash + 1);
  // Both parts must be non-empty runs of decimal digits, which rules out "I:/0" and "Q:1/x".
  if (!allDigits(word) || !allDigits(bit)) return std::nullopt;
  return std::string("%") + address[0] + "X" + std::string(word) + "." + std::string(bit);
}

std::string addressOfLocation(std::string_view location) {
  // Six characters is the shortest location that can fit, as in "%IX0.0"; shorter ones such as
  // "%IX1" and "%IX.3" stay as written.
  if (location.size() >= 6 && location[0] == '%' && (location[1] == 'I' || location[1] == 'Q') &&
      location[2] == 'X') {
    const std::string_view rest = location.substr(3);
    const auto dot = rest.find('.');
    if (dot != std::string_view::npos && allDigits(rest.substr(0, dot)) &&
        allDigits(rest.substr(dot + 1))) {
      return std::string(1, location[1]) + ":" + std::string(rest.substr(0, dot)) + "/" +
             std::string(rest.substr(dot + 1));
    }
  }
  return std::string(location);
}

// Adds the components up from left to right. Trace of "TIME#1d2h3m4s5ms": 1 d is 86,400,000, 2 h
// is 7,200,000, 3 m is 180,000, 4 s is 4,000 and 5 ms is 5, which gives 93,784,005.
std::optional<double> parseDurationLiteral(std::string_view text) {
  std::string_view rest;
  if (startsWithNoCase(text, "TIME#")) {
    rest = text.substr(5);
  } else if (startsWithNoCase(text, "T#")) {
    rest = text.substr(2);
  } else {
    return std::nullopt;
  }
  // "T#" with nothing after it is refused here instead of reading as zero.
  if (rest.empty()) return std::nullopt;
  double total = 0;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && (isDigit(rest[end]) || rest[end] == '_' || rest[end] == '.')) ++end;
    // The scan stops at the first character that cannot belong to a number, so a sign ("T#-5s") or
    // a bare unit ("T#s") leaves an empty number here, which is refused.
    const auto number = decimalWithUnderscores(rest.substr(0, end));
    if (!number) return std::nullopt;
    rest = rest.substr(end);
    double unit = 0;
    // "ms" is tested before the single letters, since reading 'm' first would take "5ms" as 5
    // minutes followed by a component with no number.
    if (startsWithNoCase(rest, "ms")) {
      unit = 1;
      rest = rest.substr(2);
    } else if (!rest.empty()) {
      switch (lower(rest[0])) {
        case 'd':
          unit = 86'400'000;
          break;
        case 'h':
          unit = 3'600'000;
          break;
        case 'm':
          unit = 60'000;
          break;
        case 's':
          unit = 1'000;
          break;
        default:
          return std::nullopt;
      }
      rest = rest.substr(1);
    } else {
      // A number with no unit after it, as in "T#5", is refused.
      return std::nullopt;
    }
    total += *number * unit;
    // An underscore may also stand between components ("T#1h_30m").
    if (!rest.empty() && rest[0] == '_') rest = rest.substr(1);
  }
  // Large components can push the sum to infinity; such a total is refused instead of returned.
  if (!std::isfinite(total)) return std::nullopt;
  return total;
}

// Writes the value as a single ms component, so 2.5 becomes "T#2.5ms", which parseDurationLiteral
// reads back as 2.5.
std::string durationLiteral(double milliseconds) {
  return "T#" + model::formatNumber(milliseconds) + "ms";
}

std::optional<double> parseNumberLiteral(std::string_view text) {
  // A type prefix such as INT# or REAL#, but not a base.
  const auto hash = text.find('#');
  // A '#' after digits only marks a base ("16#FF") and is kept; after anything else ("INT#",
  // "REAL#") everything up to it is dropped. Only the first '#' is tested here, so "INT#16#FF"
  // loses "INT#" and still reaches the base below.
  if (hash != std::string_view::npos && !allDigits(text.substr(0, hash))) {
    text = text.substr(hash + 1);
  }
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text = text.substr(1);
  }
  const auto baseMark = text.find('#');
  if (baseMark != std::string_view::npos) {
    const std::string_view base = text.substr(0, baseMark);
    // Only 2, 8 and 16 are accepted as bases: "3#12" gets radix 0 and is refused, and so is a base
    // with nothing after it ("16#").
    const int radix = base == "2" ? 2 : base == "8" ? 8 : base == "16" ? 16 : 0;
    if (radix == 0 || baseMark + 1 == text.size()) return std::nullopt;
    double value = 0;
    for (const char c : text.substr(baseMark + 1)) {
      if (c == '_') continue;
      // Any character that is not a digit or a-f gets 99, which fails the radix test below for
      // every base; digits too large for their base fail the same test, so "16#G" and "2#12" are
      // refused.
      const int digit = isDigit(c)                             ? c - '0'
                        : (lower(c) >= 'a' && lower(c) <= 'f') ? lower(c) - 'a' + 10
                                                               : 99;
      if (digit >= radix) return std::nullopt;
      // Adds up the digits from left to right: for "16#FF" the value goes 15, then 15*16+15 = 255.
      value = value * radix + digit;
    }
    return negative ? -value : value;
  }
  // Underscores are removed before the grammar check, so "1_000" is checked and read as "1000".
  std::string plain;
  for (const char c : text) {
    if (c != '_') plain += c;
  }
  // The JSON number grammar without its sign: digits, an optional fraction and exponent.
  std::size_t index = 0;
  const auto digits = [&] {
    const std::size_t from = index;
    while (index < plain.size() && isDigit(plain[index])) ++index;
    return index > from;
  };
  // A number must start with a digit, so "", "x", ".5" and "Preset" stop here; a point must be
  // followed by digits, so "1." fails at the next test.
  if (!digits()) return std::nullopt;
  if (index < plain.size() && plain[index] == '.') {
    ++index;
    if (!digits()) return std::nullopt;
  }
  if (index < plain.size() && (plain[index] == 'e' || plain[index] == 'E')) {
    ++index;
    if (index < plain.size() && (plain[index] == '-' || plain[index] == '+')) ++index;
    if (!digits()) return std::nullopt;
  }
  // Anything left after the digits, fraction and exponent, as in "10x", refuses the whole text.
  if (index != plain.size()) return std::nullopt;
  // JSON has no leading zeros; they change nothing here.
  const auto first = plain.find_first_not_of('0');
  if (first != 0) {
    // Traces: "007" loses two zeros and becomes "7"; "000" is all zeros, so all but the last go
    // and "0" is left; "0.5" loses its zero, becomes ".5" and gets the zero back from the insert
    // below.
    plain.erase(0, first == std::string::npos ? plain.size() - 1 : first);
    if (plain.empty() || !isDigit(plain[0])) plain.insert(0, "0");
  }
  const auto value = model::parseNumber(plain);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

}  // namespace rungwerk::exchange
