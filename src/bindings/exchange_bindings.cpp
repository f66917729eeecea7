// The PLCopen XML exchange for the page, registered as an area of its own. The page turns XML
// text into the compact tree (exchange/xml_compact.h) with the browser's parser and back with its
// serialiser; everything here is the core's rules. Each function answers one JSON text:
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

// {"tree": the compact tree, "approximations": the line for the user}
std::string plcopenExport(const std::string& document, const std::string& creationDateTime) {
  auto read = rungwerk::model::readProgramDocument(document);
  if (const auto* error = std::get_if<rungwerk::model::DocumentError>(&read)) {
    return errorText(error->message);
  }
  // The seam for rung comments and symbols: filled from the program once it holds them.
  const rungwerk::exchange::ExchangeExtras extras;
  const auto exported = rungwerk::exchange::exportPlcopen(
      std::get<rungwerk::model::LadderProgram>(read), extras, creationDateTime);
  std::string out = "{\"approximations\":";
  appendJsonString(out, exported.approximations);
  out += ",\"tree\":" + rungwerk::exchange::writeCompactXml(exported.project);
  return out + "}";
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

// {"document": the program document, "notImported": [lines], "comments": [{"rung", "text"}],
//  "symbols": [{"address", "name", "description"}]}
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
  out += "],\"comments\":[";
  for (std::size_t index = 0; index < result.extras.comments.size(); ++index) {
    out += index > 0 ? ",{\"rung\":" : "{\"rung\":";
    out += std::to_string(result.extras.comments[index].rung) + ",\"text\":";
    appendJsonString(out, result.extras.comments[index].text);
    out += '}';
  }
  out += "],\"symbols\":[";
  for (std::size_t index = 0; index < result.extras.symbols.size(); ++index) {
    const auto& symbol = result.extras.symbols[index];
    out += index > 0 ? ",{\"address\":" : "{\"address\":";
    appendJsonString(out, symbol.address);
    out += ",\"name\":";
    appendJsonString(out, symbol.name);
    out += ",\"description\":";
    appendJsonString(out, symbol.description);
    out += '}';
  }
  return out + "]}";
}

}  // namespace

EMSCRIPTEN_BINDINGS(rungwerk_exchange) {
  emscripten::function("plcopenExport", &plcopenExport);
  emscripten::function("plcopenPous", &plcopenPous);
  emscripten::function("plcopenImport", &plcopenImport);
}
