#pragma once

#include <string>

namespace rungwerk::model {

// The version of the core library, shown by the page so that the wasm path is visibly the
// same code the native tests exercise.
std::string coreVersion();

}  // namespace rungwerk::model
