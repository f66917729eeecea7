/*
 * Derives edited rungs and reads the series. Each edit wraps the object that the fields' withField
 * or withoutField returns in a new rung, and an empty comment drops the key rather than storing an
 * empty text.
 */
#include "model/rung.h"

namespace rungwerk::model {

Rung Rung::withField(std::string name, Value value) const {
  return Rung(fields().withField(std::move(name), std::move(value)));
}

Rung Rung::withoutField(std::string_view name) const { return Rung(fields().withoutField(name)); }

std::optional<Series> Rung::series() const {
  const Value* held = field("series");
  return held ? Series::fromValue(*held) : std::nullopt;
}

Rung Rung::withComment(std::string_view comment) const {
  if (comment.empty()) return withoutField("comment");
  return withField("comment", Value(std::string(comment)));
}

}  // namespace rungwerk::model
