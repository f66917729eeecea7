/*
 * Tests the symbol CSV writer and reader: quoting on write, that written text reads back as the
 * same rows with their line numbers, the looser input forms that are accepted, and each refusal
 * with its exact message. rowsOrFail turns a read error into a test failure and an empty row list,
 * so later assertions fail on size rather than crash.
 */
#include "model/symbol_csv.h"

#include <gtest/gtest.h>

namespace rungwerk::model {
namespace {

std::vector<SymbolRow> rowsOrFail(std::string_view text) {
  auto read = readSymbolCsv(text);
  if (auto* error = std::get_if<DocumentError>(&read)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<std::vector<SymbolRow>>(read);
}

TEST(SymbolCsv, WritesTheHeaderAndQuotesOnlyFieldsThatNeedIt) {
  SymbolList symbols;
  symbols = withSymbol(symbols, "I:0/0", "START_PB", "Start push button");
  symbols = withSymbol(symbols, "I:0/1", "STOP", "Stop, \"red\"\nmushroom");
  symbols = withSymbol(symbols, "Q:0/0", "", "Motor 1 run ✓");
  // An empty name still writes an empty field between two commas. Only the field with a comma,
  // quotes and a line break is quoted; its quotes are doubled and its LF stays inside the quotes.
  EXPECT_EQ(writeSymbolCsv(symbols),
            "address,name,description\r\n"
            "I:0/0,START_PB,Start push button\r\n"
            "I:0/1,STOP,\"Stop, \"\"red\"\"\nmushroom\"\r\n"
            "Q:0/0,,Motor 1 run ✓\r\n");
  EXPECT_EQ(writeSymbolCsv({}), "address,name,description\r\n");
}

TEST(SymbolCsv, WhatIsWrittenReadsBackAsTheSameRows) {
  SymbolList symbols;
  symbols = withSymbol(symbols, "I:0/0", "START_PB", "");
  // A CRLF inside a description must survive the round trip and not end the row.
  symbols = withSymbol(symbols, "I:0/1", "STOP", "a,b \"c\"\r\nd");
  symbols = withSymbol(symbols, "T4:0", "DELAY", "Ölpumpe 延时");
  const std::vector<SymbolRow> rows = rowsOrFail(writeSymbolCsv(symbols));
  ASSERT_EQ(rows.size(), symbols.size());
  for (std::size_t index = 0; index < rows.size(); ++index) {
    EXPECT_EQ(rows[index].address, symbols[index].address());
    EXPECT_EQ(rows[index].name, symbols[index].name());
    EXPECT_EQ(rows[index].description, symbols[index].description());
  }
  EXPECT_EQ(rows[1].line, 3U);
  EXPECT_EQ(rows[2].line, 5U);  // the quoted line break of row 2 took a line
}

TEST(SymbolCsv, TakesLineFeedsABomBlankLinesAndNoFinalLineBreak) {
  const std::vector<SymbolRow> rows = rowsOrFail(
      "\xEF\xBB\xBF"
      "address,name,description\n\nI:0/0,A,\n\"I:0/1\",\"\",\"x\"");
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].address, "I:0/0");
  EXPECT_EQ(rows[0].line, 3U);
  EXPECT_EQ(rows[1].address, "I:0/1");
  EXPECT_EQ(rows[1].name, "");
  EXPECT_EQ(rows[1].description, "x");
}

struct RefusedCsv {
  const char* what;
  std::string text;
  const char* message;
};

TEST(SymbolCsv, RefusesBrokenTextNamingTheLine) {
  const RefusedCsv cases[] = {
      {"empty text", "", "line 1: the header must be \"address,name,description\""},
      {"wrong header", "addr,name,description\r\nI:0/0,A,\r\n",
       "line 1: the header must be \"address,name,description\""},
      {"header in another order", "name,address,description\r\n",
       "line 1: the header must be \"address,name,description\""},
      {"two fields", "address,name,description\r\nI:0/0,A,\r\nI:0/1,B\r\n",
       "line 3: expected 3 fields (address, name, description), found 2"},
      {"four fields", "address,name,description\r\nI:0/0,A,b,c\r\n",
       "line 2: expected 3 fields (address, name, description), found 4"},
      {"duplicate address", "address,name,description\r\nI:0/0,A,\r\nI:0/1,B,\r\nI:0/0,C,\r\n",
       "line 4: the address \"I:0/0\" is already on line 2"},
      {"empty address", "address,name,description\r\n,A,\r\n", "line 2: the address is empty"},
      {"quote never closed", "address,name,description\r\nI:0/0,A,\r\nI:0/1,B,\"open\r\nmore\r\n",
       "line 3: a quoted field is never closed"},
      {"text after closing quote", "address,name,description\r\nI:0/0,\"A\"x,\r\n",
       "line 2: text after the closing quote of a field"},
      {"quote in unquoted field", "address,name,description\r\nI:0/0,A\"B,\r\n",
       "line 2: a quote inside a field that is not quoted"},
      {"not UTF-8", "address,name,description\r\nI:0/0,A,ok\r\nI:0/1,B,caf\xE9\r\n",
       "line 3: the text is not UTF-8"},
  };
  // Each case's name goes into the failure output, so a failing entry can be found.
  for (const RefusedCsv& c : cases) {
    const auto read = readSymbolCsv(c.text);
    ASSERT_TRUE(std::holds_alternative<DocumentError>(read)) << c.what;
    EXPECT_EQ(std::get<DocumentError>(read).message, c.message) << c.what;
  }
}

}  // namespace
}  // namespace rungwerk::model
