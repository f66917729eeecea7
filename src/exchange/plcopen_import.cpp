#include "exchange/plcopen_import.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <set>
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

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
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

// Rungwerk's own data named `dataName` in an element's addData.
std::optional<std::string> ownData(XmlNode element, std::string_view dataName) {
  const XmlNode holder = element.child("addData");
  if (!holder) return std::nullopt;
  for (const XmlNode data : holder.children("data")) {
    if (data.attribute("name") == dataName && data.firstChild()) return data.firstChild().text();
  }
  return std::nullopt;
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

double coordinate(XmlNode object, std::string_view axis) {
  const XmlNode position = object.child("position");
  const auto text = !position ? std::nullopt : position.attribute(axis);
  if (!text) return 0;
  return parseNumberLiteral(*text).value_or(0);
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
  std::map<std::string, Variable> byName;  // upper case: IEC names ignore case
  std::vector<std::string> order;
};

void readVariables(XmlNode list, VariableTable& into) {
  for (const XmlNode element : list.children("variable")) {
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

std::vector<Connection> connectionsOf(const XmlNode point) {
  std::vector<Connection> found;
  if (!point) return found;
  for (const XmlNode connection : point.children("connection")) {
    found.push_back({parseId(connection.attribute("refLocalId")).value_or(0),
                     std::string(connection.attribute("formalParameter").value_or(""))});
  }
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
std::string powerPinOf(const std::string& type) {
  static const std::map<std::string, std::string> pins{
      {"TON", "IN"}, {"TOF", "IN"}, {"TP", "IN"}, {"CTU", "CU"}, {"CTD", "CD"}, {"CTUD", "CU"}};
  const auto found = pins.find(type);
  return found == pins.end() ? std::string() : found->second;
}

bool isPowerKind(std::string_view name) {
  return name == "contact" || name == "coil" || name == "block";
}

struct Importer {
  XmlNode project;
  const PouBody& body;
  double now;
  VariableTable variables;
  std::unordered_map<std::uint64_t, XmlNode> objects;
  // The variables each block output is written to, in document order.
  std::unordered_map<std::uint64_t, std::vector<std::pair<std::string, XmlNode>>> writers;
  std::vector<std::string> notes;
  int branchCount = 0;

  std::string describe(XmlNode object) const {
    std::string what(object.name());
    if (object.name() == "block")
      what = std::string(object.attribute("typeName").value_or("?")) + " block";
    return what + " (localId " + std::string(object.attribute("localId").value_or("?")) + ")";
  }

  const XmlNode object(std::uint64_t id) const {
    const auto found = objects.find(id);
    return found == objects.end() ? XmlNode() : found->second;
  }

  // The address that a variable expression names.
  std::string address(std::string_view expression) {
    const std::string name = trimmed(expression);
    const auto found = variables.byName.find(upperKey(name));
    return found == variables.byName.end() ? name : found->second.address;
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
    const XmlNode source = object(pin.connections[0].ref);
    if (source && (source.name() == "inVariable" || source.name() == "inOutVariable")) {
      return trimmed(!source.child("expression") ? "" : source.child("expression").text());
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
      if (parameter.empty() || upperKey(parameter) == pin) {
        return address(!variable.child("expression") ? "" : variable.child("expression").text());
      }
    }
    return {};
  }

  std::string instanceIdOf(XmlNode block) {
    const std::string name(block.attribute("instanceName").value_or(""));
    const auto found = variables.byName.find(upperKey(name));
    return found == variables.byName.end() ? name : found->second.instanceId;
  }

  // The standard record of one element on the power line.
  Value element(std::uint64_t id) {
    const XmlNode xml = object(id);
    const auto variableOf = [&] {
      const XmlNode variable = xml.child("variable");
      return address(!variable ? "" : variable.text());
    };
    if (xml.name() == "contact") {
      std::vector<model::Member> fields{
          {"type", "contact"},
          {"contactType", xml.attribute("negated") == "true" ? "NC" : "NO"},
          {"address", variableOf()}};
      const auto edge = xml.attribute("edge");
      if (edge == "rising") fields.push_back({"edgeType", "RISING"});
      if (edge == "falling") fields.push_back({"edgeType", "FALLING"});
      return Object(std::move(fields));
    }
    if (xml.name() == "coil") {
      const auto storage = xml.attribute("storage");
      if (xml.attribute("negated") == "true" ||
          (xml.attribute("edge") && xml.attribute("edge") != "none")) {
        notes.push_back("negation or edge of " + describe(xml) + " (imported as a plain coil)");
      }
      return Object{{"type", "coil"},
                    {"coilType", storage == "set"     ? "SET"
                                 : storage == "reset" ? "RESET"
                                                      : "OUTPUT"},
                    {"address", variableOf()}};
    }
    const std::string type = upperKey(xml.attribute("typeName").value_or(""));
    const std::vector<Pin> pins = inputPins(xml);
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
                    {"preset", preset}};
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
                                        {"preset", preset}};
      const std::string resetPin = type == "CTD" ? "LD" : "R";
      if (const auto reset = pinText(resetPin);
          reset && !reset->empty() && upperKey(*reset) != "FALSE") {
        fields.push_back({"resetAddress", address(*reset)});
      }
      if (type == "CTUD") {
        if (const auto down = pinText("CD"); down && !down->empty() && upperKey(*down) != "FALSE") {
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
    static const std::map<std::string, std::string> compares{
        {"EQ", "=="}, {"NE", "!="}, {"GT", ">"}, {"LT", "<"}, {"GE", ">="}, {"LE", "<="}};
    if (const auto compare = compares.find(type); compare != compares.end()) {
      return Object{{"type", "compare"},
                    {"op", compare->second},
                    {"inputA", pinAddress(xml, pins, "IN1")},
                    {"inputB", pinAddress(xml, pins, "IN2")},
                    {"outputAddress", outputAddress(id, "OUT")}};
    }
    notes.push_back(describe(xml) + " (no Rungwerk instruction; a no-op stands in its place)");
    return Object{
        {"type", "noop"},
        {"comment", std::string(xml.attribute("typeName").value_or("")) + " not imported"}};
  }

  // The Rungwerk record of a reduced series: standard records completed with the fields that
  // every record of their kind carries.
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
      const Value standard = element(item.element);
      const Object& fields = *standard.asObject();
      const Value* type = fields.find("type");
      if (type->asString() == "timer") {
        out.emplace_back(fields.withField("accumulated", 0));
      } else if (type->asString() == "counter") {
        std::vector<model::Member> members;
        for (const model::Member& member : fields.members()) {
          members.push_back(member);
          if (member.name == "preset") members.push_back({"current", 0});
        }
        out.emplace_back(Object(std::move(members)));
      } else {
        out.push_back(standard);
      }
    }
    return out;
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

  Importer importer{project, *chosen, now, variablesOf(project, chosen->pou), {}, {}, {}, 0};
  const XmlNode ld = chosen->ld;
  for (XmlNode item : ld.children()) {
    const auto id = parseId(item.attribute("localId"));
    if (!id) return "<" + std::string(item.name()) + "> has no valid localId";
    const auto [at, added] = importer.objects.emplace(*id, item);
    if (!added) {
      return "localId " + std::to_string(*id) + " is used twice, by <" +
             std::string(at->second.name()) + "> and <" + std::string(item.name()) + ">";
    }
  }
  for (XmlNode item : ld.children()) {
    if (item.name() != "outVariable" && item.name() != "inOutVariable") continue;
    for (const Connection& connection : connectionsOf(item.child("connectionPointIn"))) {
      importer.writers[connection.ref].push_back({connection.parameter, item});
    }
  }
  // Every connection must name an element of the body.
  for (XmlNode item : ld.children()) {
    std::vector<XmlNode> pending{item};
    while (!pending.empty()) {
      const XmlNode element = pending.back();
      pending.pop_back();
      if (element.name() == "connection") {
        const auto ref = parseId(element.attribute("refLocalId"));
        if (!ref || !importer.object(*ref)) {
          return "a connection of " + importer.describe(item) + " names refLocalId " +
                 std::string(element.attribute("refLocalId").value_or("(none)")) +
                 ", which no element has";
        }
      }
      for (const XmlNode child : element.children()) pending.push_back(child);
    }
  }

  // The power line: each element's power inputs, the rails they start from and the right rail's
  // ends.
  struct PowerNode {
    std::vector<std::optional<std::uint64_t>> inputs;
    std::set<std::uint64_t> rails;
  };
  std::map<std::uint64_t, PowerNode> nodes;
  std::vector<std::pair<std::uint64_t, double>> order;  // every object in document order
  const auto powerSource = [&](const Connection& connection, XmlNode consumer, PowerNode& node) {
    const XmlNode source = importer.object(connection.ref);
    if (source.name() == "leftPowerRail") {
      node.inputs.push_back(std::nullopt);
      node.rails.insert(connection.ref);
    } else if (isPowerKind(source.name())) {
      node.inputs.push_back(connection.ref);
    } else {
      importer.notes.push_back(importer.describe(source) + " feeding " +
                               importer.describe(consumer));
    }
  };
  for (XmlNode item : ld.children()) {
    const std::uint64_t id = *parseId(item.attribute("localId"));
    if (item.name() == "contact" || item.name() == "coil") {
      PowerNode node;
      for (const Connection& connection : connectionsOf(item.child("connectionPointIn"))) {
        powerSource(connection, item, node);
      }
      nodes.emplace(id, std::move(node));
    } else if (item.name() == "block") {
      const std::string type = upperKey(item.attribute("typeName").value_or(""));
      const std::vector<Pin> pins = inputPins(item);
      const Pin* power = nullptr;
      for (const Pin& pin : pins) {
        if (pin.name == "EN" && !pin.connections.empty()) power = &pin;
      }
      const std::string main = powerPinOf(type);
      for (const Pin& pin : pins) {
        if (power == nullptr && !main.empty() && pin.name == main) power = &pin;
      }
      for (const Pin& pin : pins) {
        if (power != nullptr || main.size() > 0) break;
        for (const Connection& connection : pin.connections) {
          const XmlNode source = importer.object(connection.ref);
          if (source.name() == "leftPowerRail" || isPowerKind(source.name())) power = &pin;
        }
        if (power != nullptr) break;
      }
      if (power == nullptr) {
        importer.notes.push_back(importer.describe(item) + ", not on the power line");
        continue;
      }
      PowerNode node;
      for (const Connection& connection : power->connections) powerSource(connection, item, node);
      nodes.emplace(id, std::move(node));
    } else if (item.name() == "leftPowerRail" || item.name() == "rightPowerRail" ||
               item.name() == "inVariable" || item.name() == "outVariable" ||
               item.name() == "comment") {
      // Rails, variables and comments are read where they are used.
    } else {
      importer.notes.push_back(importer.describe(item));
    }
  }
  // Nodes fed from nothing carry no power: their consumers lose that input.
  for (auto& [id, node] : nodes) {
    if (node.inputs.empty())
      importer.notes.push_back(importer.describe(importer.object(id)) +
                               ", connected to nothing on its left");
  }
  std::set<std::uint64_t> unpowered;
  bool changed = true;
  while (changed) {
    changed = false;
    for (auto& [id, node] : nodes) {
      if (unpowered.contains(id)) continue;
      std::erase_if(node.inputs,
                    [&](const auto& input) { return input && unpowered.contains(*input); });
      if (node.inputs.empty()) {
        unpowered.insert(id);
        changed = true;
      }
    }
  }
  for (const std::uint64_t id : unpowered) nodes.erase(id);

  // Rungs: the groups of elements wired to each other.
  std::map<std::uint64_t, std::uint64_t> parent;
  for (const auto& [id, node] : nodes) parent[id] = id;
  const auto findRoot = [&](std::uint64_t id) {
    while (parent[id] != id) id = parent[id] = parent[parent[id]];
    return id;
  };
  for (const auto& [id, node] : nodes) {
    for (const auto& input : node.inputs) {
      if (input) parent[findRoot(id)] = findRoot(*input);
    }
  }
  // What joins in one connection point of a right rail is one rung's end: an OR of paths that
  // meet only there.
  struct RailEnd {
    std::vector<std::uint64_t> nodes;
    bool fromRail = false;  // a wire straight from the left rail (an empty path)
  };
  std::vector<RailEnd> railEnds;
  for (XmlNode item : ld.children()) {
    if (item.name() != "rightPowerRail") continue;
    for (const XmlNode point : item.children("connectionPointIn")) {
      RailEnd end;
      for (const Connection& connection : connectionsOf(point)) {
        if (nodes.contains(connection.ref)) end.nodes.push_back(connection.ref);
        if (importer.object(connection.ref).name() == "leftPowerRail") end.fromRail = true;
      }
      for (std::size_t index = 1; index < end.nodes.size(); ++index) {
        parent[findRoot(end.nodes[index])] = findRoot(end.nodes[0]);
      }
      if (!end.nodes.empty()) railEnds.push_back(std::move(end));
    }
  }
  std::set<std::uint64_t> consumed;
  for (const auto& [id, node] : nodes) {
    for (const auto& input : node.inputs) {
      if (input) consumed.insert(*input);
    }
  }
  struct RungGroup {
    std::vector<NetworkNode> nodes;
    std::vector<std::optional<std::uint64_t>> ends;
    std::set<std::uint64_t> rails;
    double top = 1e300;
    double left = 1e300;
  };
  std::map<std::uint64_t, RungGroup> groups;
  for (const auto& [id, node] : nodes) {
    RungGroup& group = groups[findRoot(id)];
    group.nodes.push_back({id, node.inputs});
    group.rails.insert(node.rails.begin(), node.rails.end());
    group.top = std::min(group.top, coordinate(importer.object(id), "y"));
    group.left = std::min(group.left, coordinate(importer.object(id), "x"));
  }
  for (const RailEnd& end : railEnds) {
    RungGroup& group = groups[findRoot(end.nodes[0])];
    for (const std::uint64_t id : end.nodes) {
      group.ends.push_back(id);
      consumed.insert(id);
    }
    if (end.fromRail) group.ends.push_back(std::nullopt);
  }
  for (const auto& [id, node] : nodes) {
    if (!consumed.contains(id)) groups[findRoot(id)].ends.push_back(id);
  }
  std::map<std::uint64_t, int> railUse;
  for (const auto& [root, group] : groups) {
    for (const std::uint64_t rail : group.rails) ++railUse[rail];
  }

  struct ImportedRung {
    double top;
    double left;
    Value record;
  };
  std::vector<ImportedRung> rungs;
  const auto ownRung = [&](std::uint64_t rail) -> std::optional<model::Rung> {
    const auto text = ownData(importer.object(rail), kRungData);
    if (!text) return std::nullopt;
    auto parsed = model::readJson(*text);
    const auto* value = std::get_if<Value>(&parsed);
    if (value == nullptr || value->asObject() == nullptr) return std::nullopt;
    model::Rung rung(value->sharedObject());
    if (!rung.series()) return std::nullopt;
    return rung;
  };
  for (auto& [root, group] : groups) {
    auto reduced = reduceNetwork(group.nodes, group.ends);
    if (auto* problem = std::get_if<std::string>(&reduced)) {
      return "rung at y " + model::formatNumber(group.top) + ": " + *problem;
    }
    const Array series = importer.series(std::get<NetworkSeries>(reduced));
    std::optional<model::Rung> own;
    if (group.rails.size() == 1 && railUse[*group.rails.begin()] == 1)
      own = ownRung(*group.rails.begin());
    Value record;
    const auto derived = model::Series::fromValue(Value(series));
    if (own && standardSeries(*own->series()) == standardSeries(*derived)) {
      record = own->toValue();
    } else {
      record = Object{{"id", own && own->id() ? std::string(*own->id())
                                              : "rung-" + model::formatNumber(now) + "-" +
                                                    std::to_string(rungs.size() + 1)},
                      {"enabled", own ? own->enabled().value_or(true) : true},
                      {"series", Value(series)}};
    }
    rungs.push_back({group.top, group.left, std::move(record)});
  }
  // Rails that start no element: an empty rung when Rungwerk wrote one there.
  for (XmlNode item : ld.children()) {
    if (item.name() != "leftPowerRail") continue;
    const std::uint64_t id = *parseId(item.attribute("localId"));
    if (railUse.contains(id)) continue;
    if (const auto own = ownRung(id)) {
      const Value record = standardSeries(*own->series()).empty()
                               ? own->toValue()
                               : Value(own->withSeries(model::Series{}).toValue());
      rungs.push_back({coordinate(item, "y"), coordinate(item, "x"), record});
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
  for (XmlNode item : ld.children()) {
    if (item.name() != "comment") continue;
    const double y = coordinate(item, "y");
    std::size_t rung = rungs.size() - 1;
    for (std::size_t index = 0; index < rungs.size(); ++index) {
      if (rungs[index].top >= y) {
        rung = index;
        break;
      }
    }
    result.extras.comments.push_back({rung, textBelow(item.child("content"))});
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
