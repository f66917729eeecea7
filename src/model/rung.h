#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/ladder_element.h"
#include "model/record.h"

namespace rungwerk::model {

// One rung: `id`, `enabled`, its top-level `series` and the optional `comment`, plus any fields it
// was stored with.
class Rung : public Record {
 public:
  explicit Rung(Object fields) : Record(std::move(fields)) {}
  explicit Rung(std::shared_ptr<const Object> fields) : Record(std::move(fields)) {}

  Rung withField(std::string name, Value value) const;
  Rung withoutField(std::string_view name) const;
  Rung withSeries(const Series& series) const { return withField("series", series.toValue()); }

  std::optional<std::string_view> id() const { return stringField("id"); }
  std::optional<bool> enabled() const { return booleanField("enabled"); }
  // Nothing when absent or not a list of objects.
  std::optional<Series> series() const;

  // The rung's comment: free text of any length and lines, under `comment` after the rung's other
  // keys. Absent when there is none: `withComment("")` removes the key.
  std::optional<std::string_view> comment() const { return stringField("comment"); }
  Rung withComment(std::string_view comment) const;
};

using RungList = RecordList<Rung>;

}  // namespace rungwerk::model
