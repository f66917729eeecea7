#include "exchange/plcopen_import.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "exchange/iec_names.h"
#include "exchange/ladder_network.h"
#include "exchange/plcopen_export.h"
#include "exchange/standard_form.h"
#include "model/json_reader.h"
#include "model/number_text.h"

namespace rungwerk::exchange {

namespace {

using model::Array;
using model::Object;
using model::Value;

std::string upperKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

std::string_view trimmedView(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string trimmed(std::string_view text) { return std::string(trimmedView(text)); }

// Whether `text` in upper case is `upper`, without making the upper-case copy.
bool equalsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char c = text[index];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[index]) return false;
  }
  return true;
}

// All text below an element (documentation and comments are XHTML).
void collectText(XmlNode element, std::string& out) {
  element.appendText(out);
  for (const XmlNode child : element.children()) {
    if (!out.empty() && !child.text().empty() && out.back() != '\n')
      out += child.name() == "p" ? "\n" : "";
    collectText(child, out);
  }
}

std::string textBelow(XmlNode element) {
  std::string out;
  if (element) collectText(element, out);
  return trimmed(out);
}

// Rungwerk's own data named `dataName` in an element's addData: the element that holds it.
XmlNode ownDataElement(XmlNode element, std::string_view dataName) {
  const XmlNode holder = element.child("addData");
  if (!holder) return {};
  for (const XmlNode data : holder.children("data")) {
    if (data.attribute("name") == dataName && data.firstChild()) return data.firstChild();
  }
  return {};
}

std::optional<std::string> ownData(XmlNode element, std::string_view dataName) {
  const XmlNode data = ownDataElement(element, dataName);
  if (!data) return std::nullopt;
  return data.text();
}

