/*
 * Table-driven tests of the IEC name and literal helpers, with SCOPED_TRACE on each row so that a
 * failure names its input. The address table also checks that each location found turns back into
 * its address, and the duration test checks that durationLiteral's output parses again. Expected
 * values are compared as exact doubles.
 */
#include "exchange/iec_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rungwerk::exchange {
namespace {

TEST(IecNames, AddressesBecomeIdentifiersAndLocations) {
  struct Case {
    std::string address;
    std::string identifier;
    std::optional<std::string> location;
  };
  const Case cases[] = {
      {"I:0/0", "I_0_0", "%IX0.0"},
      {"Q:12/7", "Q_12_7", "%QX12.7"},
      {"I:0.0", "I_0_0", std::nullopt},  // the factory's dotted form has no IEC location
      {"N7:3", "N7_3", std::nullopt},
      {"7up", "V_7up", std::nullopt},
      {"", "V_", std::nullopt},
      {"Mötor", "M__tor", std::nullopt},  // two UTF-8 bytes, two underscores
      {"I:/0", "I__0", std::nullopt},
      {"Q:1/x", "Q_1_x", std::nullopt},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.address);
    EXPECT_EQ(identifierFor(item.address), item.identifier);
    EXPECT_EQ(locationOf(item.address), item.location);
    // Only rows that have a location are turned back, because addressOfLocation inverts only what
    // locationOf produces.
    if (item.location) {
      EXPECT_EQ(addressOfLocation(*item.location), item.address);
    }
  }
}

TEST(IecNames, OtherLocationsStayAsWritten) {
  // "%MW10" and "%IW3" are not bit locations, "%IX1" and "%IX.3" are shorter than six characters,
  // and "%QXa.b" has parts that are not digits.
  for (const char* location : {"%MW10", "%IW3", "%IX1", "%QXa.b", "%IX.3"}) {
    EXPECT_EQ(addressOfLocation(location), location);
  }
}

TEST(IecNames, DurationLiteralsReadInMilliseconds) {
  struct Case {
    std::string text;
    std::optional<double> milliseconds;
  };
  const Case cases[] = {
      {"T#500ms", 500},          {"T#3.5s", 3500},
      {"t#1h_30m", 5'400'000},   {"TIME#1d2h3m4s5ms", 93'784'005},
      {"time#1_000ms", 1000},    {"T#1.5m", 90'000},
      {"T#0.25d", 21'600'000},   {"T#2S", 2000},
      {"T#", std::nullopt},      {"5s", std::nullopt},
      {"T#5x", std::nullopt},    {"T#s", std::nullopt},
      {"T#5", std::nullopt},     {"T#-5s", std::nullopt},
      {"T#1..5s", std::nullopt},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.text);
    EXPECT_EQ(parseDurationLiteral(item.text), item.milliseconds);
  }
  EXPECT_EQ(durationLiteral(1000), "T#1000ms");
  // 2.5 ms is not a whole number, so this runs model::formatNumber's general formatting through
  // the parser and back.
  EXPECT_EQ(parseDurationLiteral(durationLiteral(2.5)), 2.5);
}

TEST(IecNames, NumberLiteralsReadWithPrefixesAndBases) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  // "007" checks that leading zeros, which the JSON grammar has no place for, are dropped before
  // parsing; "1." checks that a fraction needs digits.
  const Case cases[] = {
      {"10", 10},
      {"INT#10", 10},
      {"1_000", 1000},
      {"-3", -3},
      {"2.5", 2.5},
      {"REAL#1.5e3", 1500},
      {"16#FF", 255},
      {"2#1010", 10},
      {"8#17", 15},
      {"007", 7},
      {"", std::nullopt},
      {"x", std::nullopt},
      {"16#G", std::nullopt},
      {"1.", std::nullopt},
      {"3#12", std::nullopt},
      {"Preset", std::nullopt},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.text);
    EXPECT_EQ(parseNumberLiteral(item.text), item.value);
  }
}

}  // namespace
}  // namespace rungwerk::exchange
