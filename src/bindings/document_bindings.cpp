// Program documents read once. Opening a file, or a program from the store, reads its document,
// stores the canonical text and then loads the program. The reader's program waits here between
// the reading and the load, so the document is read once; and since the page parsed the very
// canonical text that was stored, its objects become the loaded program's records (`adopt`)
// instead of a second copy of the program crossing as text.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "bindings/engine_session.h"
#include "model/program_document.h"

namespace rungwerk::bindings {

// The page makes one beside its engine session and deletes it with the session.
class DocumentReader {
 public:
  // {document}: the canonical text, its program kept until the next reading or its load; or
  // {error}: why the text is no program (nothing kept then).
  emscripten::val read(const std::string& text) {
    kept_.reset();
    emscripten::val result = emscripten::val::object();
    auto read = model::readProgramDocument(text);
    if (const auto* error = std::get_if<model::DocumentError>(&read)) {
      result.set("error", error->message);
      return result;
    }
    kept_ = std::get<model::LadderProgram>(std::move(read));
    result.set("document", model::writeProgramDocument(*kept_));
    return result;
  }

  // Loads the kept program as a whole new program; false when none is kept.
  bool loadKept(EngineSession& session) {
    if (!kept_) return false;
    model::LadderProgram program = std::move(*kept_);
    kept_.reset();
    session.loadWholeProgram(std::move(program));
    return true;
  }

 private:
  std::optional<model::LadderProgram> kept_;
};

namespace {

// The first number of the page's `expected` records of the loaded program, or 0 when it must
// read the program's text instead.
double adoptPublication(EngineSession& session, double expected) {
  if (!(expected >= 0)) return 0;
  const auto first = session.adoptProgram(static_cast<std::size_t>(expected));
  return first ? static_cast<double>(*first) : 0;
}

}  // namespace

EMSCRIPTEN_BINDINGS(rungwerk_documents) {
  emscripten::class_<DocumentReader>("DocumentReader")
      .constructor<>()
      .function("read", &DocumentReader::read)
      .function("loadKept", &DocumentReader::loadKept);
  emscripten::function("adoptPublication", &adoptPublication);
}

}  // namespace rungwerk::bindings
