#pragma once

#include "model/ladder_program.h"

namespace rungwerk::commands {

// A program's name is not a step of its edit history. A rename names the program, in the store
// and in the editor, not one version of it: undo and redo bring back the rungs and settings of
// another version under the name the program has now, so that they never bring back a name the
// store no longer has, and the next save never writes one.
//
// `step` is the version that undo or redo is about to load, `current` the loaded one. The step
// keeps every field but the name; without a name on `current`, the step has none either.
model::LadderProgram underCurrentName(const model::LadderProgram& step,
                                      const model::LadderProgram& current);

}  // namespace rungwerk::commands
