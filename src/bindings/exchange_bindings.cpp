// The PLCopen XML exchange for the page, registered as an area of its own. The page turns XML
// text into the compact tree (exchange/xml_compact.h) with its streaming parser; the export
// writes XML text here. Everything here is the core's rules. Each function answers {"error": why}
// when it refuses, otherwise what is listed beside it (JSON text, or an object for the export).
#include <emscripten/bind.h>
#include <emscripten/val.h>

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

// {"approximations": the line for the user, "file": what `toFile` made of the file's pieces}, or
// {"error": why}. The file of many megabytes crosses as views of its pieces in the module's
// memory, handed to `toFile` (the page makes its Blob of them, the one copy the download needs)
// while the pieces are alive: never joined here first, copied into page memory, decoded into page
// text nor encoded back.
emscripten::val plcopenExport(const std::string& document, const std::string& creationDateTime,
                              const emscripten::val& toFile) {
  emscripten::val answer = emscripten::val::object();
  auto read = rungwerk::model::readProgramDocument(document);
  if (const auto* error = std::get_if<rungwerk::model::DocumentError>(&read)) {
    answer.set("error", error->message);
    return answer;
  }
  const auto exported = rungwerk::exchange::exportPlcopenPieces(
      std::get<rungwerk::model::LadderProgram>(read), creationDateTime);
  emscripten::val pieces = emscripten::val::array();
  for (const std::string& piece : exported.pieces) {
    const auto* data = reinterpret_cast<const unsigned char*>(piece.data());
    pieces.call<void>("push", emscripten::val(emscripten::typed_memory_view(piece.size(), data)));
  }
  answer.set("approximations", exported.approximations);
  answer.set("file", toFile(pieces));
  return answer;
}

// {"document": the program document, comments and symbols included, "notImported": [lines]}
std::string importAnswer(const rungwerk::exchange::XmlElement& project, const std::string& pouName,
                         double now) {
  auto imported = rungwerk::exchange::importPlcopen(project, pouName, now);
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

// {"pous": [{"name", "languages", "importable"}]}, and when the file holds just one POU, which
// has an LD body, "imported": what `plcopenImport` answers for it, so that a large file's tree is
// read once rather than again for the only choice there is.
std::string plcopenPous(const std::string& tree, double now) {
  auto project = rungwerk::exchange::readCompactXml(tree);
  if (const auto* error = std::get_if<std::string>(&project)) return errorText(*error);
  const auto& root = std::get<rungwerk::exchange::XmlElement>(project);
  auto listed = rungwerk::exchange::listPlcopenPous(root);
  if (const auto* error = std::get_if<std::string>(&listed)) return errorText(*error);
  const auto& pous = std::get<std::vector<rungwerk::exchange::PouEntry>>(listed);
  std::string out = "{\"pous\":[";
  bool first = true;
  for (const auto& pou : pous) {
    out += first ? "{\"name\":" : ",{\"name\":";
    first = false;
    appendJsonString(out, pou.name);
    out += ",\"languages\":";
    appendJsonString(out, pou.languages);
    out += std::string(",\"importable\":") + (pou.importable ? "true" : "false") + "}";
  }
  out += "]";
  if (pous.size() == 1 && pous[0].importable) {
    out += ",\"imported\":" + importAnswer(root, pous[0].name, now);
  }
  return out + "}";
}

// What `importAnswer` says for the POU of that name.
std::string plcopenImport(const std::string& tree, const std::string& pouName, double now) {
  auto project = rungwerk::exchange::readCompactXml(tree);
  if (const auto* error = std::get_if<std::string>(&project)) return errorText(*error);
  return importAnswer(std::get<rungwerk::exchange::XmlElement>(project), pouName, now);
}

}  // namespace

EMSCRIPTEN_BINDINGS(rungwerk_exchange) {
  emscripten::function("plcopenExport", &plcopenExport);
  emscripten::function("plcopenPous", &plcopenPous);
  emscripten::function("plcopenImport", &plcopenImport);
}
