#pragma once

#include <cstdint>

#include "model/ladder_program.h"

namespace rungwerk::model {

// The programs and rungs the editor makes by itself. Each call returns new records that share
// nothing with earlier results. `now` is the clock reading in milliseconds since the Unix epoch.

// "Branch Demo", the program loaded at start-up: four rungs showing contacts, coils, OR and AND
// branches, a timer and a counter.
LadderProgram createDemoProgram();

// "Untitled Program" with one empty rung and a cycle time of 100 ms.
LadderProgram createUntitledProgram(std::int64_t now);

// An enabled rung with no elements, identified as "rung-" followed by `now`.
Rung createEmptyRung(std::int64_t now);

}  // namespace rungwerk::model
