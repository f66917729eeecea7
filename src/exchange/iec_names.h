#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rungwerk::exchange {

// How Rungwerk's free-form addresses and numbers meet IEC 61131-3 names and literals.

// An identifier made from an address: every character other than an ASCII letter or digit
// becomes "_" ("I:0/0" -> "I_0_0"); one that would start with a digit or be empty gets "V_" in
// front. Not yet unique: the caller adds a suffix where two addresses meet.
std::string identifierFor(std::string_view address);

// The IEC location of an address that has one: "I:x/y" -> "%IXx.y", "Q:x/y" -> "%QXx.y" (x and y
// decimal digits); nothing for every other address.
std::optional<std::string> locationOf(std::string_view address);

// The address of an IEC location: "%IXx.y" -> "I:x/y", "%QXx.y" -> "Q:x/y"; every other location
// as written.
std::string addressOfLocation(std::string_view location);

// A duration literal in milliseconds: "T#", "TIME#" (any case) then components with the units d,
// h, m, s and ms in any case, each number with digits, underscores and an optional fraction
// ("T#3.5s", "t#1h_30m", "TIME#1d2h3m4s5ms"). Nothing when the text is not one.
std::optional<double> parseDurationLiteral(std::string_view text);

// Milliseconds as a duration literal ("T#500ms").
std::string durationLiteral(double milliseconds);

// A number literal: digits with underscores and an optional fraction and exponent, an optional
// sign, an optional type prefix ("INT#10") and the bases 2#, 8# and 16#. Nothing otherwise.
std::optional<double> parseNumberLiteral(std::string_view text);

}  // namespace rungwerk::exchange
