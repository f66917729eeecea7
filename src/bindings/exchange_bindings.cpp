// The PLCopen XML exchange for the page, registered as an area of its own. The page turns XML
// text into the compact tree (exchange/xml_compact.h) with the browser's parser; the export
// writes XML text here. Everything here is the core's rules. Each function answers one JSON text:
// {"error": why} when it refuses, otherwise what is listed beside it.
#include <emscripten/bind.h>

#include <string>
#include <variant>

#include "exchange/plcopen_export.h"
#include "exchange/plcopen_import.h"
#include "exchange/xml_compact.h"
#include "model/json_writer.h"
#include "model/program_document.h"

namespace {

using rungwerk::model::appendJsonString;

std::string errorText(const std::string& message) {
  std::string out = "{\"error\":";
  appendJsonString(out, message);
  return out + "}";
}

// {"approximations": the line for the user} on the first line, the XML text after it: a file of
// many megabytes crosses as it is, never escaped into JSON and parsed back.
std::string plcopenExport(const std::string& document, const std::string& creationDateTime) {
  auto read = rungwerk::model::readProgramDocument(document);
  if (const auto* error = std::get_if<rungwerk::model::DocumentError>(&read)) {
    return errorText(error->message);
  }
  const auto exported = rungwerk::exchange::exportPlcopen(
      std::get<rungwerk::model::LadderProgram>(read), creationDateTime);
  std::string out = "{\"approximations\":";
  appendJsonString(out, exported.approximations);
  out.reserve(out.size() + 2 + exported.text.size());
  out += "}\n";
  out += exported.text;
  return out;
}

// {"pous": [{"name", "languages", "importable"}]}
std::string plcopenPous(const std::string& tree) {
  auto project = rungwerk::exchange::readCompactXml(tree);
  if (const auto* error = std::get_if<std::string>(&project)) return errorText(*error);
  auto listed =
      rungwerk::exchange::listPlcopenPous(std::get<rungwerk::exchange::XmlElement>(project));
  if (const auto* error = std::get_if<std::string>(&listed)) return errorText(*error);
  std::string out = "{\"pous\":[";
  bool first = true;
  for (const auto& pou : std::get<std::vector<rungwerk::exchange::PouEntry>>(listed)) {
    out += first ? "{\"name\":" : ",{\"name\":";
    first = false;
    appendJsonString(out, pou.name);
    out += ",\"languages\":";
    appendJsonString(out, pou.languages);
    out += std::string(",\"importable\":") + (pou.importable ? "true" : "false") + "}";
  }
  return out + "]}";
}

// {"document": the program document, comments and symbols included, "notImported": [lines]}
std::string plcopenImport(const std::string& tree, const std::string& pouName, double now) {
  auto project = rungwerk::exchange::readCompactXml(tree);
  if (const auto* error = std::get_if<std::string>(&project)) return errorText(*error);
  auto imported = rungwerk::exchange::importPlcopen(
      std::get<rungwerk::exchange::XmlElement>(project), pouName, now);
  if (const auto* error = std::get_if<std::string>(&imported)) return errorText(*error);
  const auto& result = std::get<rungwerk::exchange::PlcopenImport>(imported);
  std::string out = "{\"document\":";
  appendJsonString(out, rungwerk::model::writeProgramDocument(result.program));
  out += ",\"notImported\":[";
  for (std::size_t index = 0; index < result.notImported.size(); ++index) {
    if (index > 0) out += ',';
    appendJsonString(out, result.notImported[index]);
  }
  return out + "]}";
}

}  // namespace

EMSCRIPTEN_BINDINGS(rungwerk_exchange) {
  emscripten::function("plcopenExport", &plcopenExport);
  emscripten::function("plcopenPous", &plcopenPous);
  emscripten::function("plcopenImport", &plcopenImport);
}
