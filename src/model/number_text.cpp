#include "model/number_text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace rungwerk::model {

namespace {

// {fmt}'s shortest text of a positive magnitude, in whichever layout it picked ("123.456",
// "0.0001", "1e+20", "1.5e-07"), as digits and point position.
ShortestDecimal fromShortestText(std::string_view text) {
  ShortestDecimal decimal;
  int digitsBeforePoint = 0;
  bool afterPoint = false;
  std::size_t index = 0;
  for (; index < text.size() && text[index] != 'e'; ++index) {
    if (text[index] == '.') {
      afterPoint = true;
      continue;
    }
    decimal.digits.push_back(text[index]);
    if (!afterPoint) ++digitsBeforePoint;
  }
  int exponent = 0;
  if (index < text.size()) {
    std::size_t digit = index + 1;
    const bool negative = text[digit] == '-';
    if (text[digit] == '+' || text[digit] == '-') ++digit;
    for (; digit < text.size(); ++digit) exponent = exponent * 10 + (text[digit] - '0');
    if (negative) exponent = -exponent;
  }
  const std::size_t leadingZeros = decimal.digits.find_first_not_of('0');
  decimal.digits.erase(0, leadingZeros);
  while (!decimal.digits.empty() && decimal.digits.back() == '0') decimal.digits.pop_back();
  decimal.pointPosition = digitsBeforePoint - static_cast<int>(leadingZeros) + exponent;
  return decimal;
}

}  // namespace

#if defined(__cpp_lib_to_chars)
namespace {

// The exponent of the most significant decimal digit of a JSON number's text, or 0 for zero.
long leadingDecimalExponent(std::string_view text) {
  std::size_t index = text.front() == '-' ? 1 : 0;
  long digitsBeforePoint = 0;
  long firstNonZero = 0;  // position among all digits, 1-based; 0 = none yet
  long position = 0;
  bool afterPoint = false;
  for (; index < text.size() && text[index] != 'e' && text[index] != 'E'; ++index) {
    if (text[index] == '.') {
      afterPoint = true;
      continue;
    }
    ++position;
    if (!afterPoint) ++digitsBeforePoint;
    if (firstNonZero == 0 && text[index] != '0') firstNonZero = position;
  }
  if (firstNonZero == 0) return 0;
  long exponent = 0;
  if (index < text.size()) {
    ++index;
    const bool negative = text[index] == '-';
    if (text[index] == '+' || text[index] == '-') ++index;
    // Saturate: only the sign of the final result matters for a number out of range.
    for (; index < text.size(); ++index) {
      exponent = std::min(exponent * 10 + (text[index] - '0'), 1'000'000'000L);
    }
    if (negative) exponent = -exponent;
  }
  return exponent + digitsBeforePoint - firstNonZero;
}

}  // namespace

std::optional<double> parseNumberByCharconv(std::string_view jsonNumber) {
  double value = 0;
  const auto read =
      std::from_chars(jsonNumber.data(), jsonNumber.data() + jsonNumber.size(), value);
  if (read.ec == std::errc::result_out_of_range) {
    // Too small reads as zero, as JavaScript reads it; too large has no double.
    if (leadingDecimalExponent(jsonNumber) >= 0) return std::nullopt;
    return jsonNumber.front() == '-' ? -0.0 : 0.0;
  }
  if (read.ec != std::errc()) return std::nullopt;
  return value;
}
#endif

std::optional<double> parseNumberByStrtod(std::string_view jsonNumber) {
  const std::string terminated(jsonNumber);
  const double value = std::strtod(terminated.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

ShortestDecimal shortestDecimal(double magnitude) {
  char text[64];
  const auto written = fmt::format_to_n(text, sizeof text, "{}", magnitude);
  return fromShortestText(std::string_view(text, static_cast<std::size_t>(written.out - text)));
}

std::optional<double> parseNumber(std::string_view jsonNumber) {
  // Whole numbers of up to 15 digits (counts, milliseconds, indices: nearly every number in a
  // program) are exact in a double; reading them directly spares the general path.
  constexpr std::size_t kExactDigits = 15;
  const bool negative = !jsonNumber.empty() && jsonNumber.front() == '-';
  const std::string_view digits = jsonNumber.substr(negative ? 1 : 0);
  if (!digits.empty() && digits.size() <= kExactDigits &&
      digits.find_first_not_of("0123456789") == std::string_view::npos) {
    std::int64_t whole = 0;
    for (const char digit : digits) whole = whole * 10 + (digit - '0');
    const double magnitude = static_cast<double>(whole);
    return negative ? -magnitude : magnitude;
  }
#if defined(__cpp_lib_to_chars)
  return parseNumberByCharconv(jsonNumber);
#else
  return parseNumberByStrtod(jsonNumber);
#endif
}

std::string formatNumber(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return "0";  // -0 included
  // Below 2^53 every whole number is a double of its own, so its shortest digits are its own.
  constexpr double kExactWholeLimit = 9007199254740992.0;
  if (std::fabs(value) < kExactWholeLimit && value == std::trunc(value)) {
    return std::to_string(static_cast<std::int64_t>(value));
  }
  const ShortestDecimal decimal = shortestDecimal(std::fabs(value));
  const std::string& digits = decimal.digits;
  const int length = static_cast<int>(digits.size());
  const int point = decimal.pointPosition;
  std::string text = value < 0 ? "-" : "";
  if (length <= point && point <= 21) {
    text += digits;
    text.append(static_cast<std::size_t>(point - length), '0');
  } else if (0 < point && point <= 21) {
    text += digits.substr(0, static_cast<std::size_t>(point));
    text += '.';
    text += digits.substr(static_cast<std::size_t>(point));
  } else if (-6 < point && point <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-point), '0');
    text += digits;
  } else {
    text += digits.front();
    if (length > 1) {
      text += '.';
      text += digits.substr(1);
    }
    const int exponent = point - 1;
    text += exponent < 0 ? "e-" : "e+";
    text += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  return text;
}

}  // namespace rungwerk::model