std::optional<std::uint64_t> parseId(std::optional<std::string_view> text) {
  if (!text || text->empty() || text->size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

double coordinate(XmlNode position, std::string_view axis) {
  const auto text = !position ? std::nullopt : position.attribute(axis);
  if (!text) return 0;
  return parseNumberLiteral(*text).value_or(0);
}

// Where an object of the body stands: x and y of its position, 0 where not given.
struct Place {
  double x = 0;
  double y = 0;
};

Place placeOf(XmlNode object) {
  const XmlNode position = object.child("position");
  return {coordinate(position, "x"), coordinate(position, "y")};
}

std::string bodyLanguage(XmlNode body) {
  for (const XmlNode child : body.children()) {
    const std::string_view name = child.name();
    if (name == "IL" || name == "ST" || name == "FBD" || name == "LD" || name == "SFC") {
      return std::string(name);
    }
  }
  return "unknown";
}

struct PouBody {
  PouEntry entry;
  XmlNode pou;
  XmlNode ld;
};

// The document's limits were kept where it was parsed.
std::string checkProject(XmlNode project) {
  if (project.name() != "project" || project.ns() != kPlcopenNamespace) {
    return "not a PLCopen XML file: the root element is <" + std::string(project.name()) +
           "> in namespace \"" + project.ns() + "\", not <project> in \"" +
           std::string(kPlcopenNamespace) + "\"";
  }
  return {};
}

std::vector<PouBody> collectPous(XmlNode project) {
  std::vector<PouBody> found;
  const XmlNode types = project.child("types");
  const XmlNode pous = !types ? XmlNode() : types.child("pous");
  if (!pous) return found;
  for (const XmlNode pou : pous.children("pou")) {
    PouBody item;
    item.pou = pou;
    item.entry.name = std::string(pou.attribute("name").value_or(""));
    for (const XmlNode body : pou.children("body")) {
      const std::string language = bodyLanguage(body);
      item.entry.languages += (item.entry.languages.empty() ? "" : ", ") + language;
      if (language == "LD" && !item.ld) item.ld = body.child("LD");
    }
    item.entry.importable = static_cast<bool>(item.ld);
    if (item.entry.languages.empty()) item.entry.languages = "no body";
    found.push_back(item);
    const XmlNode actions = pou.child("actions");
    if (!actions) continue;
    for (const XmlNode action : actions.children("action")) {
      const XmlNode body = action.child("body");
      if (!body) continue;
      PouBody actionItem;
      actionItem.pou = pou;
      actionItem.entry.name =
          item.entry.name + "." + std::string(action.attribute("name").value_or(""));
      actionItem.entry.languages = bodyLanguage(body);
      if (actionItem.entry.languages == "LD") actionItem.ld = body.child("LD");
      actionItem.entry.importable = static_cast<bool>(actionItem.ld);
      found.push_back(actionItem);
    }
  }
  return found;
}

// A variable of the POU or a global one: what address it stands for and what it says of itself.
struct Variable {
  std::string name;
  std::string address;
  std::string description;
  std::string instanceId;
  bool own = false;  // carries Rungwerk's address
};

struct VariableTable {
  std::unordered_map<std::string, Variable> byName;  // upper case: IEC names ignore case
  std::vector<std::string> order;
};

[[gnu::noinline]] void readVariable(XmlNode element, VariableTable& into) {
  Variable variable;
  variable.name = std::string(element.attribute("name").value_or(""));
  if (const auto own = ownData(element, kAddressData)) {
    variable.address = *own;
    variable.own = true;
  } else if (const auto location = element.attribute("address")) {
    variable.address = addressOfLocation(*location);
  } else {
    variable.address = variable.name;
  }
  variable.instanceId = ownData(element, kInstanceData).value_or(variable.name);
  variable.description = textBelow(element.child("documentation"));
  const std::string key = upperKey(variable.name);
  if (into.byName.emplace(key, std::move(variable)).second) into.order.push_back(key);
}

void readVariables(XmlNode list, VariableTable& into) {
  for (const XmlNode element : list.children("variable")) readVariable(element, into);
}

VariableTable variablesOf(XmlNode project, XmlNode pou) {
  VariableTable variables;
  if (const XmlNode interface = pou.child("interface")) {
    for (XmlNode list : interface.children()) readVariables(list, variables);
  }
  const XmlNode instances = project.child("instances");
  const XmlNode configurations = !instances ? XmlNode() : instances.child("configurations");
  if (configurations) {
    for (const XmlNode configuration : configurations.children("configuration")) {
      for (const XmlNode list : configuration.children("globalVars"))
        readVariables(list, variables);
      for (const XmlNode resource : configuration.children("resource")) {
        for (const XmlNode list : resource.children("globalVars")) readVariables(list, variables);
      }
    }
  }
  return variables;
}

std::optional<double> taskInterval(XmlNode project, std::string_view pouName) {
  const XmlNode instances = project.child("instances");
  const XmlNode configurations = !instances ? XmlNode() : instances.child("configurations");
  if (!configurations) return std::nullopt;
  for (const XmlNode configuration : configurations.children("configuration")) {
    for (const XmlNode resource : configuration.children("resource")) {
      for (const XmlNode task : resource.children("task")) {
        for (const XmlNode instance : task.children("pouInstance")) {
          if (instance.attribute("typeName") != pouName) continue;
          if (const auto interval = task.attribute("interval")) {
            if (const auto ms = parseDurationLiteral(trimmed(*interval)); ms && *ms > 0) return ms;
          }
        }
      }
    }
  }
  return std::nullopt;
}

struct Connection {
  std::uint64_t ref = 0;
  std::string parameter;
};

// The connections of a connection point, in place of what `into` held.
void readConnections(XmlNode point, std::vector<Connection>& into) {
  into.clear();
  if (!point) return;
  for (const XmlNode connection : point.children("connection")) {
    into.push_back({parseId(connection.attribute("refLocalId")).value_or(0),
                    std::string(connection.attribute("formalParameter").value_or(""))});
  }
}

std::vector<Connection> connectionsOf(XmlNode point) {
  std::vector<Connection> found;
  readConnections(point, found);
  return found;
}

struct Pin {
  std::string name;
  std::vector<Connection> connections;
};

std::vector<Pin> inputPins(XmlNode block) {
  std::vector<Pin> pins;
  if (const XmlNode inputs = block.child("inputVariables")) {
    for (const XmlNode variable : inputs.children("variable")) {
      pins.push_back({upperKey(variable.attribute("formalParameter").value_or("")),
                      connectionsOf(variable.child("connectionPointIn"))});
    }
  }
  return pins;
}

// The pin through which the power enters a known block when EN is not wired.
std::string_view powerPinOf(std::string_view type) {
  if (type == "TON" || type == "TOF" || type == "TP") return "IN";
  if (type == "CTU" || type == "CTUD") return "CU";
  if (type == "CTD") return "CD";
  return {};
}

// What an object of an LD body is, told once by its name.
enum class Kind : std::uint8_t {
  Contact,
  Coil,
  Block,
  LeftRail,
  RightRail,
  InVariable,
  OutVariable,
  InOutVariable,
  Comment,
  Other
};

Kind kindOf(XmlNode object) {
  const std::string_view name = object.name();
  if (name == "contact") return Kind::Contact;
  if (name == "coil") return Kind::Coil;
  if (name == "block") return Kind::Block;
  if (name == "leftPowerRail") return Kind::LeftRail;
  if (name == "rightPowerRail") return Kind::RightRail;
  if (name == "inVariable") return Kind::InVariable;
  if (name == "outVariable") return Kind::OutVariable;
  if (name == "inOutVariable") return Kind::InOutVariable;
  if (name == "comment") return Kind::Comment;
  return Kind::Other;
}

bool isPowerKind(Kind kind) {
  return kind == Kind::Contact || kind == Kind::Coil || kind == Kind::Block;
}

// An object of the LD body, in document order.
struct BodyObject {
  XmlNode xml;
  std::uint64_t id = 0;
  Kind kind = Kind::Other;
  std::vector<Pin> pins;  // a block's inputs, read once
};

// Where each localId stands in the table of an LD body's objects: a plain table where the ids
// are dense, as tools number them, a hash map where they are not.
class ObjectIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Indexes the ids in document order: where the first id that is already taken stands, or
  // nothing.
  template <class Objects>
  std::optional<std::size_t> build(const Objects& objects) {
    std::uint64_t largest = 0;
    for (const auto& object : objects) largest = std::max(largest, object.id);
    dense_ = largest < 2 * objects.size() + 1024;
    if (dense_) {
      table_.assign(static_cast<std::size_t>(largest) + 1, kEmpty);
    } else {
      map_.reserve(objects.size());
    }
    for (std::size_t index = 0; index < objects.size(); ++index) {
      const std::uint64_t id = objects[index].id;
      if (find(id) != kNone) return index;
      if (dense_) {
        table_[static_cast<std::size_t>(id)] = static_cast<std::uint32_t>(index);
      } else {
        map_.emplace(id, index);
      }
    }
    return std::nullopt;
  }

  // Where the object of that id stands, or kNone.
  std::size_t find(std::uint64_t id) const {
    if (dense_) {
      if (id >= table_.size() || table_[static_cast<std::size_t>(id)] == kEmpty) return kNone;
      return table_[static_cast<std::size_t>(id)];
    }
    const auto found = map_.find(id);
    return found == map_.end() ? kNone : found->second;
  }

 private:
  static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);
  bool dense_ = true;
  std::vector<std::uint32_t> table_;
  std::unordered_map<std::uint64_t, std::size_t> map_;
};

