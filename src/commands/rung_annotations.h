#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "model/ladder_program.h"

namespace rungwerk::commands {

// What a rung says about itself, as the rung's panel edits it. Each gives a new program that
// shares every other rung, or nothing (do not reload) when the index names no rung or the rung
// already is so.

// The rung's comment set; the empty text removes it (a rung without a comment has no key).
std::optional<model::LadderProgram> setRungComment(const model::LadderProgram& program,
                                                   std::size_t index, std::string_view comment);

// The rung enabled or disabled (the scan passes over a disabled rung).
std::optional<model::LadderProgram> setRungEnabled(const model::LadderProgram& program,
                                                   std::size_t index, bool enabled);

}  // namespace rungwerk::commands
