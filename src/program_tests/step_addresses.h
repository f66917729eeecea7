#pragma once

#include <optional>
#include <string>

#include "model/ladder_program.h"
#include "model/program_test.h"

namespace rungwerk::program_tests {

// Why a test names something its program cannot have: a step on an address that no instruction
// of the program uses, or on a timer or counter instance that no timer or counter has, which is
// almost always a typing error or a test kept after its rung was deleted, and would otherwise
// pass or fail for a reason the user cannot see. Nothing when every step names a point of the
// program. Example: `step 3 (scan 5): no instruction uses "I:0/9"`.
std::optional<std::string> stepProblem(const model::LadderProgram& program,
                                       const model::ProgramTest& test);

}  // namespace rungwerk::program_tests