struct Importer {
  double now;
  VariableTable variables;
  std::vector<BodyObject> objects;
  ObjectIndex objectAt;  // by localId
  // The variables each block output is written to, in document order.
  std::unordered_map<std::uint64_t, std::vector<std::pair<std::string, XmlNode>>> writers;
  std::vector<std::string> notes;
  int branchCount = 0;
  std::string key;     // an upper-case name being looked up
  std::string pieces;  // text of several pieces being read

  static std::string describe(XmlNode object) {
    std::string what(object.name());
    if (object.is("block"))
      what = std::string(object.attribute("typeName").value_or("?")) + " block";
    return what + " (localId " + std::string(object.attribute("localId").value_or("?")) + ")";
  }

  const BodyObject* object(std::uint64_t id) const {
    const std::size_t found = objectAt.find(id);
    return found == ObjectIndex::kNone ? nullptr : &objects[found];
  }

  const Variable* variable(std::string_view name) {
    key.assign(name);
    for (char& c : key) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const auto found = variables.byName.find(key);
    return found == variables.byName.end() ? nullptr : &found->second;
  }

  // The address that a variable expression names.
  std::string address(std::string_view expression) {
    const std::string_view name = trimmedView(expression);
    const Variable* found = variable(name);
    return found == nullptr ? std::string(name) : found->address;
  }

  // The address named by the text of an element's child ("" without the child).
  std::string addressIn(XmlNode element, std::string_view childName) {
    const XmlNode child = element.child(childName);
    return address(!child ? std::string_view() : child.textIn(pieces));
  }

  static bool isSymbol(const Variable& variable) {
    if (!variable.description.empty()) return true;
    if (variable.name == variable.address) return false;
    // A name Rungwerk made from the address ("I_0_0", "I_0_0_2") is no symbol.
    const std::string generated = identifierFor(variable.address);
    if (variable.own && upperKey(variable.name).starts_with(upperKey(generated))) {
      const std::string rest = variable.name.substr(generated.size());
      if (rest.empty() || (rest[0] == '_' && rest.size() > 1 &&
                           rest.find_first_not_of("0123456789", 1) == std::string::npos)) {
        return false;
      }
    }
    return true;
  }

  // What feeds a data pin: the expression of the variable or literal wired to it.
  std::optional<std::string> pinExpression(XmlNode block, const Pin& pin) {
    if (pin.connections.empty()) return std::nullopt;
    const BodyObject* source = object(pin.connections[0].ref);
    if (source != nullptr &&
        (source->kind == Kind::InVariable || source->kind == Kind::InOutVariable)) {
      const XmlNode expression = source->xml.child("expression");
      return trimmed(!expression ? std::string_view() : expression.textIn(pieces));
    }
    notes.push_back("input " + pin.name + " of " + describe(block) +
                    ", wired from another element (imported as empty)");
    return std::string();
  }

  std::string pinAddress(XmlNode block, const std::vector<Pin>& pins, std::string_view name) {
    for (const Pin& pin : pins) {
      if (pin.name == name) return address(pinExpression(block, pin).value_or(""));
    }
    return {};
  }

  // Where an output pin of a block is written (the first variable wired to it).
  std::string outputAddress(std::uint64_t id, std::string_view pin) {
    const auto found = writers.find(id);
    if (found == writers.end()) return {};
    for (const auto& [parameter, variable] : found->second) {
      if (parameter.empty() || equalsUpper(parameter, pin))
        return addressIn(variable, "expression");
    }
    return {};
  }

  std::string instanceIdOf(XmlNode block) {
    const std::string_view name = block.attribute("instanceName").value_or("");
    const Variable* found = variable(name);
    return found == nullptr ? std::string(name) : found->instanceId;
  }

