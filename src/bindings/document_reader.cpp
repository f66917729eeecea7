/*
 * Holds one parsed program between the page's reading and its load, so the text is parsed only
 * once. `read` and `keep` each hold a program and answer with its canonical text or with an error.
 * `loadKept` hands the held program to the session as a whole new program and leaves the holder
 * empty.
 */
#include "bindings/document_reader.h"

#include <utility>
#include <variant>

#include "model/program_document.h"

namespace rungwerk::bindings {

namespace {

emscripten::val refusal(const std::string& message) {
  emscripten::val result = emscripten::val::object();
  result.set("error", message);
  return result;
}

}  // namespace

emscripten::val DocumentReader::read(const std::string& text) {
  // Cleared first, so a refused text never leaves an earlier reading waiting to be loaded.
  kept_.reset();
  auto read = model::readProgramDocument(text);
  if (const auto* error = std::get_if<model::DocumentError>(&read)) return refusal(error->message);
  kept_ = std::get<model::LadderProgram>(std::move(read));
  emscripten::val result = emscripten::val::object();
  result.set("document", model::writeProgramDocument(*kept_));
  return result;
}

emscripten::val DocumentReader::keep(const model::LadderProgram& program) {
  std::string document = model::writeProgramDocument(program);
  auto read = model::readProgramDocument(document);
  if (const auto* error = std::get_if<model::DocumentError>(&read)) return refusal(error->message);
  // What the writer wrote and read back is its canonical text already.
  kept_ = std::get<model::LadderProgram>(std::move(read));
  emscripten::val result = emscripten::val::object();
  result.set("document", std::move(document));
  return result;
}

bool DocumentReader::loadKept(EngineSession& session) {
  if (!kept_) return false;
  model::LadderProgram program = std::move(*kept_);
  // Reset after the move: a moved-from optional still holds a value, so without the reset a second
  // loadKept would load an empty program instead of answering false.
  kept_.reset();
  session.loadWholeProgram(std::move(program));
  return true;
}

}  // namespace rungwerk::bindings
