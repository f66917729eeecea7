#pragma once

#include "model/ladder_element.h"

namespace rungwerk::commands {

// The series with its first top-level coil moved to the end, when it is not there already. Only
// that one coil moves: the scan drives a rung's last element only, so a newly added instruction
// must not end up behind the coil the rung already had. Coils inside branch paths are not
// top-level elements and never move. Every element keeps its record.
model::Series withCoilLast(const model::Series& series);

}  // namespace rungwerk::commands
