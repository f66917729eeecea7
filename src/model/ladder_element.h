#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/data_value.h"
#include "model/record.h"
#include "model/record_list.h"
#include "model/value.h"

namespace rungwerk::model {

class LadderElement;

// An ordered list of elements: a rung's top-level elements or one path of a branch.
using Series = RecordList<LadderElement>;

// The twelve kinds of element, told apart by the `type` field, and everything else.
enum class ElementKind {
  Contact,
  Coil,
  Timer,
  Counter,
  Gate,
  Branch,
  Math,
  OneShot,
  Move,
  Scale,
  Compare,
  NoOp,
  Unknown,  // a `type` that is none of the twelve, or no string `type` at all
};

// The kind that a `type` string names ("contact", "coil", ... "noop"); exact and case-sensitive.
ElementKind elementKindOf(std::string_view type);

// A contact's comparison with a constant. Either part may be missing or of another type in a
// record that was built or edited by hand; the reader refuses such documents.
struct ContactCondition {
  std::optional<std::string_view> op;
  std::optional<double> value;
};

// One instruction on a rung. A number field may hold null in a program read from a document
// (how a number that was not finite is written); its accessor then returns nothing. A tagged
// record: `type` selects the kind and each kind reads its own fields; fields of other kinds, fields
// no kind defines and elements of unknown type are kept as they are and written back unchanged.
class LadderElement : public Record {
 public:
  explicit LadderElement(Object fields) : Record(std::move(fields)) {}
  explicit LadderElement(std::shared_ptr<const Object> fields) : Record(std::move(fields)) {}

  // New records sharing every untouched field value with this one (see Object::withField).
  LadderElement withField(std::string name, Value value) const;
  LadderElement withoutField(std::string_view name) const;
  LadderElement withPaths(const std::vector<Series>& paths) const;

  ElementKind kind() const;

  // Fields every kind may carry.
  std::optional<std::string_view> type() const { return stringField("type"); }
  std::optional<std::string_view> id() const { return stringField("id"); }
  std::optional<double> position() const { return numberField("position"); }

  // Contact (`address` also for coil and one-shot, `edgeType` also for one-shot).
  std::optional<std::string_view> contactType() const { return stringField("contactType"); }
  std::optional<std::string_view> address() const { return stringField("address"); }
  std::optional<std::string_view> edgeType() const { return stringField("edgeType"); }
  // Nothing when absent or not an object.
  std::optional<ContactCondition> condition() const;

  // Coil.
  std::optional<std::string_view> coilType() const { return stringField("coilType"); }
  std::optional<DataValue> value() const;

  // Timer and counter (`resetAddress`, `instanceId` and `preset` are shared by both).
  std::optional<std::string_view> timerType() const { return stringField("timerType"); }
  std::optional<std::string_view> counterType() const { return stringField("counterType"); }
  std::optional<std::string_view> instanceId() const { return stringField("instanceId"); }
  std::optional<double> preset() const { return numberField("preset"); }
  std::optional<double> accumulated() const { return numberField("accumulated"); }
  std::optional<double> current() const { return numberField("current"); }
  std::optional<std::string_view> resetAddress() const { return stringField("resetAddress"); }

  // Gate. `inputs` is nothing unless the field is a list of strings only.
  std::optional<std::string_view> gateType() const { return stringField("gateType"); }
  std::optional<std::vector<std::string_view>> inputs() const;
  std::optional<std::string_view> outputAddress() const { return stringField("outputAddress"); }

  // Branch. `paths` is nothing unless the field is a list of lists of objects.
  std::optional<std::string_view> logic() const { return stringField("logic"); }
  std::optional<std::vector<Series>> paths() const;

  // Math (the field is named `operator`), compare (`op`), move and scale.
  std::optional<std::string_view> mathOperator() const { return stringField("operator"); }
  std::optional<std::string_view> op() const { return stringField("op"); }
  std::optional<std::string_view> inputA() const { return stringField("inputA"); }
  std::optional<std::string_view> inputB() const { return stringField("inputB"); }
  std::optional<std::string_view> source() const { return stringField("source"); }
  std::optional<std::string_view> destination() const { return stringField("destination"); }
  std::optional<std::string_view> inputAddress() const { return stringField("inputAddress"); }
  std::optional<double> inMin() const { return numberField("inMin"); }
  std::optional<double> inMax() const { return numberField("inMax"); }
  std::optional<double> outMin() const { return numberField("outMin"); }
  std::optional<double> outMax() const { return numberField("outMax"); }

  // No-op.
  std::optional<std::string_view> comment() const { return stringField("comment"); }
};

}  // namespace rungwerk::model
