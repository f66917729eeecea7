#include "bindings/record_registry.h"

#include <string_view>
#include <utility>

#include "model/json_writer.h"

namespace rungwerk::bindings {

namespace {

using model::Value;

// The record list held by a field, when it is one: an array of objects only.
const model::Array* recordList(const Value& value) {
  const model::Array* items = value.asArray();
  if (!items) return nullptr;
  for (const Value& item : *items) {
    if (!item.asObject()) return nullptr;
  }
  return items;
}

// A branch's paths, when they are a list of record lists.
const model::Array* pathLists(const Value& value) {
  const model::Array* paths = value.asArray();
  if (!paths) return nullptr;
  for (const Value& path : *paths) {
    if (!recordList(path)) return nullptr;
  }
  return paths;
}

bool isBranch(const model::Object& fields) {
  const Value* type = fields.find("type");
  return type && type->asString() == std::string_view("branch");
}

// Where records sit below a record: the one field that holds them, their kind, and whether the
// field is a list of record lists (a branch's paths) rather than a record list.
template <class Kind>
struct Placement {
  std::string_view field;
  Kind kind;
  bool nested;

  // Whether a member is the placed field with records in it.
  bool holds(const model::Member& member) const {
    return member.name == field && (nested ? pathLists(member.value) : recordList(member.value));
  }
};

template <class Kind>
std::optional<Placement<Kind>> placementBelow(const model::Object& fields, Kind kind) {
  switch (kind) {
    case Kind::Program:
      return Placement<Kind>{"rungs", Kind::Rung, false};
    case Kind::Rung:
      return Placement<Kind>{"series", Kind::Element, false};
    case Kind::Element:
      if (isBranch(fields)) return Placement<Kind>{"paths", Kind::Element, true};
      break;
  }
  return std::nullopt;
}

// Calls `visit(child, kind)` for every record directly below `fields`, in document order.
template <class Kind, class Visit>
void forEachChild(const model::Object& fields, Kind kind, Visit&& visit) {
  const auto placement = placementBelow(fields, kind);
  if (!placement) return;
  for (const model::Member& member : fields.members()) {
    if (!placement->holds(member)) continue;
    for (const Value& item : *member.value.asArray()) {
      if (!placement->nested) {
        visit(item.sharedObject(), placement->kind);
        continue;
      }
      for (const Value& element : *item.asArray()) visit(element.sharedObject(), placement->kind);
    }
  }
}

}  // namespace

std::string RecordRegistry::publish(const model::LadderProgram& program) {
  Numbers next;
  std::string text;
  write(text, program.sharedFields(), RecordKind::Program, next);
  byRecord_ = std::move(next.byRecord);
  records_ = std::move(next.records);
  return text;
}

std::optional<std::shared_ptr<const model::Object>> RecordRegistry::find(
    std::uint32_t number) const {
  const auto found = records_.find(number);
  if (found == records_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::uint32_t> RecordRegistry::numberOf(const model::Object* record) const {
  const auto found = byRecord_.find(record);
  if (found == byRecord_.end()) return std::nullopt;
  return found->second;
}

void RecordRegistry::keep(const std::shared_ptr<const model::Object>& record, RecordKind kind,
                          std::uint32_t number, Numbers& next) const {
  next.byRecord.emplace(record.get(), number);
  next.records.emplace(number, record);
  forEachChild(*record, kind,
               [&](const std::shared_ptr<const model::Object>& child, RecordKind childKind) {
                 const auto known = byRecord_.find(child.get());
                 // Below a record the page holds, every record is one it holds too.
                 if (known != byRecord_.end()) keep(child, childKind, known->second, next);
               });
}

void RecordRegistry::write(std::string& text, const std::shared_ptr<const model::Object>& record,
                           RecordKind kind, Numbers& next) {
  if (const auto known = byRecord_.find(record.get()); known != byRecord_.end()) {
    text += std::to_string(known->second);
    keep(record, kind, known->second, next);
    return;
  }
  // A record may stand twice in one program; the page then holds one object for both places.
  if (const auto again = next.byRecord.find(record.get()); again != next.byRecord.end()) {
    text += std::to_string(again->second);
    return;
  }
  const std::uint32_t number = nextNumber_++;
  next.byRecord.emplace(record.get(), number);
  next.records.emplace(number, record);

  text += '[';
  text += std::to_string(number);
  text += ",{";
  const auto placement = placementBelow(*record, kind);
  bool first = true;
  for (const model::Member& member : record->members()) {
    if (!first) text += ',';
    first = false;
    model::appendJsonString(text, member.name);
    text += ':';
    if (!placement || !placement->holds(member)) {
      model::appendJson(text, member.value, model::JsonLayout::Compact);
      continue;
    }
    const auto writeList = [&](const Value& list) {
      text += '[';
      bool firstItem = true;
      for (const Value& item : *list.asArray()) {
        if (!firstItem) text += ',';
        firstItem = false;
        write(text, item.sharedObject(), placement->kind, next);
      }
      text += ']';
    };
    if (!placement->nested) {
      writeList(member.value);
      continue;
    }
    text += '[';
    bool firstPath = true;
    for (const Value& path : *member.value.asArray()) {
      if (!firstPath) text += ',';
      firstPath = false;
      writeList(path);
    }
    text += ']';
  }
  text += "}]";
}

}  // namespace rungwerk::bindings