  // The record of one element on the power line: its standard record, completed with the fields
  // that every record of its kind carries.
  Value element(std::uint64_t id) {
    const BodyObject& item = *object(id);
    const XmlNode xml = item.xml;
    if (item.kind == Kind::Contact) {
      std::vector<model::Member> fields{
          {"type", "contact"},
          {"contactType", xml.attribute("negated") == "true" ? "NC" : "NO"},
          {"address", addressIn(xml, "variable")}};
      const auto edge = xml.attribute("edge");
      if (edge == "rising") fields.push_back({"edgeType", "RISING"});
      if (edge == "falling") fields.push_back({"edgeType", "FALLING"});
      return Object(std::move(fields));
    }
    if (item.kind == Kind::Coil) {
      const auto storage = xml.attribute("storage");
      const auto edge = xml.attribute("edge");
      if (xml.attribute("negated") == "true" || (edge && edge != "none")) {
        notes.push_back("negation or edge of " + describe(xml) + " (imported as a plain coil)");
      }
      return Object{{"type", "coil"},
                    {"coilType", storage == "set"     ? "SET"
                                 : storage == "reset" ? "RESET"
                                                      : "OUTPUT"},
                    {"address", addressIn(xml, "variable")}};
    }
    const std::string type = upperKey(xml.attribute("typeName").value_or(""));
    const std::vector<Pin>& pins = item.pins;
    const auto pinText = [&](std::string_view name) -> std::optional<std::string> {
      for (const Pin& pin : pins) {
        if (pin.name == name) return pinExpression(xml, pin);
      }
      return std::nullopt;
    };
    if (type == "TON" || type == "TOF" || type == "TP") {
      double preset = 0;
      if (const auto text = pinText("PT"); text && !text->empty()) {
        if (const auto ms = parseDurationLiteral(*text)) {
          preset = *ms;
        } else if (const auto plain = parseNumberLiteral(*text)) {
          preset = *plain;
        } else {
          notes.push_back("preset " + *text + " of " + describe(xml) +
                          " is a variable (imported as 0)");
        }
      }
      return Object{{"type", "timer"},
                    {"timerType", type},
                    {"instanceId", instanceIdOf(xml)},
                    {"preset", preset},
                    {"accumulated", 0}};
    }
    if (type == "CTU" || type == "CTD" || type == "CTUD") {
      double preset = 0;
      if (const auto text = pinText("PV"); text && !text->empty()) {
        if (const auto value = parseNumberLiteral(*text)) {
          preset = *value;
        } else {
          notes.push_back("preset " + *text + " of " + describe(xml) +
                          " is a variable (imported as 0)");
        }
      }
      std::vector<model::Member> fields{{"type", "counter"},
                                        {"counterType", type},
                                        {"instanceId", instanceIdOf(xml)},
                                        {"preset", preset},
                                        {"current", 0}};
      const std::string_view resetPin = type == "CTD" ? "LD" : "R";
      if (const auto reset = pinText(resetPin);
          reset && !reset->empty() && !equalsUpper(*reset, "FALSE")) {
        fields.push_back({"resetAddress", address(*reset)});
      }
      if (type == "CTUD") {
        if (const auto down = pinText("CD");
            down && !down->empty() && !equalsUpper(*down, "FALSE")) {
          notes.push_back("input CD of " + describe(xml) + " (Rungwerk's CTUD counts up only)");
        }
      }
      return Object(std::move(fields));
    }
    if (type == "R_TRIG" || type == "F_TRIG") {
      return Object{{"type", "oneshot"},
                    {"address", pinAddress(xml, pins, "CLK")},
                    {"edgeType", type == "R_TRIG" ? "RISING" : "FALLING"}};
    }
    if (type == "AND" || type == "OR" || type == "XOR" || type == "NOT") {
      Array inputs;
      for (const Pin& pin : pins) {
        if (pin.name == "EN") continue;
        inputs.emplace_back(address(pinExpression(xml, pin).value_or("")));
      }
      return Object{{"type", "gate"},
                    {"gateType", type},
                    {"inputs", Value(std::move(inputs))},
                    {"outputAddress", outputAddress(id, "OUT")}};
    }
    if (type == "ADD" || type == "SUB" || type == "MUL" || type == "DIV") {
      return Object{{"type", "math"},
                    {"operator", type},
                    {"inputA", pinAddress(xml, pins, "IN1")},
                    {"inputB", pinAddress(xml, pins, "IN2")},
                    {"outputAddress", outputAddress(id, "OUT")}};
    }
    if (type == "MOVE") {
      return Object{{"type", "move"},
                    {"source", pinAddress(xml, pins, "IN")},
                    {"destination", outputAddress(id, "OUT")}};
    }
    static constexpr std::pair<std::string_view, std::string_view> kCompares[] = {
        {"EQ", "=="}, {"NE", "!="}, {"GT", ">"}, {"LT", "<"}, {"GE", ">="}, {"LE", "<="}};
    for (const auto& [name, op] : kCompares) {
      if (type != name) continue;
      return Object{{"type", "compare"},
                    {"op", std::string(op)},
                    {"inputA", pinAddress(xml, pins, "IN1")},
                    {"inputB", pinAddress(xml, pins, "IN2")},
                    {"outputAddress", outputAddress(id, "OUT")}};
    }
    notes.push_back(describe(xml) + " (no Rungwerk instruction; a no-op stands in its place)");
    return Object{
        {"type", "noop"},
        {"comment", std::string(xml.attribute("typeName").value_or("")) + " not imported"}};
  }

  // The rung that Rungwerk's own data on a left rail holds, when it holds one with a series.
  [[gnu::noinline]] std::optional<model::Rung> ownRung(std::uint64_t rail) {
    const XmlNode data = ownDataElement(object(rail)->xml, kRungData);
    if (!data) return std::nullopt;
    auto parsed = model::readJson(data.textIn(pieces));
    const auto* value = std::get_if<Value>(&parsed);
    if (value == nullptr || value->asObject() == nullptr) return std::nullopt;
    model::Rung rung(value->sharedObject());
    if (!rung.series()) return std::nullopt;
    return rung;
  }

  // The Rungwerk record of a reduced series.
  Array series(const NetworkSeries& reduced) {
    Array out;
    for (const NetworkItem& item : reduced) {
      if (item.branch) {
        Array paths;
        for (const NetworkSeries& path : item.paths) paths.emplace_back(series(path));
        out.emplace_back(Object{
            {"type", "branch"},
            {"id", "branch-" + model::formatNumber(now) + "-" + std::to_string(++branchCount)},
            {"logic", "OR"},
            {"paths", Value(std::move(paths))}});
        continue;
      }
      out.push_back(element(item.element));
    }
    return out;
  }
};

