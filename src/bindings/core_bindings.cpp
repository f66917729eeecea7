#include <emscripten/bind.h>

#include "model/version.h"

EMSCRIPTEN_BINDINGS(rungwerk_core) {
  emscripten::function("coreVersion", &rungwerk::model::coreVersion);
}
