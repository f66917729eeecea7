#include "commands/history_name.h"

namespace rungwerk::commands {

model::LadderProgram underCurrentName(const model::LadderProgram& step,
                                      const model::LadderProgram& current) {
  const model::Value* name = current.field("name");
  if (name == nullptr) return step.has("name") ? step.withoutField("name") : step;
  const model::Value* stepName = step.field("name");
  // Unchanged names keep the step's own record, which the page has already seen.
  if (stepName != nullptr && *stepName == *name) return step;
  return step.withField("name", *name);
}

}  // namespace rungwerk::commands
