#pragma once

#include "model/ladder_program.h"

namespace rungwerk::model {

// A large program for measurements: `rungCount` rungs of 4 to 10 elements of every kind the
// toolbar makes, every third with an OR branch of two paths, each ending with an output coil.
// The same count always gives the same program.
LadderProgram generatedProgram(int rungCount);

}  // namespace rungwerk::model
