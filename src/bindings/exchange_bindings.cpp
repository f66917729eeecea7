// The PLCopen XML exchange for the page, registered as an area of its own. The page hands a file
// to import as its bytes, parsed here (exchange/xml_text.h); the export writes XML text here.
// Everything here is the core's rules. Each function answers {"error": why} when it refuses,
// otherwise the object listed beside it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <utility>
#include <variant>

#include "bindings/document_reader.h"
#include "bindings/engine_session.h"
#include "exchange/plcopen_export.h"
#include "exchange/plcopen_import.h"
#include "exchange/xml_text.h"
#include "model/program_document.h"

namespace {

// {"approximations": the line for the user}, once every piece of the file has gone to `take`
// (section, bytes): a view of the piece in the module's memory, valid only during the call, which
// the page copies into its Blob (the one copy the download needs). So the file of many megabytes
// is never held whole in the module's memory, nor copied into page memory, decoded into page
// text or encoded back.
emscripten::val exportAnswer(const rungwerk::model::LadderProgram& program,
                             const std::string& creationDateTime, const emscripten::val& take) {
  const std::string approximations = rungwerk::exchange::exportPlcopenTo(
      program, creationDateTime,
      [&](rungwerk::exchange::ExportSection section, std::string_view piece) {
        const auto* data = reinterpret_cast<const unsigned char*>(piece.data());
        take(static_cast<int>(section),
             emscripten::val(emscripten::typed_memory_view(piece.size(), data)));
      });
  emscripten::val answer = emscripten::val::object();
  answer.set("approximations", approximations);
  return answer;
}

// What `exportAnswer` says for a program document, or {"error": why}.
emscripten::val plcopenExport(const std::string& document, const std::string& creationDateTime,
                              const emscripten::val& take) {
  auto read = rungwerk::model::readProgramDocument(document);
  if (const auto* error = std::get_if<rungwerk::model::DocumentError>(&read)) {
    emscripten::val answer = emscripten::val::object();
    answer.set("error", error->message);
    return answer;
  }
  return exportAnswer(std::get<rungwerk::model::LadderProgram>(read), creationDateTime, take);
}

// What `exportAnswer` says for the session's loaded program, or {"error": why} without one: the
// program as the engine holds it, not written to a document and read back first.
emscripten::val plcopenExportLoaded(const rungwerk::bindings::EngineSession& session,
                                    const std::string& creationDateTime,
                                    const emscripten::val& take) {
  if (!session.program()) {
    emscripten::val answer = emscripten::val::object();
    answer.set("error", std::string("no program is loaded"));
    return answer;
  }
  return exportAnswer(*session.program(), creationDateTime, take);
}

emscripten::val refusal(const std::string& message) {
  emscripten::val answer = emscripten::val::object();
  answer.set("error", message);
  return answer;
}

// {"document": the imported program's canonical document, comments and symbols included, its
// program kept by `reader` as if the document had been read there, so that the store opens it
// without reading it again; "notImported": [lines]}.
emscripten::val importAnswer(const rungwerk::exchange::XmlDocument& project,
                             const std::string& pouName, double now,
                             rungwerk::bindings::DocumentReader& reader) {
  auto imported = rungwerk::exchange::importPlcopen(project, pouName, now);
  if (const auto* error = std::get_if<std::string>(&imported)) return refusal(*error);
  const auto& result = std::get<rungwerk::exchange::PlcopenImport>(imported);
  emscripten::val answer = reader.keep(result.program);
  if (answer.hasOwnProperty("error")) {
    return refusal("the imported program cannot be opened: " + answer["error"].as<std::string>());
  }
  emscripten::val notImported = emscripten::val::array();
  for (const std::string& line : result.notImported) notImported.call<void>("push", line);
  answer.set("notImported", notImported);
  return answer;
}

// The page's Uint8Array `file`, parsed where its bytes are copied into the module's memory in one
// piece: the conversion of a std::string argument would copy them a byte at a time in
// JavaScript, seconds for a file of a hundred megabytes, and then once more.
std::variant<rungwerk::exchange::XmlDocument, std::string> parseFile(const emscripten::val& file) {
  const auto size = file["length"].as<std::size_t>();
  return rungwerk::exchange::parseXmlBytes(size, [&](char* data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    emscripten::val(emscripten::typed_memory_view(size, bytes)).call<void>("set", file);
  });
}

// {"pous": [{"name", "languages", "importable"}]}, and when the file holds just one POU, which
// has an LD body, "imported": what `plcopenImport` answers for it, so that a large file is parsed
// once rather than again for the only choice there is. `file` is the file's bytes as they are.
emscripten::val plcopenPous(const emscripten::val& file, double now,
                            rungwerk::bindings::DocumentReader& reader) {
  auto project = parseFile(file);
  if (const auto* error = std::get_if<std::string>(&project)) return refusal(*error);
  const auto& root = std::get<rungwerk::exchange::XmlDocument>(project);
  auto listed = rungwerk::exchange::listPlcopenPous(root);
  if (const auto* error = std::get_if<std::string>(&listed)) return refusal(*error);
  const auto& pous = std::get<std::vector<rungwerk::exchange::PouEntry>>(listed);
  emscripten::val entries = emscripten::val::array();
  for (const auto& pou : pous) {
    emscripten::val entry = emscripten::val::object();
    entry.set("name", pou.name);
    entry.set("languages", pou.languages);
    entry.set("importable", pou.importable);
    entries.call<void>("push", entry);
  }
  emscripten::val answer = emscripten::val::object();
  answer.set("pous", entries);
  if (pous.size() == 1 && pous[0].importable) {
    answer.set("imported", importAnswer(root, pous[0].name, now, reader));
  }
  return answer;
}

// What `importAnswer` says for the POU of that name.
emscripten::val plcopenImport(const emscripten::val& file, const std::string& pouName, double now,
                              rungwerk::bindings::DocumentReader& reader) {
  auto project = parseFile(file);
  if (const auto* error = std::get_if<std::string>(&project)) return refusal(*error);
  return importAnswer(std::get<rungwerk::exchange::XmlDocument>(project), pouName, now, reader);
}

}  // namespace

EMSCRIPTEN_BINDINGS(rungwerk_exchange) {
  emscripten::function("plcopenExport", &plcopenExport);
  emscripten::function("plcopenExportLoaded", &plcopenExportLoaded);
  emscripten::function("plcopenPous", &plcopenPous);
  emscripten::function("plcopenImport", &plcopenImport);
}
