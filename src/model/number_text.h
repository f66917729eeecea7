#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <version>  // __cpp_lib_to_chars

namespace rungwerk::model {

// Numbers as the program document writes and reads them.

// The shortest decimal that reads back as `value`, laid out as JavaScript's Number#toString does
// (the layout the page's own documents use): plain digits while the decimal exponent is below 21
// and above -7 ("1000", "0.7000000000000001", "123456789012345680000", "0.000001"), exponent form
// otherwise ("1e+21", "1.5e-7"). -0 is written as "0"; a value that is not finite as "null".
std::string formatNumber(double value);

// The double nearest to a JSON number (RFC 8259 grammar, checked by the caller). Nothing when the
// magnitude is too large for a double; a magnitude too small for one reads as 0 with its sign.
std::optional<double> parseNumber(std::string_view jsonNumber);

// The shortest digits of a finite, nonzero magnitude: `value` = 0.digits × 10^pointPosition, with
// no leading or trailing zero in `digits`. Among the shortest digit strings the one nearest to the
// value is chosen ({fmt}'s shortest round-trip formatting finds them, in every build).
struct ShortestDecimal {
  std::string digits;
  int pointPosition = 0;
};
ShortestDecimal shortestDecimal(double magnitude);

// Reading takes one of two paths, by what the toolchain offers: `from_chars` natively, `strtod`
// (locale-independent in emscripten's libc, whose libc++ lacks floating-point <charconv>) in the
// wasm build. Both are exposed so the native tests can hold them to the same results.
std::optional<double> parseNumberByStrtod(std::string_view jsonNumber);
#if defined(__cpp_lib_to_chars)
std::optional<double> parseNumberByCharconv(std::string_view jsonNumber);
#endif

}  // namespace rungwerk::model
