#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/ladder_program.h"

namespace rungwerk::engine {

// Which addresses a program's coils write. A scan drives a rung's final coil only (a coil
// elsewhere in a series is passed over) and only in an enabled rung; every kind of coil writes
// its address into the output table in that scan.
//
// Such an address is not an input: an input set under it would be read by the contacts on it
// in place of the coil's output (the input table comes first), so setting it by hand would cut
// a seal-in contact off from its own coil until the inputs are cleared.

// The index of the first rung whose coil writes `address`, if any.
std::optional<std::size_t> rungWritingAddress(const model::LadderProgram& program,
                                              std::string_view address);

// Why the user may not set `address` as an input ("Q:0/0 is written by the coil on rung 1",
// rungs counted from 1 as the diagram numbers them), or "" when it may be set.
std::string inputRefusal(const model::LadderProgram& program, std::string_view address);

}  // namespace rungwerk::engine
