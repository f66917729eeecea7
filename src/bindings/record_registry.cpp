#include "bindings/record_registry.h"

#include <string_view>
#include <utility>

#include "model/json_writer.h"
#include "model/number_text.h"

namespace rungwerk::bindings {

namespace {

using model::Value;

// The JSON of a value that holds no records, without the layout's white space.
void appendPlain(std::string& text, const Value& value) {
  switch (value.kind()) {
    case Value::Kind::NullValue:
      text += "null";
      return;
    case Value::Kind::BooleanValue:
      text += *value.asBoolean() ? "true" : "false";
      return;
    case Value::Kind::NumberValue:
      text += model::formatNumber(*value.asNumber());
      return;
    case Value::Kind::StringValue:
      model::appendJsonString(text, *value.asString());
      return;
    case Value::Kind::ArrayValue:
    case Value::Kind::ObjectValue:
      text += model::writeJson(value);
      return;
  }
}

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

// Calls `visit(child, kind)` for every record directly below `fields`, in document order.
template <class Kind, class Visit>
void forEachChild(const model::Object& fields, Kind kind, Visit&& visit) {
  for (const model::Member& member : fields.members()) {
    if (kind == Kind::Program && member.name == "rungs") {
      if (const model::Array* rungs = recordList(member.value)) {
        for (const Value& rung : *rungs) visit(rung.sharedObject(), Kind::Rung);
      }
    } else if (kind == Kind::Rung && member.name == "series") {
      if (const model::Array* series = recordList(member.value)) {
        for (const Value& element : *series) visit(element.sharedObject(), Kind::Element);
      }
    } else if (kind == Kind::Element && member.name == "paths" && isBranch(fields)) {
      if (const model::Array* paths = pathLists(member.value)) {
        for (const Value& path : *paths) {
          for (const Value& element : *path.asArray()) {
            visit(element.sharedObject(), Kind::Element);
          }
        }
      }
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
  bool first = true;
  for (const model::Member& member : record->members()) {
    if (!first) text += ',';
    first = false;
    model::appendJsonString(text, member.name);
    text += ':';
    const bool holdsRecords =
        (kind == RecordKind::Program && member.name == "rungs" && recordList(member.value)) ||
        (kind == RecordKind::Rung && member.name == "series" && recordList(member.value));
    const bool holdsPaths = kind == RecordKind::Element && member.name == "paths" &&
                            isBranch(*record) && pathLists(member.value);
    if (holdsRecords) {
      const RecordKind childKind =
          kind == RecordKind::Program ? RecordKind::Rung : RecordKind::Element;
      text += '[';
      bool firstItem = true;
      for (const Value& item : *member.value.asArray()) {
        if (!firstItem) text += ',';
        firstItem = false;
        write(text, item.sharedObject(), childKind, next);
      }
      text += ']';
    } else if (holdsPaths) {
      text += '[';
      bool firstPath = true;
      for (const Value& path : *member.value.asArray()) {
        if (!firstPath) text += ',';
        firstPath = false;
        text += '[';
        bool firstItem = true;
        for (const Value& item : *path.asArray()) {
          if (!firstItem) text += ',';
          firstItem = false;
          write(text, item.sharedObject(), RecordKind::Element, next);
        }
        text += ']';
      }
      text += ']';
    } else {
      appendPlain(text, member.value);
    }
  }
  text += "}]";
}

}  // namespace rungwerk::bindings