// An element on the power line: where its power comes from (nothing: the left rail), and the
// rails it starts from.
struct PowerNode {
  std::uint64_t id = 0;
  std::size_t object = 0;  // in `Importer::objects`
  std::vector<std::optional<std::uint64_t>> inputs;
  std::vector<std::uint64_t> rails;  // ascending, each once
};

void addOnce(std::vector<std::uint64_t>& sorted, std::uint64_t value) {
  const auto at = std::lower_bound(sorted.begin(), sorted.end(), value);
  if (at == sorted.end() || *at != value) sorted.insert(at, value);
}

// Why a connection somewhere below `item` names no object of the body, or "". Each connection
// is looked at once; only where one names nothing are they taken again in the order that says
// which one is named.
std::string danglingConnection(const Importer& importer, XmlNode item,
                               std::vector<XmlNode>& pending) {
  pending.clear();
  item.collect("connection", pending);
  const bool named = std::all_of(pending.begin(), pending.end(), [&](XmlNode connection) {
    const auto ref = parseId(connection.attribute("refLocalId"));
    return ref && importer.object(*ref) != nullptr;
  });
  if (named) return {};
  pending.assign(1, item);
  while (!pending.empty()) {
    const XmlNode element = pending.back();
    pending.pop_back();
    if (element.is("connection")) {
      const auto ref = parseId(element.attribute("refLocalId"));
      if (!ref || importer.object(*ref) == nullptr) {
        return "a connection of " + Importer::describe(item) + " names refLocalId " +
               std::string(element.attribute("refLocalId").value_or("(none)")) +
               ", which no element has";
      }
    }
    for (const XmlNode child : element.children()) pending.push_back(child);
  }
  return {};
}

// The elements wired to each other: one rung, keyed by the root of its group.
struct RungGroup {
  std::uint64_t root = 0;
  std::vector<NetworkNode> nodes;
  std::vector<std::optional<std::uint64_t>> ends;
  std::vector<std::uint64_t> rails;  // ascending, each once
  double top = 1e300;
  double left = 1e300;
};

// Adds an object of the LD body to the table; false when it has no valid localId. A function of
// its own, called for each object, so that the page's WebAssembly engine soon runs it optimised
// (see `badCharacters` in exchange/xml_text.cpp); so are the other steps taken per object or rung.
[[gnu::noinline]] bool addObject(Importer& importer, XmlNode item) {
  const auto id = parseId(item.attribute("localId"));
  if (!id) return false;
  importer.objects.push_back({item, *id, kindOf(item), {}});
  return true;
}

// The power line in the order of the elements' ids, and the groups of elements wired to each
// other. The steps taken per element are calls of their own, as `addObject` is.
struct PowerLine {
  static constexpr std::size_t kNoNode = static_cast<std::size_t>(-1);

  // What joins in one connection point of a right rail.
  struct RailEnd {
    std::vector<std::size_t> nodes;
    bool fromRail = false;  // a wire straight from the left rail (an empty path)
  };

  PowerLine(Importer& owner, std::vector<PowerNode> powerNodes)
      : importer(owner), nodes(std::move(powerNodes)) {
    std::sort(nodes.begin(), nodes.end(),
              [](const PowerNode& a, const PowerNode& b) { return a.id < b.id; });
    indexNodes();
  }

  void indexNodes() {
    nodeOfObject.assign(importer.objects.size(), kNoNode);
    for (std::size_t index = 0; index < nodes.size(); ++index) {
      nodeOfObject[nodes[index].object] = index;
    }
  }

  std::size_t nodeOf(std::uint64_t id) const {
    const std::size_t found = importer.objectAt.find(id);
    return found == ObjectIndex::kNone ? kNoNode : nodeOfObject[found];
  }

  // Drops the nodes fed from nothing, and from nodes dropped so, until none is left to drop; the
  // others lose those inputs.
  void prune() {
    unpowered.assign(nodes.size(), 0);
    bool changed = true;
    while (changed) {
      changed = false;
      for (std::size_t index = 0; index < nodes.size(); ++index) {
        if (unpowered[index] == 0 && losesPower(index)) changed = true;
      }
    }
    if (!anyUnpowered) return;
    std::size_t kept = 0;
    for (std::size_t index = 0; index < nodes.size(); ++index) {
      if (unpowered[index] != 0) continue;
      if (kept != index) nodes[kept] = std::move(nodes[index]);
      ++kept;
    }
    nodes.resize(kept);
    indexNodes();
  }

  [[gnu::noinline]] bool losesPower(std::size_t index) {
    PowerNode& node = nodes[index];
    if (anyUnpowered) {
      std::erase_if(node.inputs, [&](const auto& input) {
        if (!input) return false;
        const std::size_t from = nodeOf(*input);
        return from != kNoNode && unpowered[from] != 0;
      });
    }
    if (!node.inputs.empty()) return false;
    unpowered[index] = 1;
    anyUnpowered = true;
    return true;
  }

  // Each node its own group. An input from something that is no node (a block off the power
  // line) counts as the element of id 0, or as a group of its own there when no element has
  // that id.
  void startGroups() {
    phantom = nodes.size();
    zero = nodeOf(0) != kNoNode ? nodeOf(0) : phantom;
    parent.resize(nodes.size() + 1);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    groupAt.assign(nodes.size() + 1, kNoNode);
  }

  std::size_t findRoot(std::size_t index) {
    while (parent[index] != index) index = parent[index] = parent[parent[index]];
    return index;
  }

