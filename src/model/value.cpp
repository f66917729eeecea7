/*
 * Holds a JSON-like value whose arrays and objects sit behind shared pointers to const data.
 * Copying a value therefore shares them, and equality can stop early when both sides hold the same
 * pointer. Objects remove repeated names as they are built, keeping each name's first place and
 * last value. `withField` and `withoutField` return changed copies and leave the original as it
 * was.
 */
#include "model/value.h"

#include <algorithm>
#include <unordered_map>

namespace rungwerk::model {

Value::Value(Array items) : data_(std::make_shared<const Array>(std::move(items))) {}
Value::Value(Object fields) : data_(std::make_shared<const Object>(std::move(fields))) {}
// A null pointer leaves the variant at its default, so the value is null. An array or object held
// here is therefore never null.
Value::Value(std::shared_ptr<const Array> items) {
  if (items) data_ = std::move(items);
}
Value::Value(std::shared_ptr<const Object> fields) {
  if (fields) data_ = std::move(fields);
}

Value::Kind Value::kind() const {
  // The case numbers follow the order of the `Data` alternatives, so reordering that variant
  // changes every kind reported.
  switch (data_.index()) {
    case 1:
      return Kind::BooleanValue;
    case 2:
      return Kind::NumberValue;
    case 3:
      return Kind::StringValue;
    case 4:
      return Kind::ArrayValue;
    case 5:
      return Kind::ObjectValue;
    default:
      return Kind::NullValue;
  }
}

std::optional<bool> Value::asBoolean() const {
  if (const bool* boolean = std::get_if<bool>(&data_)) return *boolean;
  return std::nullopt;
}

std::optional<double> Value::asNumber() const {
  if (const double* number = std::get_if<double>(&data_)) return *number;
  return std::nullopt;
}

std::optional<std::string_view> Value::asString() const {
  if (const std::string* text = std::get_if<std::string>(&data_)) return std::string_view(*text);
  return std::nullopt;
}

const Array* Value::asArray() const { return sharedArray().get(); }

const Object* Value::asObject() const { return sharedObject().get(); }

const std::shared_ptr<const Array>& Value::sharedArray() const {
  // Returned by reference, so a caller can hold the result beyond this call even when the value is
  // not an array.
  static const std::shared_ptr<const Array> none;  // constant: never assigned
  if (const auto* items = std::get_if<std::shared_ptr<const Array>>(&data_)) return *items;
  return none;
}

const std::shared_ptr<const Object>& Value::sharedObject() const {
  static const std::shared_ptr<const Object> none;  // constant: never assigned
  if (const auto* fields = std::get_if<std::shared_ptr<const Object>>(&data_)) return *fields;
  return none;
}

bool operator==(const Value& left, const Value& right) {
  // Different alternatives are never equal, so a number never equals a string that spells it.
  if (left.data_.index() != right.data_.index()) return false;
  if (const Array* items = left.asArray()) {
    // The same shared array is equal without visiting its items. Otherwise the items compare one
    // by one, recursing through this operator.
    return items == right.asArray() || *items == *right.asArray();
  }
  if (const Object* fields = left.asObject()) {
    return fields == right.asObject() || *fields == *right.asObject();
  }
  // The remaining kinds compare through the variant, with doubles compared by `==`.
  return left.data_ == right.data_;
}

namespace {

// Below this size a linear scan finds repeated names faster than a hash table.
constexpr std::size_t kLinearNameCheckLimit = 16;

std::vector<Member> withoutRepeatedNames(std::vector<Member> members) {
  std::vector<Member> unique;
  // Small objects check for repeats by comparing each name with all earlier ones, which needs no
  // allocation.
  if (members.size() <= kLinearNameCheckLimit) {
    const auto repeats = [&](std::size_t index) {
      return std::any_of(
          members.begin(), members.begin() + static_cast<std::ptrdiff_t>(index),
          [&](const Member& earlier) { return earlier.name == members[index].name; });
    };
    bool anyRepeat = false;
    for (std::size_t index = 1; index < members.size() && !anyRepeat; ++index) {
      anyRepeat = repeats(index);
    }
    // When no name repeats, the vector is returned as it came.
    if (!anyRepeat) return members;  // the usual case: keep the vector as it is
    unique.reserve(members.size());
    // For example, a=1, b=2, a=3 becomes a=3, b=2.
    for (Member& member : members) {
      auto same = std::find_if(unique.begin(), unique.end(),
                               [&](const Member& kept) { return kept.name == member.name; });
      if (same == unique.end()) {
        unique.push_back(std::move(member));
      } else {
        same->value = std::move(member.value);
      }
    }
    return unique;
  }
  unique.reserve(members.size());
  // First pass: where each name first appears and which member holds its last value. The views
  // point into `members`, whose names this pass does not touch.
  std::unordered_map<std::string_view, std::size_t> lastOf;
  lastOf.reserve(members.size());
  std::vector<bool> firstAppearance(members.size(), false);
  for (std::size_t index = 0; index < members.size(); ++index) {
    // `try_emplace` inserts only on a name's first appearance, and the assignment below then moves
    // the index on to each later one, so it ends at the last.
    const auto [entry, added] = lastOf.try_emplace(members[index].name, index);
    firstAppearance[index] = added;
    entry->second = index;
  }
  // Second pass: each name in its first place with its last value.
  std::vector<std::size_t> lastIndexAt;
  lastIndexAt.reserve(lastOf.size());
  for (std::size_t index = 0; index < members.size(); ++index) {
    // For names a, b, a this gives lastOf a→2 and b→1 and first appearances at 0 and 1, so
    // lastIndexAt is [2, 1].
    if (firstAppearance[index]) lastIndexAt.push_back(lastOf.at(members[index].name));
  }
  std::size_t place = 0;
  for (std::size_t index = 0; index < members.size(); ++index) {
    if (!firstAppearance[index]) continue;
    // `place` advances in step with the first appearances, so each kept name takes the value from
    // its last occurrence.
    unique.push_back(Member{members[index].name, members[lastIndexAt[place++]].value});
  }
  return unique;
}

}  // namespace

Object::Object(std::vector<Member> members) : members_(withoutRepeatedNames(std::move(members))) {}

const Value* Object::find(std::string_view name) const {
  // A linear scan, since names are unique and the first match is the only one.
  for (const Member& member : members_) {
    if (member.name == name) return &member.value;
  }
  return nullptr;
}

Object Object::withField(std::string name, Value value) const {
  Object changed = *this;
  for (Member& member : changed.members_) {
    // An existing name has its value replaced in place, so the field order does not change.
    if (member.name == name) {
      member.value = std::move(value);
      return changed;
    }
  }
  changed.members_.push_back(Member{std::move(name), std::move(value)});
  return changed;
}

Object Object::withoutField(std::string_view name) const {
  // Built directly from members that are already unique, so the constructor's repeat check is not
  // run again.
  Object changed;
  changed.members_.reserve(members_.size());
  for (const Member& member : members_) {
    if (member.name != name) changed.members_.push_back(member);
  }
  return changed;
}

}  // namespace rungwerk::model
