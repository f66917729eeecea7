#pragma once

#include <emscripten/val.h>

#include <optional>
#include <string>

#include "bindings/engine_session.h"
#include "model/ladder_program.h"

namespace rungwerk::bindings {

// Program documents read once. Opening a file, or a program from the store, reads its document,
// stores the canonical text and then loads the program. The reader's program waits here between
// the reading and the load, so the document is read once. The page makes one beside its engine
// session and deletes it with the session.
class DocumentReader {
 public:
  // {document}: the canonical text, its program kept until the next reading or its load; or
  // {error}: why the text is no program (nothing kept then).
  emscripten::val read(const std::string& text);

  // Keeps a program made in the core, such as an import, as if its document had been read, and
  // answers as `read` does. The document is read back before the program is kept, so that what
  // is kept and stored is what any later reading of the stored document gives. A program that
  // does not read back changes nothing here.
  emscripten::val keep(const model::LadderProgram& program);

  // Loads the kept program as a whole new program; false when none is kept.
  bool loadKept(EngineSession& session);

 private:
  std::optional<model::LadderProgram> kept_;
};

}  // namespace rungwerk::bindings
