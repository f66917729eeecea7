/*
 * Holds the out-of-line parts of `LadderElement`. These are the kind lookup through a fixed name
 * table, copy-on-write edits that wrap the edited fields in a new element, and typed readers for
 * the composite fields `condition`, `value`, `inputs` and `paths`. Each reader fetches the raw
 * field and gives nothing when it is absent or shaped wrong, so a malformed record reads as
 * missing instead of failing.
 */
#include "model/ladder_element.h"

#include <array>
#include <utility>

namespace rungwerk::model {

namespace {

// A linear search suffices for twelve entries; order does not matter because the names are
// distinct.
constexpr std::array<std::pair<std::string_view, ElementKind>, 12> kKindByType{{
    {"contact", ElementKind::Contact},
    {"coil", ElementKind::Coil},
    {"timer", ElementKind::Timer},
    {"counter", ElementKind::Counter},
    {"gate", ElementKind::Gate},
    {"branch", ElementKind::Branch},
    {"math", ElementKind::Math},
    {"oneshot", ElementKind::OneShot},
    {"move", ElementKind::Move},
    {"scale", ElementKind::Scale},
    {"compare", ElementKind::Compare},
    {"noop", ElementKind::NoOp},
}};

}  // namespace

// Comparison is exact, so "Contact" and any unlisted name fall through to Unknown.
ElementKind elementKindOf(std::string_view type) {
  for (const auto& [name, kind] : kKindByType) {
    if (name == type) return kind;
  }
  return ElementKind::Unknown;
}

LadderElement LadderElement::withField(std::string name, Value value) const {
  return LadderElement(fields().withField(std::move(name), std::move(value)));
}

LadderElement LadderElement::withoutField(std::string_view name) const {
  return LadderElement(fields().withoutField(name));
}

// Converts each series with `toValue` into one array and stores it under "paths", keeping the
// field's place if it already exists.
LadderElement LadderElement::withPaths(const std::vector<Series>& paths) const {
  Array values;
  values.reserve(paths.size());
  for (const Series& path : paths) values.push_back(path.toValue());
  return withField("paths", Value(std::move(values)));
}

ElementKind LadderElement::kind() const {
  const auto name = type();
  // A missing or non-string `type` gives Unknown.
  return name ? elementKindOf(*name) : ElementKind::Unknown;
}

// Only an absent or non-object `condition` gives nothing; inside it, a missing or wrongly typed
// `op` or `value` just leaves that part empty.
std::optional<ContactCondition> LadderElement::condition() const {
  const Value* held = field("condition");
  const Object* fields = held ? held->asObject() : nullptr;
  if (!fields) return std::nullopt;
  const Value* op = fields->find("op");
  const Value* value = fields->find("value");
  return ContactCondition{op ? op->asString() : std::nullopt,
                          value ? value->asNumber() : std::nullopt};
}

std::optional<DataValue> LadderElement::value() const {
  const Value* held = field("value");
  return held ? dataValueOf(*held) : std::nullopt;
}

std::optional<std::vector<std::string_view>> LadderElement::inputs() const {
  const Value* held = field("inputs");
  const Array* items = held ? held->asArray() : nullptr;
  if (!items) return std::nullopt;
  std::vector<std::string_view> addresses;
  addresses.reserve(items->size());
  for (const Value& item : *items) {
    const auto address = item.asString();
    // One non-string item rejects the whole list rather than being skipped: ["I:0/0", false] gives
    // nothing.
    if (!address) return std::nullopt;
    addresses.push_back(*address);
  }
  return addresses;
}

std::optional<std::vector<Series>> LadderElement::paths() const {
  const Value* held = field("paths");
  const Array* items = held ? held->asArray() : nullptr;
  if (!items) return std::nullopt;
  std::vector<Series> paths;
  paths.reserve(items->size());
  for (const Value& item : *items) {
    auto path = Series::fromValue(item);
    // Any path that `Series::fromValue` refuses rejects all paths.
    if (!path) return std::nullopt;
    paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace rungwerk::model
