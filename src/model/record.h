#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "model/value.h"

namespace rungwerk::model {

// What every ladder record (program, rung, element) has in common: an immutable object of
// fields in the order in which they were first set, shared by pointer. Records are cheap to copy
// (one shared pointer); two records are the same record when they share their fields (`sameAs`),
// which is how sharing between an old and a new program is observed.
//
// The typed accessors of the derived records return nothing both when the field is absent and
// when it holds a value of another type; `field` tells the two apart when that matters.
class Record {
 public:
  const Object& fields() const { return *fields_; }
  const std::shared_ptr<const Object>& sharedFields() const { return fields_; }
  bool sameAs(const Record& other) const { return fields_ == other.fields_; }
  // The record as a value, sharing its fields (to nest it in another record or write it).
  Value toValue() const { return Value(fields_); }

  // The field's value, or a null pointer when the field is absent.
  const Value* field(std::string_view name) const { return fields_->find(name); }
  bool has(std::string_view name) const { return field(name) != nullptr; }
  std::optional<std::string_view> stringField(std::string_view name) const;
  std::optional<double> numberField(std::string_view name) const;
  std::optional<bool> booleanField(std::string_view name) const;

  // Deep equality of the fields, order included.
  friend bool operator==(const Record& left, const Record& right) {
    return left.sameAs(right) || *left.fields_ == *right.fields_;
  }

 protected:
  // A null pointer gives a record without fields, so a record always has an object.
  explicit Record(std::shared_ptr<const Object> fields);
  explicit Record(Object fields) : fields_(std::make_shared<const Object>(std::move(fields))) {}

 private:
  std::shared_ptr<const Object> fields_;
};

}  // namespace rungwerk::model
