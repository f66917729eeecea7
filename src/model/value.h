#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rungwerk::model {

class Value;
class Object;

// A list of values. Shared between values by `std::shared_ptr<const Array>`, never changed
// once a value holds it.
using Array = std::vector<Value>;

// One JSON-like value: null, a boolean, a number (double), a string (UTF-8), an array or an
// object. Immutable: arrays and objects are held by shared pointers to const data, so copying a
// value is cheap and two values built from the same parts share them (compare `sharedArray()` /
// `sharedObject()` pointers to observe it).
//
// There is no "absent" value: a field that is absent is simply not a member of its object, and
// lookups say so with a null pointer or an empty optional. Absent is therefore distinct from
// null, from "" and from every other value by construction.
class Value {
 public:
  enum class Kind { NullValue, BooleanValue, NumberValue, StringValue, ArrayValue, ObjectValue };

  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(bool boolean) : data_(boolean) {}
  Value(double number) : data_(number) {}
  // Whole numbers (milliseconds, counts, indices) are stored as doubles, like every number.
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) Value(Integer number)
      : data_(static_cast<double>(number)) {}
  Value(const char* text) : data_(std::string(text)) {}
  // Any other pointer would silently become a boolean.
  template <class Pointee>
  Value(const Pointee*) = delete;
  Value(std::string text) : data_(std::move(text)) {}
  Value(std::string_view text) : data_(std::string(text)) {}
  Value(Array items);
  Value(Object fields);
  // Wraps an existing shared array or object without copying it (null pointers give null).
  Value(std::shared_ptr<const Array> items);
  Value(std::shared_ptr<const Object> fields);

  Kind kind() const;
  bool isNull() const { return kind() == Kind::NullValue; }

  // Each returns the value when it has that kind, and nothing (or a null pointer) otherwise.
  std::optional<bool> asBoolean() const;
  std::optional<double> asNumber() const;
  // The view lives as long as this value or any value sharing its string.
  std::optional<std::string_view> asString() const;
  const Array* asArray() const;
  const Object* asObject() const;
  const std::shared_ptr<const Array>& sharedArray() const;    // null when not an array
  const std::shared_ptr<const Object>& sharedObject() const;  // null when not an object

  // Deep equality. Object members compare in order, since the order is part of the record and
  // of its document; numbers compare as doubles (so 0 equals -0).
  friend bool operator==(const Value& left, const Value& right);

 private:
  using Data = std::variant<std::monostate, bool, double, std::string, std::shared_ptr<const Array>,
                            std::shared_ptr<const Object>>;
  Data data_;
};

// One field of an object: its name and its value.
struct Member {
  std::string name;
  Value value;
  friend bool operator==(const Member&, const Member&) = default;
};

// The fields of a record, in the order in which each was first set. Names are unique: building
// an object from members that repeat a name keeps the first place and the last value, and
// `withField` on an existing name replaces the value in its place, so a changed field never moves.
// An object is a value type; records share one by `std::shared_ptr<const Object>`.
class Object {
 public:
  Object() = default;
  Object(std::vector<Member> members);
  Object(std::initializer_list<Member> members) : Object(std::vector<Member>(members)) {}

  const std::vector<Member>& members() const { return members_; }
  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }

  // The field's value, or a null pointer when the field is absent.
  const Value* find(std::string_view name) const;

  // A copy with the field set: replaced in its place when present, appended when not.
  Object withField(std::string name, Value value) const;
  // A copy without the field; the same fields when it was absent.
  Object withoutField(std::string_view name) const;

  friend bool operator==(const Object&, const Object&) = default;

 private:
  std::vector<Member> members_;
};

}  // namespace rungwerk::model
