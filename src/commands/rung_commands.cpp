/*
 * Implements the rung list commands. Each reads the rung list, refuses an index that names no
 * rung, and builds a new program from an erased, inserted or copied list, so untouched rungs stay
 * shared.
 */
#include "commands/rung_commands.h"

#include <algorithm>

#include "commands/fresh_ids.h"
#include "model/builtin_programs.h"

namespace rungwerk::commands {

namespace {

// An absent rung list counts as empty, so on such a program only insertRung at 0 succeeds.
model::RungList rungsOf(const model::LadderProgram& program) {
  return program.rungs().value_or(model::RungList{});
}

}  // namespace

std::optional<model::LadderProgram> deleteRung(const model::LadderProgram& program,
                                               std::size_t index) {
  const model::RungList rungs = rungsOf(program);
  if (index >= rungs.size()) return std::nullopt;
  return program.withRungs(rungs.erased(index));
}

std::optional<model::LadderProgram> moveRung(const model::LadderProgram& program, std::size_t from,
                                             std::size_t to) {
  const model::RungList rungs = rungsOf(program);
  if (from >= rungs.size()) return std::nullopt;
  // Clamps the target to the last index. With three rungs, moveRung(0, 9) targets 2 and puts the
  // rung last, while moveRung(2, 3) clamps to 2 and gives nothing.
  const std::size_t target = std::min(to, rungs.size() - 1);
  if (target == from) return std::nullopt;
  return program.withRungs(rungs.erased(from).inserted(target, rungs[from]));
}

std::optional<model::LadderProgram> duplicateRung(const model::LadderProgram& program,
                                                  std::size_t index, std::int64_t now) {
  const model::RungList rungs = rungsOf(program);
  if (index >= rungs.size()) return std::nullopt;
  return program.withRungs(rungs.inserted(index + 1, FreshIds(now).renew(rungs[index])));
}

std::optional<model::LadderProgram> insertRung(const model::LadderProgram& program,
                                               std::size_t index, std::int64_t now) {
  const model::RungList rungs = rungsOf(program);
  // An index equal to the rung count is allowed and appends below the last rung.
  if (index > rungs.size()) return std::nullopt;
  return program.withRungs(rungs.inserted(index, model::createEmptyRung(now)));
}

}  // namespace rungwerk::commands
