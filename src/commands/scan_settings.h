#pragma once

#include <optional>

#include "model/ladder_program.h"

namespace rungwerk::commands {

// The program's scan settings as the user edits them; a member left empty stays as it is.
struct ScanSettings {
  std::optional<double> cycleTime;  // milliseconds per scan
  std::optional<bool> integerMode;
};

// The Scan Settings command: the program with the given settings, each member kept in its place
// when present and appended after the others when the program lacked it; every rung is shared.
//
// Nothing (do not reload) when there is no program, when a cycle time is not a finite number
// above 0 (the run timer and every timer's step read it), or when nothing would change.
std::optional<model::LadderProgram> changeScanSettings(
    const std::optional<model::LadderProgram>& program, const ScanSettings& settings);

}  // namespace rungwerk::commands
