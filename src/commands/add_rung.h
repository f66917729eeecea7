#pragma once

#include <cstdint>
#include <optional>

#include "model/ladder_program.h"

namespace rungwerk::commands {

// The Add Rung command: the program with an empty rung (made for `now`) appended after its last
// rung, sharing every existing rung; without a program, the untitled program for the same `now`.
model::LadderProgram addRung(const std::optional<model::LadderProgram>& program, std::int64_t now);

}  // namespace rungwerk::commands
