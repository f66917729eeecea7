#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "exchange/exchange_extras.h"
#include "exchange/xml_text.h"
#include "model/ladder_program.h"

namespace rungwerk::exchange {

// One program organisation unit of a project, as the import offers it: a POU's name, or
// "POU.action" for an LD action of an SFC POU; what its bodies are written in.
struct PouEntry {
  std::string name;
  std::string languages;    // such as "LD" or "ST, FBD"
  bool importable = false;  // has an LD body
  friend bool operator==(const PouEntry&, const PouEntry&) = default;
};

// The POUs of a PLCopen project, or why the document is not one: not a `project` in the TC6 2.01
// namespace, duplicate `localId`s, or no LD body anywhere.
std::variant<std::vector<PouEntry>, std::string> listPlcopenPous(const XmlDocument& document);

struct PlcopenImport {
  model::LadderProgram program;
  // The file's rung comments and symbols, already in the program's records (see `withExtras`).
  ExchangeExtras extras;
  // What could not be imported, one line each ("SR block (localId 12) in rung 3"), for the one
  // message after the import.
  std::vector<std::string> notImported;
};

// Imports the LD body of `pouName` (one of the importable entries) as a program. `now` (the
// clock in milliseconds) makes ids for what the file does not name. Refused, with what and where:
// a document that is no project (as above), an unknown POU, a dangling `refLocalId`, a network that
// is not series-parallel, and a body that yields no rung.
std::variant<PlcopenImport, std::string> importPlcopen(const XmlDocument& document,
                                                       std::string_view pouName, double now);

}  // namespace rungwerk::exchange
