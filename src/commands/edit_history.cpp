/*
 * Keeps bounded undo and redo stacks of whole programs: record pushes the program from before an
 * edit, and undo or redo hands back the top step's program while pushing the given current one
 * onto the other stack.
 */
#include "commands/edit_history.h"

namespace rungwerk::commands {

void EditHistory::record(std::string_view action, const model::LadderProgram& before,
                         EditGroup group) {
  redo_.clear();
  // A grouped edit that continues the open group adds no step, so undo goes back to before the
  // group's first edit.
  if (group != 0 && group == openGroup_ && !undo_.empty()) return;
  openGroup_ = group;
  if (bound_ == 0) return;
  undo_.push_back(Step{std::string(action), before});
  if (undo_.size() > bound_) undo_.pop_front();
}

std::optional<model::LadderProgram> EditHistory::undo(const model::LadderProgram& current) {
  if (undo_.empty()) return std::nullopt;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  // Closing the group means the same group's next edit starts a fresh step.
  openGroup_ = 0;
  redo_.push_back(Step{step.action, current});
  return std::move(step.program);
}

std::optional<model::LadderProgram> EditHistory::redo(const model::LadderProgram& current) {
  if (redo_.empty()) return std::nullopt;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  openGroup_ = 0;
  undo_.push_back(Step{step.action, current});
  return std::move(step.program);
}

std::string_view EditHistory::undoAction() const {
  return undo_.empty() ? std::string_view() : undo_.back().action;
}

std::string_view EditHistory::redoAction() const {
  return redo_.empty() ? std::string_view() : redo_.back().action;
}

void EditHistory::clear() {
  undo_.clear();
  redo_.clear();
  openGroup_ = 0;
}

}  // namespace rungwerk::commands
