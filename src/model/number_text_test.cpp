#include "model/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace rungwerk::model {
namespace {

struct Layout {
  double value;
  std::string_view text;
};

// Expected texts are JavaScript's String(value) for the same doubles.
constexpr Layout kLayouts[] = {
    {0, "0"},
    {-0.0, "0"},
    {1, "1"},
    {-1, "-1"},
    {100, "100"},
    {1000, "1000"},
    {0.1, "0.1"},
    {-0.5, "-0.5"},
    {0.7000000000000001, "0.7000000000000001"},
    {0.1 + 0.2, "0.30000000000000004"},
    {1.0 / 3, "0.3333333333333333"},
    {100.0 / 3, "33.333333333333336"},
    {4.35, "4.35"},
    {123.456, "123.456"},
    {12345678.9, "12345678.9"},
    {9007199254740992.0, "9007199254740992"},
    {9007199254740994.0, "9007199254740994"},
    {1e20, "100000000000000000000"},
    {1.2345678901234568e20, "123456789012345680000"},
    {1e21, "1e+21"},
    {1.2345678901234568e21, "1.2345678901234568e+21"},
    {1.7976931348623157e308, "1.7976931348623157e+308"},
    {0.000001, "0.000001"},
    {0.0000015, "0.0000015"},
    {0.00000125, "0.00000125"},
    {1e-7, "1e-7"},
    {1.5e-7, "1.5e-7"},
    {-1.5e-7, "-1.5e-7"},
    {5e-324, "5e-324"},
    {std::numeric_limits<double>::infinity(), "null"},
    {-std::numeric_limits<double>::infinity(), "null"},
    {std::numeric_limits<double>::quiet_NaN(), "null"},
};

TEST(NumberTextTest, LaysOutNumbersAsJavaScriptDoes) {
  for (const Layout& layout : kLayouts) {
    EXPECT_EQ(formatNumber(layout.value), layout.text) << layout.text;
  }
}

TEST(NumberTextTest, EveryWrittenNumberReadsBackAsTheSameDouble) {
  std::mt19937_64 random(20261215);
  for (int sample = 0; sample < 100000; ++sample) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    const std::string text = formatNumber(value);
    ASSERT_EQ(parseNumber(text), value == 0 ? 0.0 : value) << text;
  }
}

#if defined(__cpp_lib_to_chars)
// The wasm build finds the shortest digits by a precision search; it must agree with the
// standard library digit for digit, including at powers of two where the gap below a value is
// half the gap above it.
TEST(NumberTextTest, PrecisionSearchFindsTheSameDigitsAsCharconv) {
  std::vector<double> values;
  for (int exponent = -1074; exponent <= 1023; ++exponent)
    values.push_back(std::ldexp(1.0, exponent));
  std::mt19937_64 random(7);
  for (int sample = 0; sample < 50000; ++sample) {
    const double value = std::fabs(std::bit_cast<double>(random()));
    if (std::isfinite(value) && value != 0) values.push_back(value);
  }
  for (int whole = 1; whole < 2000; ++whole) values.push_back(whole / 10.0);
  for (const double value : values) {
    const ShortestDecimal searched = shortestDecimalByPrecisionSearch(value);
    const ShortestDecimal standard = shortestDecimalByCharconv(value);
    ASSERT_EQ(searched.digits, standard.digits) << value;
    ASSERT_EQ(searched.pointPosition, standard.pointPosition) << value;
  }
}

TEST(NumberTextTest, StrtodAndCharconvReadTheSameDoubles) {
  for (const std::string_view text :
       {"0", "-0", "0.1", "1e400", "-1e400", "1e-400", "-1e-400", "2.4e-324", "2.5e-324",
        "4.9e-324", "1.7976931348623157e308", "1.7976931348623159e308",
        "123456789012345678901234567890e-10",
        "0.0000000000000000000000000000000000000000000001e400", "100000000000000000000000e-1000"}) {
    const auto viaStrtod = parseNumberByStrtod(text);
    const auto viaCharconv = parseNumberByCharconv(text);
    ASSERT_EQ(viaStrtod.has_value(), viaCharconv.has_value()) << text;
    if (viaStrtod) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*viaStrtod),
                std::bit_cast<std::uint64_t>(*viaCharconv))
          << text;
    }
  }
}
#endif

TEST(NumberTextTest, ReadsTooSmallAsZeroAndRefusesTooLarge) {
  EXPECT_EQ(parseNumber("1e-400"), 0.0);
  EXPECT_TRUE(std::signbit(*parseNumber("-1e-400")));
  EXPECT_EQ(parseNumber("5e-324"), 5e-324);
  EXPECT_EQ(parseNumber("1e400"), std::nullopt);
  EXPECT_EQ(parseNumber("-1e309"), std::nullopt);
  EXPECT_EQ(parseNumber("1.7976931348623157e308"), 1.7976931348623157e308);
  EXPECT_EQ(parseNumber("0e999999999999"), 0.0);
}

}  // namespace
}  // namespace rungwerk::model
