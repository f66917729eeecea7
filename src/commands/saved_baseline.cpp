/*
 * Keeps the baseline program and caches the modified answer, keyed on the held program's shared
 * field record. Reset and rename drop that cache, so the next question compares anew.
 */
#include "commands/saved_baseline.h"

#include <utility>

namespace rungwerk::commands {

void SavedBaseline::reset(const std::optional<model::LadderProgram>& program) {
  baseline_ = program;
  compared_.reset();
}

void SavedBaseline::rename(std::string_view name) {
  if (baseline_) baseline_ = baseline_->withField("name", model::Value(name));
  compared_.reset();
}

bool SavedBaseline::isModified(const std::optional<model::LadderProgram>& held) {
  if (!held) return false;
  if (compared_ == held->sharedFields()) return modified_;
  modified_ = !baseline_ || !(*baseline_ == *held);
  compared_ = held->sharedFields();
  return modified_;
}

}  // namespace rungwerk::commands
