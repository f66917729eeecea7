/*
 * Applies the user's scan settings to a program. It refuses a missing program or a cycle time that
 * is not finite and positive. It then writes each given member only where the stored value
 * differs, and gives nothing when no member changed.
 */
#include "commands/scan_settings.h"

#include <cmath>

namespace rungwerk::commands {

std::optional<model::LadderProgram> changeScanSettings(
    const std::optional<model::LadderProgram>& program, const ScanSettings& settings) {
  if (!program) return std::nullopt;
  // The negated form also refuses NaN, since every comparison with NaN is false.
  if (settings.cycleTime && !(std::isfinite(*settings.cycleTime) && *settings.cycleTime > 0)) {
    return std::nullopt;
  }
  model::LadderProgram edited = *program;
  bool changed = false;
  // Compared as the stored value, so a cycle time stored as text is replaced by the number.
  if (settings.cycleTime) {
    const model::Value* held = program->field("cycleTime");
    if (!held || !(*held == model::Value(*settings.cycleTime))) {
      edited = edited.withField("cycleTime", *settings.cycleTime);
      changed = true;
    }
  }
  if (settings.integerMode) {
    const model::Value* held = program->field("integerMode");
    if (!held || !(*held == model::Value(*settings.integerMode))) {
      edited = edited.withField("integerMode", *settings.integerMode);
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return edited;
}

}  // namespace rungwerk::commands
