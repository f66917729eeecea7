#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "model/ladder_program.h"

namespace rungwerk::commands {

// The undo and redo steps of the loaded program. A step keeps a whole program value, which costs
// little: every command shares all untouched rungs and elements with the program it edited, so
// two neighbouring steps differ only by the records one command made.
class EditHistory {
 public:
  static constexpr std::size_t kDefaultBound = 200;

  // An edit that carries the same group as the step before it joins that step instead of making
  // a new one (the keystrokes of one panel field while it keeps the focus). 0 is no group.
  using EditGroup = std::uint64_t;

  explicit EditHistory(std::size_t bound = kDefaultBound) : bound_(bound) {}

  // `action` changed `before` into the program now loaded. Empties the redo steps; past the
  // bound the oldest step goes.
  void record(std::string_view action, const model::LadderProgram& before, EditGroup group = 0);

  // The program to load to take back the last step, which `current` then becomes the redo of;
  // nothing when there is nothing to undo. `redo` is the mirror image.
  std::optional<model::LadderProgram> undo(const model::LadderProgram& current);
  std::optional<model::LadderProgram> redo(const model::LadderProgram& current);

  // The action that `undo` and `redo` would take back or do again ("" when none).
  std::string_view undoAction() const;
  std::string_view redoAction() const;

  void clear();

 private:
  struct Step {
    std::string action;
    model::LadderProgram program;
  };

  std::size_t bound_;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  // The group of the newest undo step while later edits may still join it.
  EditGroup openGroup_ = 0;
};

}  // namespace rungwerk::commands
