#pragma once

// The symbol table as CSV, the way tag lists travel between spreadsheets and PLC tools: RFC 4180
// text in UTF-8 with the header row `address,name,description` and one row per symbol.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/document_error.h"
#include "model/symbol_table.h"

namespace rungwerk::model {

// The table as CSV: the header, then one row per symbol in the list's order; CRLF after every
// row; a field in quotes (its quotes doubled) when it holds a comma, a quote or a line break.
std::string writeSymbolCsv(const SymbolList& symbols);

// One row of an imported table, with the line on which it starts (the header is line 1).
struct SymbolRow {
  std::string address;
  std::string name;
  std::string description;
  std::size_t line = 0;
};

// The rows of a CSV text, or why it is refused, naming the line (`line 4: ...`): bytes that are
// not UTF-8, a header other than `address,name,description`, broken quoting (a quote inside an
// unquoted field, text after a closing quote, a quote never closed), a row without exactly three
// fields, an empty address, or an address that an earlier row already gave. Rows may end in CRLF
// or LF; blank lines are passed over, and a leading byte-order mark is taken off (spreadsheets
// write one). The name rules of the table are the importer's to check (see `findSymbolFault`).
std::variant<std::vector<SymbolRow>, DocumentError> readSymbolCsv(std::string_view text);

}  // namespace rungwerk::model
