/*
 * Tests the JSON number text functions: `formatNumber` against a table of expected layouts, a
 * write-then-read round trip over random bit patterns, agreement of the two reading paths where
 * both are built, and how `parseNumber` treats the ends of the double range. Each test calls the
 * functions directly and shares no state.
 */
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace rungwerk::model {
namespace {

// One table row: a double and the exact text `formatNumber` must give for it.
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
    // Powers of two: just above one the gap to the double below is half the gap above, so the
    // shortest digits that read back may lie on either side of the value.
    {0x1p-1022, "2.2250738585072014e-308"},
    {0x1p-1000, "9.332636185032189e-302"},
    {0x1p-100, "7.888609052210118e-31"},
    {0x1p-52, "2.220446049250313e-16"},
    {0x1p-20, "9.5367431640625e-7"},
    {0x1p-7, "0.0078125"},
    {0x1p60, "1152921504606847000"},
    {0x1p69, "590295810358705700000"},
    {0x1p70, "1.1805916207174113e+21"},
    {0x1p100, "1.2676506002282294e+30"},
    {0x1p1000, "1.0715086071862673e+301"},
    {0x1p1023, "8.98846567431158e+307"},
    {std::numeric_limits<double>::infinity(), "null"},
    {-std::numeric_limits<double>::infinity(), "null"},
    {std::numeric_limits<double>::quiet_NaN(), "null"},
};

TEST(NumberTextTest, LaysOutNumbersAsJavaScriptDoes) {
  for (const Layout& layout : kLayouts) {
    // The expected text is streamed into the failure message, so a failing row can be found
    // without an index.
    EXPECT_EQ(formatNumber(layout.value), layout.text) << layout.text;
  }
}

TEST(NumberTextTest, EveryWrittenNumberReadsBackAsTheSameDouble) {
  // The fixed seed gives the same 100000 samples on each run. Each sample reinterprets all 64
  // random bits as a double, so every exponent, subnormals and both signs occur. Non-finite
  // patterns are skipped because they are written as null and never read back as a number.
  std::mt19937_64 random(20261215);
  for (int sample = 0; sample < 100000; ++sample) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    const std::string text = formatNumber(value);
    // -0 is written as "0", which reads back as +0, so a zero sample is compared with 0.0.
    ASSERT_EQ(parseNumber(text), value == 0 ? 0.0 : value) << text;
  }
}

#if defined(__cpp_lib_to_chars)
TEST(NumberTextTest, StrtodAndCharconvReadTheSameDoubles) {
  for (const std::string_view text :
       {"0", "-0", "0.1", "1e400", "-1e400", "1e-400", "-1e-400", "2.4e-324", "2.5e-324",
        "4.9e-324", "1.7976931348623157e308", "1.7976931348623159e308",
        "123456789012345678901234567890e-10",
        "0.0000000000000000000000000000000000000000000001e400", "100000000000000000000000e-1000"}) {
    const auto viaStrtod = parseNumberByStrtod(text);
    const auto viaCharconv = parseNumberByCharconv(text);
    // Both paths must agree on refusing a magnitude as too large before their values are compared.
    ASSERT_EQ(viaStrtod.has_value(), viaCharconv.has_value()) << text;
    if (viaStrtod) {
      // Compared by bit pattern rather than by ==, so a -0 on one path and +0 on the other counts
      // as a mismatch; "-1e-400" must give -0 on both.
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
  // A zero with an exponent far outside the double range still reads as 0 and is not refused as
  // too large.
  EXPECT_EQ(parseNumber("0e999999999999"), 0.0);
}

}  // namespace
}  // namespace rungwerk::model