  [[gnu::noinline]] void joinInputs(std::size_t index) {
    for (const auto& input : nodes[index].inputs) {
      if (!input) continue;
      const std::size_t found = nodeOf(*input);
      const std::size_t to = findRoot(found == kNoNode ? zero : found);
      parent[findRoot(index)] = to;
    }
  }

  // The nodes wired to one connection point of a right rail, joined in one group; nothing when
  // no node is.
  [[gnu::noinline]] std::optional<RailEnd> railEnd(XmlNode point,
                                                   std::vector<Connection>& connections) {
    RailEnd end;
    readConnections(point, connections);
    for (const Connection& connection : connections) {
      if (const std::size_t node = nodeOf(connection.ref); node != kNoNode) {
        end.nodes.push_back(node);
      }
      if (importer.object(connection.ref)->kind == Kind::LeftRail) end.fromRail = true;
    }
    for (std::size_t index = 1; index < end.nodes.size(); ++index) {
      const std::size_t to = findRoot(end.nodes[0]);
      parent[findRoot(end.nodes[index])] = to;
    }
    if (end.nodes.empty()) return std::nullopt;
    return end;
  }

  RungGroup& groupOf(std::size_t index) {
    const std::size_t root = findRoot(index);
    if (groupAt[root] == kNoNode) {
      groupAt[root] = groups.size();
      groups.push_back({root == phantom ? 0 : nodes[root].id, {}, {}, {}, 1e300, 1e300});
    }
    return groups[groupAt[root]];
  }

  [[gnu::noinline]] void addToGroup(std::size_t index) {
    const PowerNode& node = nodes[index];
    RungGroup& group = groupOf(index);
    group.nodes.push_back({node.id, node.inputs});
    for (const std::uint64_t rail : node.rails) addOnce(group.rails, rail);
    const Place place = placeOf(importer.objects[node.object].xml);
    group.top = std::min(group.top, place.y);
    group.left = std::min(group.left, place.x);
  }

  Importer& importer;
  std::vector<PowerNode> nodes;
  std::vector<std::size_t> nodeOfObject;
  std::vector<char> unpowered;
  bool anyUnpowered = false;
  std::size_t phantom = 0;
  std::size_t zero = 0;
  std::vector<std::size_t> parent;
  std::vector<std::size_t> groupAt;
  std::vector<RungGroup> groups;
};

// The record of a rung, or why its wiring is refused. Rungwerk's own rung stands when the file
// still draws it as Rungwerk wrote it, even where the rail has no other use (`ownRail`); else
// the rung is what the drawing says, numbered `number` when it needs an id.
[[gnu::noinline]] std::variant<Value, std::string> rungRecord(Importer& importer,
                                                              const RungGroup& group, bool ownRail,
                                                              std::size_t number) {
  auto reduced = reduceNetwork(group.nodes, group.ends);
  if (auto* problem = std::get_if<std::string>(&reduced)) {
    return "rung at y " + model::formatNumber(group.top) + ": " + *problem;
  }
  const Value series(importer.series(std::get<NetworkSeries>(reduced)));
  std::optional<model::Rung> own;
  if (ownRail) own = importer.ownRung(group.rails.front());
  const auto derived = model::Series::fromValue(series);
  if (own && standardSeries(*own->series()) == standardSeries(*derived)) return own->toValue();
  return Value(Object{{"id", own && own->id() ? std::string(*own->id())
                                              : "rung-" + model::formatNumber(importer.now) + "-" +
                                                    std::to_string(number)},
                      {"enabled", own ? own->enabled().value_or(true) : true},
                      {"series", series}});
}

// Reads the objects of the body one by one after the table of them is complete.
struct BodyReader {
  Importer& importer;
  std::vector<PowerNode> nodes;
  std::vector<XmlNode> pending;
  std::vector<Connection> connections;

  void powerSource(const Connection& connection, XmlNode consumer, PowerNode& node) {
    const BodyObject& source = *importer.object(connection.ref);
    if (source.kind == Kind::LeftRail) {
      node.inputs.push_back(std::nullopt);
      addOnce(node.rails, connection.ref);
    } else if (isPowerKind(source.kind)) {
      node.inputs.push_back(connection.ref);
    } else {
      importer.notes.push_back(Importer::describe(source.xml) + " feeding " +
                               Importer::describe(consumer));
    }
  }

