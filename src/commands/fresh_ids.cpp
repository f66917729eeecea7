#include "commands/fresh_ids.h"

#include <string>
#include <vector>

namespace rungwerk::commands {

std::string FreshIds::nextId(const char* prefix) { return prefix + std::to_string(next_++); }

model::Rung FreshIds::renew(const model::Rung& rung) {
  const model::Rung renamed = rung.withField("id", nextId("rung-"));
  const std::optional<model::Series> series = rung.series();
  return series ? renamed.withSeries(renew(*series)) : renamed;
}

model::Series FreshIds::renew(const model::Series& series) {
  std::vector<model::LadderElement> elements;
  elements.reserve(series.size());
  for (const model::LadderElement& element : series) elements.push_back(renew(element));
  return model::Series(elements);
}

model::LadderElement FreshIds::renew(const model::LadderElement& element) {
  // A record of its own even where nothing changes: the page finds a selected instruction by
  // the identity of its record, which must name one place.
  if (element.kind() != model::ElementKind::Branch) return model::LadderElement(element.fields());
  const model::LadderElement renamed = element.withField("id", nextId("branch-"));
  const std::optional<std::vector<model::Series>> paths = element.paths();
  if (!paths) return renamed;
  std::vector<model::Series> renewed;
  renewed.reserve(paths->size());
  for (const model::Series& path : *paths) renewed.push_back(renew(path));
  return renamed.withPaths(renewed);
}

}  // namespace rungwerk::commands
