/*
 * Gives each record of a ladder program (the program, its rungs, the elements of every series and
 * branch path) and each program's symbols list a number, and writes a program as compact JSON in
 * which records the registry already holds shrink to their number. `publish` builds a fresh set of
 * maps through `write`, which reuses known numbers and draws new ones from `nextNumber_`, then
 * swaps them in, so afterwards the registry holds only that program's records. `adopt` numbers a
 * whole program through `numberAll` in the same pre-order that `write` uses, without writing
 * anything. `placementOf` is the one rule both walks share for which members hold records and in
 * what shape.
 */
#include "bindings/record_registry.h"

#include <string_view>
#include <utility>

#include "model/json_writer.h"

namespace rungwerk::bindings {

namespace {

using model::Value;

// The record list held by a field, when it is one: an array of objects only.
const model::Array* recordList(const Value& value) {
  // An empty array passes, so `[]` is a record list that holds no records.
  const model::Array* items = value.asArray();
  if (!items) return nullptr;
  for (const Value& item : *items) {
    if (!item.asObject()) return nullptr;
  }
  return items;
}

// A branch's paths, when they are a list of record lists.
const model::Array* pathLists(const Value& value) {
  // Each path must itself pass `recordList`; one path holding a plain value makes the whole field
  // a plain value, written as ordinary JSON.
  const model::Array* paths = value.asArray();
  if (!paths) return nullptr;
  for (const Value& path : *paths) {
    if (!recordList(path)) return nullptr;
  }
  return paths;
}

// Only a `type` member whose string is exactly "branch" marks a branch; an element with no `type`
// is not one.
bool isBranch(const model::Object& fields) {
  const Value* type = fields.find("type");
  return type && type->asString() == std::string_view("branch");
}

// How a placed field holds its records: as a list of records, as a list of record lists (a
// branch's paths), or as a list held whole, a record itself whose items are plain values (a
// program's symbols).
enum class Holding { List, Lists, Whole };

// Where records sit in a record: the field that holds them, their kind (not used for a list held
// whole) and how it holds them.
template <class Kind>
struct Placement {
  std::string_view field;
  Kind kind;
  Holding holding;
};

// The placement of the records in `member` of a record of `kind`, when it holds any.
template <class Kind>
std::optional<Placement<Kind>> placementOf(const model::Object& fields, Kind kind,
                                           const model::Member& member) {
  // The switch picks the one field that may hold records for this kind, and the name check after
  // it drops every other member; for a rung, only `series` qualifies even though the placement is
  // set for any member.
  std::optional<Placement<Kind>> placement;
  switch (kind) {
    case Kind::Program:
      if (member.name == "rungs") placement = Placement<Kind>{"rungs", Kind::Rung, Holding::List};
      if (member.name == "symbols")
        placement = Placement<Kind>{"symbols", Kind::Program, Holding::Whole};
      break;
    case Kind::Rung:
      placement = Placement<Kind>{"series", Kind::Element, Holding::List};
      break;
    case Kind::Element:
      if (isBranch(fields)) placement = Placement<Kind>{"paths", Kind::Element, Holding::Lists};
      break;
  }
  if (!placement || member.name != placement->field) return std::nullopt;
  // The field must also have the expected shape, or it is numbered and written as a plain value;
  // for example, a rung whose `series` is a string, or a `paths` with a number among its paths.
  bool holds = false;
  switch (placement->holding) {
    case Holding::List:
      holds = recordList(member.value) != nullptr;
      break;
    case Holding::Lists:
      holds = pathLists(member.value) != nullptr;
      break;
    case Holding::Whole:
      holds = member.value.asArray() != nullptr;
      break;
  }
  return holds ? placement : std::nullopt;
}

}  // namespace

std::string RecordRegistry::publish(const model::LadderProgram& program) {
  // Numbers gather in `next` and replace the registry's maps only once the whole program is
  // written, so `write` can still look up what the page held before this publish while it builds
  // the new set.
  Numbers next;
  std::string text;
  write(text, program.sharedFields(), RecordKind::Program, next);
  // Records of the previous program that this one no longer reaches drop out here; `nextNumber_`
  // is not reset, so numbers keep rising across publishes instead of being reused.
  byRecord_ = std::move(next.byRecord);
  records_ = std::move(next.records);
  byList_ = std::move(next.byList);
  lists_ = std::move(next.lists);
  return text;
}

std::optional<std::uint32_t> RecordRegistry::adopt(const model::LadderProgram& program,
                                                   std::size_t expected) {
  Numbers next;
  // The program is numbered from `nextNumber_` into a scratch `number` that is committed only if
  // every check passes, so a failed adopt leaves the maps and the counter as they were.
  const std::uint32_t first = nextNumber_;
  std::uint32_t number = first;
  if (!numberAll(program.sharedFields(), RecordKind::Program, next, number)) return std::nullopt;
  // Example: with `nextNumber_` at 1 and a program whose `rungs` hold one rung of two elements,
  // followed by a `symbols` list, the program gets 1, the rung 2, its elements 3 and 4, and the
  // list 5; `number` ends at 6, so `expected` must be 5.
  if (number - first != expected) return std::nullopt;
  nextNumber_ = number;
  byRecord_ = std::move(next.byRecord);
  records_ = std::move(next.records);
  byList_ = std::move(next.byList);
  lists_ = std::move(next.lists);
  return first;
}

bool RecordRegistry::numberAll(const std::shared_ptr<const model::Object>& record, RecordKind kind,
                               Numbers& next, std::uint32_t& number) {
  // A record standing twice is one object on the page, which its parse cannot give.
  if (!next.byRecord.emplace(record.get(), number).second) return false;
  // The record is numbered before its members are walked, so a parent's number is lower than all
  // of its children's, the same pre-order in which `write` draws numbers.
  next.records.emplace(number++, record);
  for (const model::Member& member : record->members()) {
    const auto placement = placementOf(*record, kind, member);
    if (!placement) continue;
    switch (placement->holding) {
      case Holding::Whole: {
        const std::shared_ptr<const model::Array>& list = member.value.sharedArray();
        // A symbols list met twice fails the adopt, just as a repeated record does.
        if (!next.byList.emplace(list.get(), number).second) return false;
        next.lists.emplace(number++, list);
        break;
      }
      case Holding::List:
        // `placementOf` has already checked the shape, so these loops see only arrays of objects.
        for (const Value& item : *member.value.asArray()) {
          if (!numberAll(item.sharedObject(), placement->kind, next, number)) return false;
        }
        break;
      case Holding::Lists:
        for (const Value& path : *member.value.asArray()) {
          for (const Value& item : *path.asArray()) {
            if (!numberAll(item.sharedObject(), placement->kind, next, number)) return false;
          }
        }
        break;
    }
  }
  return true;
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

// Carries a record the page already holds into the new maps under its old number, together with
// every record and symbols list below it that the old maps also number, so a subtree sent as a
// single number stays numbered after `publish` swaps the maps.
void RecordRegistry::keep(const std::shared_ptr<const model::Object>& record, RecordKind kind,
                          std::uint32_t number, Numbers& next) const {
  next.byRecord.emplace(record.get(), number);
  next.records.emplace(number, record);
  // Below a record the page holds, every record and record list is one it holds too.
  const auto keepChild = [&](const Value& item, RecordKind childKind) {
    const std::shared_ptr<const model::Object>& child = item.sharedObject();
    const auto known = byRecord_.find(child.get());
    // A child the old maps do not know is skipped, along with everything under it.
    if (known != byRecord_.end()) keep(child, childKind, known->second, next);
  };
  for (const model::Member& member : record->members()) {
    const auto placement = placementOf(*record, kind, member);
    if (!placement) continue;
    switch (placement->holding) {
      case Holding::Whole: {
        const std::shared_ptr<const model::Array>& list = member.value.sharedArray();
        const auto known = byList_.find(list.get());
        if (known != byList_.end()) keepList(list, known->second, next);
        break;
      }
      case Holding::List:
        for (const Value& item : *member.value.asArray()) keepChild(item, placement->kind);
        break;
      case Holding::Lists:
        for (const Value& path : *member.value.asArray()) {
          for (const Value& item : *path.asArray()) keepChild(item, placement->kind);
        }
        break;
    }
  }
}

void RecordRegistry::keepList(const std::shared_ptr<const model::Array>& list, std::uint32_t number,
                              Numbers& next) {
  next.byList.emplace(list.get(), number);
  next.lists.emplace(number, list);
}

void RecordRegistry::write(std::string& text, const std::shared_ptr<const model::Object>& record,
                           RecordKind kind, Numbers& next) {
  // A record the page already holds crosses as its bare number, and `keep` copies it and its known
  // subtree into `next`; without that copy they would be lost when `publish` swaps the maps.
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

  // Example: a new program with `nextNumber_` at 12, whose members are `name` "Test" and `rungs`
  // holding one rung the page has as 7, is written as `[12,{"name":"Test","rungs":[7]}]`.
  text += '[';
  text += std::to_string(number);
  text += ",{";
  bool first = true;
  for (const model::Member& member : record->members()) {
    if (!first) text += ',';
    first = false;
    model::appendJsonString(text, member.name);
    text += ':';
    const auto placement = placementOf(*record, kind, member);
    if (!placement) {
      // Members that hold no records go out as ordinary compact JSON, including a field with the
      // right name but the wrong shape.
      model::appendJson(text, member.value, model::JsonLayout::Compact);
      continue;
    }
    // Writes one record list as a JSON array, in list order; each item is either a bare number or
    // a new `[number, {fields}]`.
    const auto writeRecords = [&](const Value& list) {
      text += '[';
      bool firstItem = true;
      for (const Value& item : *list.asArray()) {
        if (!firstItem) text += ',';
        firstItem = false;
        write(text, item.sharedObject(), placement->kind, next);
      }
      text += ']';
    };
    switch (placement->holding) {
      case Holding::Whole:
        // The symbols list crosses whole through `writeList`, never item by item.
        writeList(text, member.value, next);
        break;
      case Holding::List:
        writeRecords(member.value);
        break;
      // A branch's `paths` become an array of such record lists, one for each path.
      case Holding::Lists: {
        text += '[';
        bool firstPath = true;
        for (const Value& path : *member.value.asArray()) {
          if (!firstPath) text += ',';
          firstPath = false;
          writeRecords(path);
        }
        text += ']';
        break;
      }
    }
  }
  text += "}]";
}

void RecordRegistry::writeList(std::string& text, const Value& value, Numbers& next) {
  const std::shared_ptr<const model::Array>& list = value.sharedArray();
  // A list the page already has crosses as its number and is carried into `next`, and one seen
  // earlier in this publish is also just its number; only a new list is written in full, as
  // `[number, [items]]`.
  if (const auto known = byList_.find(list.get()); known != byList_.end()) {
    text += std::to_string(known->second);
    keepList(list, known->second, next);
    return;
  }
  if (const auto again = next.byList.find(list.get()); again != next.byList.end()) {
    text += std::to_string(again->second);
    return;
  }
  const std::uint32_t number = nextNumber_++;
  keepList(list, number, next);
  text += '[';
  text += std::to_string(number);
  text += ',';
  model::appendJson(text, value, model::JsonLayout::Compact);
  text += ']';
}

}  // namespace rungwerk::bindings
