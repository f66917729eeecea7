#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/ladder_program.h"

namespace rungwerk::commands {

// The Add Element command: the element that `toolId` makes (for `now`) appended to the series of
// rung `rungIndex`, then the coil-last rule applied to that series. Every other rung, and every
// element already in the rung, is shared with `program`.
//
// Nothing (do not reload) when there is no program or the tool makes no element. A rung index
// that names no rung gives the program back unchanged: it is still reloaded, as a click on a
// tool always is.
std::optional<model::LadderProgram> addElement(const std::optional<model::LadderProgram>& program,
                                               std::string_view toolId, std::size_t rungIndex,
                                               std::int64_t now);

}  // namespace rungwerk::commands