  // The object at `index`: why its connections are refused, or "" once it is read.
  [[gnu::noinline]] std::string read(std::size_t index) {
    BodyObject& item = importer.objects[index];
    if (std::string problem = danglingConnection(importer, item.xml, pending); !problem.empty()) {
      return problem;
    }
    switch (item.kind) {
      case Kind::OutVariable:
      case Kind::InOutVariable:
        readConnections(item.xml.child("connectionPointIn"), connections);
        for (Connection& connection : connections) {
          importer.writers[connection.ref].push_back({std::move(connection.parameter), item.xml});
        }
        // Rungwerk reads an in-out variable only as a block's input.
        if (item.kind == Kind::InOutVariable)
          importer.notes.push_back(Importer::describe(item.xml));
        break;
      case Kind::Contact:
      case Kind::Coil: {
        PowerNode node{item.id, index, {}, {}};
        readConnections(item.xml.child("connectionPointIn"), connections);
        for (const Connection& connection : connections) powerSource(connection, item.xml, node);
        nodes.push_back(std::move(node));
        break;
      }
      case Kind::Block: {
        const std::string type = upperKey(item.xml.attribute("typeName").value_or(""));
        item.pins = inputPins(item.xml);
        const Pin* power = nullptr;
        for (const Pin& pin : item.pins) {
          if (pin.name == "EN" && !pin.connections.empty()) power = &pin;
        }
        const std::string_view main = powerPinOf(type);
        for (const Pin& pin : item.pins) {
          if (power == nullptr && !main.empty() && pin.name == main) power = &pin;
        }
        for (const Pin& pin : item.pins) {
          if (power != nullptr || !main.empty()) break;
          for (const Connection& connection : pin.connections) {
            const Kind source = importer.object(connection.ref)->kind;
            if (source == Kind::LeftRail || isPowerKind(source)) power = &pin;
          }
          if (power != nullptr) break;
        }
        if (power == nullptr) {
          importer.notes.push_back(Importer::describe(item.xml) + ", not on the power line");
          break;
        }
        PowerNode node{item.id, index, {}, {}};
        for (const Connection& connection : power->connections) {
          powerSource(connection, item.xml, node);
        }
        nodes.push_back(std::move(node));
        break;
      }
      case Kind::LeftRail:
      case Kind::RightRail:
      case Kind::InVariable:
      case Kind::Comment:
        // Rails, variables and comments are read where they are used.
        break;
      case Kind::Other:
        importer.notes.push_back(Importer::describe(item.xml));
        break;
    }
    return {};
  }
};

}  // namespace

std::variant<std::vector<PouEntry>, std::string> listPlcopenPous(const XmlDocument& document) {
  const XmlNode project = document.root();
  if (std::string problem = checkProject(project); !problem.empty()) return problem;
  std::vector<PouEntry> entries;
  bool anyLd = false;
  std::string found;
  for (const PouBody& body : collectPous(project)) {
    entries.push_back(body.entry);
    anyLd = anyLd || body.entry.importable;
    found += (found.empty() ? "" : ", ") + body.entry.name + " (" + body.entry.languages + ")";
  }
  if (!anyLd) {
    return "no POU has a ladder (LD) body" + (found.empty() ? std::string() : "; found: " + found);
  }
  return entries;
}

