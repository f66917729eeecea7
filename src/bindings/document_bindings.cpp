// Program documents read once (bindings/document_reader.h); and since the page parsed the very
// canonical text that was stored, its objects become the loaded program's records (`adopt`)
// instead of a second copy of the program crossing as text.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "bindings/document_reader.h"
#include "bindings/engine_session.h"

namespace rungwerk::bindings {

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
