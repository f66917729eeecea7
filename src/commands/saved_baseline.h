#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "model/ladder_program.h"

namespace rungwerk::commands {

// What the editor last loaded or saved, and whether the program it holds now differs from it
// (the "modified" state that marks the program and guards closing the window).
//
// Records share every untouched part, so the comparison is cheap: equal values stop at the first
// shared list or record, and an edit that is taken back (by hand or by going back to an earlier
// value) counts as no change. The answer is kept for the held program that was compared last,
// since a scan notification asks again without the program having changed.
class SavedBaseline {
 public:
  // A program was loaded or saved: it is what "unchanged" means from now on.
  void reset(const std::optional<model::LadderProgram>& program);
  // The stored program and the held one were renamed together.
  void rename(std::string_view name);
  bool isModified(const std::optional<model::LadderProgram>& held);

 private:
  std::optional<model::LadderProgram> baseline_;
  std::shared_ptr<const model::Object> compared_;
  bool modified_ = false;
};

}  // namespace rungwerk::commands
