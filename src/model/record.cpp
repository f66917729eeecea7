/*
 * Builds a record around a fields object, putting an empty object in place of a null pointer so
 * that lookups always have one, and reads typed fields that return nothing for an absent field or
 * one of another type.
 */
#include "model/record.h"

namespace rungwerk::model {

Record::Record(std::shared_ptr<const Object> fields)
    : fields_(fields ? std::move(fields) : std::make_shared<const Object>()) {}

std::optional<std::string_view> Record::stringField(std::string_view name) const {
  const Value* value = field(name);
  return value ? value->asString() : std::nullopt;
}

std::optional<double> Record::numberField(std::string_view name) const {
  const Value* value = field(name);
  return value ? value->asNumber() : std::nullopt;
}

std::optional<bool> Record::booleanField(std::string_view name) const {
  const Value* value = field(name);
  return value ? value->asBoolean() : std::nullopt;
}

}  // namespace rungwerk::model
