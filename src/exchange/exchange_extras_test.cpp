// Comments and symbols of an imported file going into the program's own records.
#include "exchange/exchange_extras.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rungwerk::exchange {
namespace {

using model::LadderProgram;
using model::Object;
using model::Rung;
using model::RungList;
using model::Symbol;
using model::SymbolList;

// Rung "b" carries its own comment, "Own", so a file comment for rung 1 must replace it.
LadderProgram twoRungs(const SymbolList& symbols) {
  const Rung first(Object{{"id", "a"}, {"enabled", true}, {"series", model::Array{}}});
  const Rung second =
      Rung(Object{{"id", "b"}, {"enabled", true}, {"series", model::Array{}}}).withComment("Own");
  return LadderProgram(Object{{"name", "P"},
                              {"cycleTime", 100},
                              {"rungs", RungList{first, second}.toValue()}})
      .withSymbols(symbols);
}

TEST(ExchangeExtras, FileCommentsAndSymbolsGoIntoTheProgramWhereItsRulesAllow) {
  const LadderProgram program =
      twoRungs(SymbolList{Symbol::make("I:0/0", "Start", "Own description")});
  // The comments test joining two lines above one rung and dropping one past the last rung; the
  // symbols cover an address the program already has, a name held by another address, a name that
  // looks like an address, a plain new name and an entry with nothing in it.
  const ExchangeExtras extras{
      {{0, "First line"}, {0, "second line"}, {1, "From the file"}, {7, "Below every rung"}},
      {{"I:0/0", "Renamed", "File description"},  // the program's own symbol stays
       {"I:0/1", "Start", "Clashes"},             // a name another address holds
       {"I:0/2", "Q:9", "Looks like an address"},
       {"I:0/3", "Stop", ""},
       {"I:0/4", "", ""}}};
  const ProgramWithExtras result = withExtras(program, extras);

  const RungList rungs = *result.program.rungs();
  EXPECT_EQ(rungs[0].comment(), "First line\nsecond line");
  EXPECT_EQ(rungs[1].comment(), "From the file");

  struct Expected {
    std::string address, name, description;
  };
  // I:0/0 keeps its own record; I:0/1 and I:0/2 lose their refused names but keep their
  // descriptions; I:0/4 has neither, so it is not added at all.
  const std::vector<Expected> expected{{"I:0/0", "Start", "Own description"},
                                       {"I:0/1", "", "Clashes"},
                                       {"I:0/2", "", "Looks like an address"},
                                       {"I:0/3", "Stop", ""}};
  const SymbolList symbols = result.program.symbols();
  ASSERT_EQ(symbols.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    SCOPED_TRACE(expected[index].address);
    EXPECT_EQ(symbols[index].address(), expected[index].address);
    EXPECT_EQ(symbols[index].name(), expected[index].name);
    EXPECT_EQ(symbols[index].description(), expected[index].description);
  }
  // The two refusals come in file order, each naming the name and its address.
  ASSERT_EQ(result.refused.size(), 2u);
  EXPECT_NE(result.refused[0].find("name Start of I:0/1"), std::string::npos);
  EXPECT_NE(result.refused[1].find("name Q:9 of I:0/2"), std::string::npos);

  // And what a program holds is what its export carries.
  const ExchangeExtras carried = extrasOf(result.program);
  EXPECT_EQ(carried.comments,
            (std::vector<RungComment>{{0, "First line\nsecond line"}, {1, "From the file"}}));
  EXPECT_EQ(carried.symbols.size(), expected.size());
}

TEST(ExchangeExtras, AProgramWithoutThemIsLeftAsItIs) {
  const LadderProgram program(
      Object{{"name", "P"}, {"cycleTime", 100}, {"rungs", RungList{}.toValue()}});
  // Empty extras must leave the program equal to what it was, and a program without comments or
  // symbols gives empty extras.
  EXPECT_EQ(withExtras(program, {}).program, program);
  EXPECT_EQ(extrasOf(program), ExchangeExtras{});
}

}  // namespace
}  // namespace rungwerk::exchange
