// The page's hand on the simulation beyond the session's own operations: flipping the input
// under a contact, under the core's rule of which addresses may be inputs.
#include <emscripten/bind.h>

#include <string>

#include "bindings/engine_session.h"
#include "engine/coil_writer.h"

namespace rungwerk::bindings {
namespace {

// Flips the input at `address` as a contact on it is toggled; "" when flipped, else why not
// (nothing changes then).
std::string toggleContactInput(EngineSession& session, const std::string& address) {
  if (const auto& program = session.program()) {
    std::string refusal = engine::inputRefusal(*program, address);
    if (!refusal.empty()) return refusal;
  }
  session.toggleInput(address);
  return "";
}

}  // namespace
}  // namespace rungwerk::bindings

EMSCRIPTEN_BINDINGS(rungwerk_simulation) {
  emscripten::function("toggleContactInput", &rungwerk::bindings::toggleContactInput);
}