std::variant<PlcopenImport, std::string> importPlcopen(const XmlDocument& document,
                                                       std::string_view pouName, double now) {
  const XmlNode project = document.root();
  auto listing = listPlcopenPous(document);
  if (auto* problem = std::get_if<std::string>(&listing)) return *problem;
  const std::vector<PouBody> pous = collectPous(project);
  const auto chosen = std::find_if(pous.begin(), pous.end(), [&](const PouBody& body) {
    return body.entry.name == pouName && body.ld;
  });
  if (chosen == pous.end()) return "the file has no LD POU named \"" + std::string(pouName) + "\"";

  Importer importer{now, variablesOf(project, chosen->pou), {}, {}, {}, {}, 0, {}, {}};
  const XmlNode ld = chosen->ld;
  const XmlChildren items = ld.children();
  const auto count = static_cast<std::size_t>(std::distance(items.begin(), items.end()));
  importer.objects.reserve(count);
  XmlNode withoutId;
  for (const XmlNode item : items) {
    if (!addObject(importer, item)) {
      withoutId = item;
      break;
    }
  }
  // The first of these faults in document order is the one named.
  if (const auto twice = importer.objectAt.build(importer.objects)) {
    const BodyObject& second = importer.objects[*twice];
    const BodyObject& first = *importer.object(second.id);
    return "localId " + std::to_string(second.id) + " is used twice, by <" +
           std::string(first.xml.name()) + "> and <" + std::string(second.xml.name()) + ">";
  }
  if (withoutId) return "<" + std::string(withoutId.name()) + "> has no valid localId";

  // One pass over the objects: every connection must name an object of the body; the variables
  // written by block outputs; and the power line: each element's power inputs and the rails they
  // start from.
  BodyReader reader{importer, {}, {}, {}};
  for (std::size_t index = 0; index < importer.objects.size(); ++index) {
    if (std::string problem = reader.read(index); !problem.empty()) return problem;
  }
  std::vector<Connection>& connections = reader.connections;
  // From here on the power line is taken in the order of the elements' ids.
  PowerLine powerLine(importer, std::move(reader.nodes));
  std::vector<PowerNode>& nodes = powerLine.nodes;
  // Nodes fed from nothing carry no power: their consumers lose that input.
  for (const PowerNode& node : nodes) {
    if (node.inputs.empty())
      importer.notes.push_back(Importer::describe(importer.objects[node.object].xml) +
                               ", connected to nothing on its left");
  }
  powerLine.prune();

  // Rungs: the groups of elements wired to each other.
  powerLine.startGroups();
  for (std::size_t index = 0; index < nodes.size(); ++index) powerLine.joinInputs(index);
  // What joins in one connection point of a right rail is one rung's end: an OR of paths that
  // meet only there.
  std::vector<PowerLine::RailEnd> railEnds;
  for (const BodyObject& item : importer.objects) {
    if (item.kind != Kind::RightRail) continue;
    for (const XmlNode point : item.xml.children("connectionPointIn")) {
      if (auto end = powerLine.railEnd(point, connections)) railEnds.push_back(std::move(*end));
    }
  }
  std::vector<char> consumed(nodes.size(), 0);
  for (const PowerNode& node : nodes) {
    for (const auto& input : node.inputs) {
      if (!input) continue;
      if (const std::size_t from = powerLine.nodeOf(*input); from != PowerLine::kNoNode) {
        consumed[from] = 1;
      }
    }
  }
  for (std::size_t index = 0; index < nodes.size(); ++index) powerLine.addToGroup(index);
  for (const PowerLine::RailEnd& end : railEnds) {
    RungGroup& group = powerLine.groupOf(end.nodes[0]);
    for (const std::size_t index : end.nodes) {
      group.ends.push_back(nodes[index].id);
      consumed[index] = 1;
    }
    if (end.fromRail) group.ends.push_back(std::nullopt);
  }
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    if (consumed[index] == 0) powerLine.groupOf(index).ends.push_back(nodes[index].id);
  }
  std::vector<RungGroup> groups = std::move(powerLine.groups);
  std::sort(groups.begin(), groups.end(),
            [](const RungGroup& a, const RungGroup& b) { return a.root < b.root; });
  // How many rungs start from each rail, by the rail's place in the table of objects.
  std::vector<int> railUse(importer.objects.size(), 0);
  const auto useOf = [&](std::uint64_t rail) -> int& {
    return railUse[importer.objectAt.find(rail)];
  };
  for (const RungGroup& group : groups) {
    for (const std::uint64_t rail : group.rails) ++useOf(rail);
  }

  struct ImportedRung {
    double top;
    double left;
    Value record;
  };
  std::vector<ImportedRung> rungs;
  for (const RungGroup& group : groups) {
    const bool ownRail = group.rails.size() == 1 && useOf(group.rails.front()) == 1;
    auto record = rungRecord(importer, group, ownRail, rungs.size() + 1);
    if (auto* problem = std::get_if<std::string>(&record)) return std::move(*problem);
    rungs.push_back({group.top, group.left, std::move(std::get<Value>(record))});
  }
  // Rails that start no element: an empty rung when Rungwerk wrote one there.
  for (std::size_t index = 0; index < importer.objects.size(); ++index) {
    const BodyObject& item = importer.objects[index];
    if (item.kind != Kind::LeftRail || railUse[index] > 0) continue;
    if (const auto own = importer.ownRung(item.id)) {
      const Value record = standardSeries(*own->series()).empty()
                               ? own->toValue()
                               : Value(own->withSeries(model::Series{}).toValue());
      const Place place = placeOf(item.xml);
      rungs.push_back({place.y, place.x, record});
    }
  }
  std::stable_sort(rungs.begin(), rungs.end(), [](const ImportedRung& a, const ImportedRung& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  if (rungs.empty()) {
    std::string why = "the LD body of " + std::string(pouName) + " yields no rung";
    if (!importer.notes.empty()) why += " (not imported: " + importer.notes.front() + ")";
    return why;
  }

  PlcopenImport result{model::LadderProgram(Object{}), {}, {}};
  // Comments stand above the rung they describe.
  for (const BodyObject& item : importer.objects) {
    if (item.kind != Kind::Comment) continue;
    const double y = coordinate(item.xml.child("position"), "y");
    std::size_t rung = rungs.size() - 1;
    for (std::size_t index = 0; index < rungs.size(); ++index) {
      if (rungs[index].top >= y) {
        rung = index;
        break;
      }
    }
    result.extras.comments.push_back({rung, textBelow(item.xml.child("content"))});
  }
  std::stable_sort(result.extras.comments.begin(), result.extras.comments.end(),
                   [](const RungComment& a, const RungComment& b) { return a.rung < b.rung; });

  Array rungValues;
  for (ImportedRung& rung : rungs) rungValues.push_back(std::move(rung.record));
  const std::string pouOwner(chosen->pou.attribute("name").value_or(""));
  const std::optional<double> interval = taskInterval(project, pouOwner);
  std::optional<model::LadderProgram> own;
  if (const auto text = ownData(chosen->pou, kProgramData)) {
    auto parsed = model::readJson(*text);
    if (const auto* value = std::get_if<Value>(&parsed);
        value != nullptr && value->asObject() != nullptr) {
      own = model::LadderProgram(value->sharedObject());
    }
  }
  model::LadderProgram program =
      own ? *own
          : model::LadderProgram(Object{{"name", std::string(pouName)},
                                        {"cycleTime", interval.value_or(100)},
                                        {"rungs", Value(Array{})}});
  if (own) {
    if (identifierFor(own->name().value_or("")) != pouOwner)
      program = program.withField("name", pouOwner);
    if (interval && own->cycleTime() != interval)
      program = program.withField("cycleTime", *interval);
  }
  result.program = program.withField("rungs", Value(std::move(rungValues)));
  // Every declared variable with a name or description of its own is a symbol, used or not;
  // block instances are not.
  for (const std::string& key : importer.variables.order) {
    const Variable& variable = importer.variables.byName.at(key);
    if (variable.instanceId != variable.name) continue;
    if (Importer::isSymbol(variable)) {
      result.extras.symbols.push_back({variable.address, variable.name, variable.description});
    }
  }
  for (const PouBody& other : pous) {
    if (&other == &*chosen) continue;
    result.notImported.push_back("POU " + other.entry.name + " (" + other.entry.languages + ")");
  }
  for (std::string& note : importer.notes) result.notImported.push_back(std::move(note));
  ProgramWithExtras completed = withExtras(result.program, result.extras);
  result.program = std::move(completed.program);
  for (std::string& line : completed.refused) result.notImported.push_back(std::move(line));
  return result;
}

}  // namespace rungwerk::exchange
