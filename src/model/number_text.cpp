#include "model/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rungwerk::model {

namespace {

// Scientific text "d.ddde±x" (as printf %e and to_chars scientific write it) to digits and point.
ShortestDecimal fromScientific(std::string_view text) {
  ShortestDecimal decimal;
  std::size_t index = 0;
  for (; index < text.size() && text[index] != 'e'; ++index) {
    if (text[index] != '.') decimal.digits.push_back(text[index]);
  }
  int exponent = 0;
  if (index < text.size()) {
    std::size_t digit = index + 1;
    const bool negative = text[digit] == '-';
    if (text[digit] == '+' || text[digit] == '-') ++digit;
    for (; digit < text.size(); ++digit) exponent = exponent * 10 + (text[digit] - '0');
    if (negative) exponent = -exponent;
  }
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  decimal.pointPosition = exponent + 1;
  return decimal;
}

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

#if defined(__cpp_lib_to_chars)
ShortestDecimal shortestDecimalByCharconv(double magnitude) {
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  return fromScientific(std::string_view(text, written.ptr));
}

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

ShortestDecimal shortestDecimalByPrecisionSearch(double magnitude) {
  // printf rounds exactly to the requested digits, so the first precision whose text reads back
  // as the value gives the shortest digits, and the nearest ones of that length.
  char text[64];
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, magnitude);
    if (std::strtod(text, nullptr) == magnitude) return fromScientific(text);
  }
  std::snprintf(text, sizeof text, "%.16e", magnitude);  // 17 digits always read back
  return fromScientific(text);
}

std::optional<double> parseNumberByStrtod(std::string_view jsonNumber) {
  const std::string terminated(jsonNumber);
  const double value = std::strtod(terminated.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

ShortestDecimal shortestDecimal(double magnitude) {
#if defined(__cpp_lib_to_chars)
  return shortestDecimalByCharconv(magnitude);
#else
  return shortestDecimalByPrecisionSearch(magnitude);
#endif
}

std::optional<double> parseNumber(std::string_view jsonNumber) {
#if defined(__cpp_lib_to_chars)
  return parseNumberByCharconv(jsonNumber);
#else
  return parseNumberByStrtod(jsonNumber);
#endif
}

std::string formatNumber(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return "0";  // -0 included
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
