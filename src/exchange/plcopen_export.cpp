#include "exchange/plcopen_export.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exchange/iec_names.h"
#include "exchange/standard_form.h"
#include "exchange/xml_writer.h"
#include "model/json_writer.h"
#include "model/number_text.h"
#include "model/version.h"

namespace rungwerk::exchange {

namespace {

using model::Array;
using model::Object;
using model::Value;

std::string field(const Object& object, std::string_view name) {
  const Value* value = object.find(name);
  const auto text = value == nullptr ? std::nullopt : value->asString();
  return text ? std::string(*text) : std::string();
}

double number(const Object& object, std::string_view name) {
  const Value* value = object.find(name);
  return value == nullptr ? 0 : value->asNumber().value_or(0);
}

std::string upperKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

bool isIdentifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name) {
    const bool ok =
        c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!ok) return false;
  }
  return true;
}

XmlElement position(double x, double y) {
  XmlElement element = plcopenElement("position");
  element.set("x", model::formatNumber(x)).set("y", model::formatNumber(y));
  return element;
}

XmlElement textElement(std::string name, std::string text) {
  XmlElement element = plcopenElement(std::move(name));
  element.text = std::move(text);
  return element;
}

XmlElement xhtmlParagraph(std::string text) {
  XmlElement paragraph;
  paragraph.name = "p";
  paragraph.ns = std::string(kXhtmlNamespace);
  paragraph.text = std::move(text);
  return paragraph;
}

XmlElement addData(std::string_view name, std::string_view payloadName, std::string payload) {
  XmlElement content;
  content.name = std::string(payloadName);
  content.ns = std::string(kRungwerkNamespace);
  content.text = std::move(payload);
  XmlElement data = plcopenElement("data");
  data.set("name", std::string(name)).set("handleUnknown", "preserve").add(std::move(content));
  XmlElement holder = plcopenElement("addData");
  holder.add(std::move(data));
  return holder;
}

XmlElement typeElement(const std::string& elementary, const std::string& derived) {
  XmlElement type = plcopenElement("type");
  if (!derived.empty()) {
    XmlElement reference = plcopenElement("derived");
    reference.set("name", derived);
    type.add(std::move(reference));
  } else {
    type.add(plcopenElement(elementary));
  }
  return type;
}

// One connection from a producer's output (`parameter` names a block's output pin).
struct Link {
  std::uint64_t id = 0;
  std::string parameter;
};

XmlElement connectionPointIn(const std::vector<Link>& links) {
  XmlElement point = plcopenElement("connectionPointIn");
  for (const Link& link : links) {
    XmlElement connection = plcopenElement("connection");
    connection.set("refLocalId", std::to_string(link.id));
    if (!link.parameter.empty()) connection.set("formalParameter", link.parameter);
    point.add(std::move(connection));
  }
  return point;
}

// Every address and instance the drawing names, with the name it gets in the POU.
struct Variables {
  enum Use : std::uint8_t { Read = 1, CoilWrite = 2, DataWrite = 4, Numeric = 8 };
  struct Entry {
    std::string name;
    int uses = 0;
    std::string description;
  };
  std::map<std::string, Entry> addresses;
  std::vector<std::string> addressOrder;
  struct Instance {
    std::string name;
    std::string type;
    std::string instanceId;  // empty for the one-shots' own instances
  };
  std::map<std::string, std::size_t> instanceByKey;
  std::vector<Instance> instances;
  std::set<std::string> taken;  // upper case: IEC names ignore case
  std::map<std::string, std::pair<std::string, std::string>> symbols;

  std::string unique(std::string base) {
    std::string name = base;
    for (int suffix = 2; taken.contains(upperKey(name)); ++suffix) {
      name = base + "_" + std::to_string(suffix);
    }
    taken.insert(upperKey(name));
    return name;
  }

  const std::string& address(const std::string& address, int use) {
    auto found = addresses.find(address);
    if (found == addresses.end()) {
      Entry entry;
      const auto symbol = symbols.find(address);
      std::string base = identifierFor(address);
      if (symbol != symbols.end()) {
        base = isIdentifier(symbol->second.first) ? symbol->second.first
                                                  : identifierFor(symbol->second.first);
        entry.description = symbol->second.second;
      }
      entry.name = unique(base);
      found = addresses.emplace(address, std::move(entry)).first;
      addressOrder.push_back(address);
    }
    found->second.uses |= use;
    return found->second.name;
  }

  const std::string& instance(const std::string& instanceId, const std::string& type) {
    const std::string key = "#" + instanceId;
    auto found = instanceByKey.find(key);
    if (found == instanceByKey.end()) {
      instances.push_back({unique(identifierFor(instanceId)), type, instanceId});
      found = instanceByKey.emplace(key, instances.size() - 1).first;
    }
    return instances[found->second].name;
  }

  const std::string& trigger(const std::string& type) {
    instances.push_back({unique(type + "_" + std::to_string(instances.size() + 1)), type, ""});
    return instances.back().name;
  }
};

// Lays out and draws one rung's standard form.
struct RungDrawing {
  Variables& variables;
  std::uint64_t& nextId;
  std::string& body;  // the LD body's objects as text, written as each is drawn
  bool integerMode;

  static constexpr double kCell = 60;
  static constexpr double kRow = 60;

  // Where the objects stand in the document: project, types, pous, pou, body, LD, object.
  static constexpr int kObjectDepth = 6;

  std::uint64_t newId() { return nextId++; }

  // Objects go to text as soon as they are drawn, so a large program never lives as one tree.
  void emit(const XmlElement& object) { appendXml(body, object, kObjectDepth, kPlcopenNamespace); }

  // Width and height (in cells and rows) that a series takes.
  static std::pair<int, int> measure(const Array& series) {
    int width = 0;
    int height = 1;
    for (const Value& item : series) {
      const auto [w, h] = measureElement(*item.asObject());
      width += w;
      height = std::max(height, h);
    }
    return {width, height};
  }

  static std::pair<int, int> measureElement(const Object& element) {
    const std::string type = field(element, "type");
    if (type == "branch") {
      int width = 0;
      int height = 0;
      for (const Value& path : *element.find("paths")->asArray()) {
        const auto [w, h] = measure(*path.asArray());
        width = std::max(width, w);
        height += h;
      }
      return {width, height};
    }
    if (type == "contact" || type == "coil") return {1, 1};
    return {3, 2};  // a block with its input variables before it
  }

  std::string dataType() const { return integerMode ? "INT" : "REAL"; }

  std::vector<Link> series(const Array& items, std::vector<Link> inputs, double x, double y) {
    for (const Value& item : items) {
      const Object& element = *item.asObject();
      inputs = this->element(element, std::move(inputs), x, y);
      x += measureElement(element).first * kCell;
    }
    return inputs;
  }

  std::vector<Link> element(const Object& element, std::vector<Link> inputs, double x, double y) {
    const std::string type = field(element, "type");
    if (type == "branch") {
      std::vector<Link> outputs;
      double pathY = y;
      for (const Value& path : *element.find("paths")->asArray()) {
        for (Link& link : series(*path.asArray(), inputs, x, pathY))
          outputs.push_back(std::move(link));
        pathY += measure(*path.asArray()).second * kRow;
      }
      return outputs;
    }
    if (type == "contact" || type == "coil") return contactOrCoil(element, type, inputs, x, y);
    return block(element, type, inputs, x, y);
  }

  std::vector<Link> contactOrCoil(const Object& element, const std::string& type,
                                  const std::vector<Link>& inputs, double x, double y) {
    const std::uint64_t id = newId();
    XmlElement object = plcopenElement(type);
    object.set("localId", std::to_string(id)).set("height", "20").set("width", "21");
    if (type == "contact") {
      if (field(element, "contactType") == "NC") object.set("negated", "true");
      const std::string edge = field(element, "edgeType");
      if (edge == "RISING") object.set("edge", "rising");
      if (edge == "FALLING") object.set("edge", "falling");
    } else {
      const std::string coil = field(element, "coilType");
      if (coil == "SET") object.set("storage", "set");
      if (coil == "RESET") object.set("storage", "reset");
    }
    const int use = type == "contact" ? Variables::Read : Variables::CoilWrite;
    object.add(position(x + 20, y + 10))
        .add(connectionPointIn(inputs))
        .add(plcopenElement("connectionPointOut"))
        .add(textElement("variable", variables.address(field(element, "address"), use)));
    emit(object);
    return {Link{id, ""}};
  }

  // An input pin of a block and what feeds it: the power, a variable or a literal.
  struct Pin {
    std::string name;
    std::vector<Link> power;
    std::string expression;  // a variable name or literal when not the power
  };

  std::vector<Link> block(const Object& element, const std::string& kind,
                          const std::vector<Link>& inputs, double x, double y) {
    std::vector<Pin> pins;
    std::vector<std::string> outputs;
    std::string typeName;
    std::string instanceName;
    std::string powerOut;
    std::string dataOut;  // the output pin written to `outputAddress` or `destination`
    std::string dataTarget;
    const auto nameOf = [&](const std::string& address, int use) {
      return variables.address(address, use);
    };
    const int numeric = Variables::Read | Variables::Numeric;
    if (kind == "timer") {
      typeName = field(element, "timerType");
      instanceName = variables.instance(field(element, "instanceId"), typeName);
      pins = {{"IN", inputs, ""}, {"PT", {}, durationLiteral(number(element, "preset"))}};
      outputs = {"Q", "ET"};
      powerOut = "Q";
    } else if (kind == "counter") {
      typeName = field(element, "counterType");
      instanceName = variables.instance(field(element, "instanceId"), typeName);
      const std::string reset = field(element, "resetAddress");
      const std::string resetPin = reset.empty() ? "FALSE" : nameOf(reset, Variables::Read);
      const std::string preset = model::formatNumber(number(element, "preset"));
      if (typeName == "CTU") {
        pins = {{"CU", inputs, ""}, {"R", {}, resetPin}, {"PV", {}, preset}};
        outputs = {"Q", "CV"};
        powerOut = "Q";
      } else if (typeName == "CTD") {
        pins = {{"CD", inputs, ""}, {"LD", {}, resetPin}, {"PV", {}, preset}};
        outputs = {"Q", "CV"};
        powerOut = "Q";
      } else {
        pins = {{"CU", inputs, ""},
                {"CD", {}, "FALSE"},
                {"R", {}, resetPin},
                {"LD", {}, "FALSE"},
                {"PV", {}, preset}};
        outputs = {"QU", "QD", "CV"};
        powerOut = "QU";
      }
    } else if (kind == "oneshot") {
      typeName = field(element, "edgeType") == "RISING" ? "R_TRIG" : "F_TRIG";
      instanceName = variables.trigger(typeName);
      pins = {{"EN", inputs, ""}, {"CLK", {}, nameOf(field(element, "address"), Variables::Read)}};
      outputs = {"ENO", "Q"};
      powerOut = "Q";
    } else if (kind == "gate") {
      typeName = field(element, "gateType");
      pins = {{"EN", inputs, ""}};
      int index = 1;
      for (const Value& input : *element.find("inputs")->asArray()) {
        const std::string pin = typeName == "NOT" ? "IN" : "IN" + std::to_string(index++);
        pins.push_back(
            {pin, {}, nameOf(std::string(input.asString().value_or("")), Variables::Read)});
        if (typeName == "NOT") break;
      }
      outputs = {"ENO", "OUT"};
      powerOut = "OUT";
      dataOut = "OUT";
      dataTarget = nameOf(field(element, "outputAddress"), Variables::DataWrite);
    } else if (kind == "math" || kind == "compare") {
      static const std::map<std::string, std::string> compareBlocks{
          {"==", "EQ"}, {"!=", "NE"}, {">", "GT"}, {"<", "LT"}, {">=", "GE"}, {"<=", "LE"}};
      typeName =
          kind == "math" ? field(element, "operator") : compareBlocks.at(field(element, "op"));
      pins = {{"EN", inputs, ""},
              {"IN1", {}, nameOf(field(element, "inputA"), numeric)},
              {"IN2", {}, nameOf(field(element, "inputB"), numeric)}};
      outputs = {"ENO", "OUT"};
      powerOut = kind == "math" ? "ENO" : "OUT";
      dataOut = "OUT";
      const int written =
          kind == "math" ? Variables::DataWrite | Variables::Numeric : Variables::DataWrite;
      dataTarget = nameOf(field(element, "outputAddress"), written);
    } else {  // move
      typeName = "MOVE";
      pins = {{"EN", inputs, ""}, {"IN", {}, nameOf(field(element, "source"), numeric)}};
      outputs = {"ENO", "OUT"};
      powerOut = "ENO";
      dataOut = "OUT";
      dataTarget = nameOf(field(element, "destination"), Variables::DataWrite | Variables::Numeric);
    }

    const std::uint64_t id = newId();
    XmlElement block = plcopenElement("block");
    const double height = 20.0 * static_cast<double>(std::max(pins.size(), outputs.size()) + 1);
    block.set("localId", std::to_string(id))
        .set("width", "80")
        .set("height", model::formatNumber(height));
    block.set("typeName", typeName);
    if (!instanceName.empty()) block.set("instanceName", instanceName);
    block.add(position(x + 2 * kCell, y));
    XmlElement inputVariables = plcopenElement("inputVariables");
    double pinY = y + 20;
    for (Pin& pin : pins) {
      std::vector<Link> feed = std::move(pin.power);
      if (!pin.expression.empty()) {
        const std::uint64_t source = newId();
        XmlElement in = plcopenElement("inVariable");
        in.set("localId", std::to_string(source)).set("height", "20").set("width", "80");
        in.add(position(x + 20, pinY))
            .add(plcopenElement("connectionPointOut"))
            .add(textElement("expression", pin.expression));
        emit(in);
        feed = {Link{source, ""}};
      }
      XmlElement variable = plcopenElement("variable");
      variable.set("formalParameter", pin.name).add(connectionPointIn(feed));
      inputVariables.add(std::move(variable));
      pinY += 20;
    }
    XmlElement outputVariables = plcopenElement("outputVariables");
    for (const std::string& output : outputs) {
      XmlElement variable = plcopenElement("variable");
      variable.set("formalParameter", output).add(plcopenElement("connectionPointOut"));
      outputVariables.add(std::move(variable));
    }
    block.add(std::move(inputVariables))
        .add(plcopenElement("inOutVariables"))
        .add(std::move(outputVariables));
    emit(block);
    if (!dataOut.empty()) {
      XmlElement out = plcopenElement("outVariable");
      out.set("localId", std::to_string(newId())).set("height", "20").set("width", "80");
      out.add(position(x + 2 * kCell + 100, y + height))
          .add(connectionPointIn({Link{id, dataOut}}))
          .add(textElement("expression", dataTarget));
      emit(out);
    }
    return {Link{id, powerOut}};
  }
};

XmlElement variableList(const std::string& listName) { return plcopenElement(listName); }

XmlElement variableElement(const std::string& name, const std::optional<std::string>& location,
                           XmlElement type, std::string_view dataName, std::string_view payloadName,
                           const std::string& payload, const std::string& description) {
  XmlElement variable = plcopenElement("variable");
  variable.set("name", name);
  if (location) variable.set("address", *location);
  variable.add(std::move(type));
  variable.add(addData(dataName, payloadName, payload));
  if (!description.empty()) {
    XmlElement documentation = plcopenElement("documentation");
    documentation.add(xhtmlParagraph(description));
    variable.add(std::move(documentation));
  }
  return variable;
}

}  // namespace

PlcopenExport exportPlcopen(const model::LadderProgram& program,
                            std::string_view creationDateTime) {
  PlcopenExportPieces pieces = exportPlcopenPieces(program, creationDateTime);
  // Joined in the body's own buffer, which the drawing left room in: a second buffer of its size
  // would cost as much again in fresh memory.
  pieces.body.reserve(pieces.head.size() + pieces.body.size() + pieces.tail.size());
  pieces.body.insert(0, pieces.head);
  pieces.body += pieces.tail;
  return {std::move(pieces.body), std::move(pieces.approximations)};
}

PlcopenExportPieces exportPlcopenPieces(const model::LadderProgram& program,
                                        std::string_view creationDateTime) {
  const ExchangeExtras extras = extrasOf(program);
  const std::string programName(program.name().value_or(""));
  const std::string pouName = identifierFor(programName);
  Variables variables;
  variables.taken.insert(upperKey(pouName));
  for (const ProgramSymbol& symbol : extras.symbols) {
    variables.symbols[symbol.address] = {symbol.name, symbol.description};
  }
  Approximations approximations;
  std::string objects;
  std::uint64_t nextId = 1;
  RungDrawing drawing{variables, nextId, objects, program.integerMode().value_or(false)};

  std::multimap<std::size_t, const RungComment*> commentsByRung;
  for (const RungComment& comment : extras.comments) commentsByRung.emplace(comment.rung, &comment);

  double rungTop = 0;
  std::size_t rungIndex = 0;
  const auto rungs = program.rungs().value_or(model::RungList{});
  for (const model::Rung& rung : rungs) {
    // A large program's body is tens of megabytes: doubling the buffer as it fills would copy
    // it over and over, so it grows once to what the rungs so far foretell for all of them.
    if (rungIndex > 0 && objects.size() > objects.capacity() / 8 * 7) {
      const std::size_t foretold = objects.size() / rungIndex * rungs.size() / 8 * 9;
      objects.reserve(std::max(foretold, objects.capacity() / 2 * 3));
    }
    const auto [firstComment, endComment] = commentsByRung.equal_range(rungIndex);
    for (auto entry = firstComment; entry != endComment; ++entry) {
      const RungComment& comment = *entry->second;
      XmlElement object = plcopenElement("comment");
      object.set("localId", std::to_string(nextId++)).set("height", "40").set("width", "600");
      XmlElement content = plcopenElement("content");
      content.add(xhtmlParagraph(comment.text));
      object.add(position(0, rungTop)).add(std::move(content));
      drawing.emit(object);
      rungTop += RungDrawing::kRow;
    }
    const Array form = standardSeries(rung.series().value_or(model::Series{}), &approximations);
    const auto [width, height] = RungDrawing::measure(form);
    const std::uint64_t railId = nextId++;
    XmlElement rail = plcopenElement("leftPowerRail");
    rail.set("localId", std::to_string(railId)).set("height", "40").set("width", "3");
    XmlElement railOut = plcopenElement("connectionPointOut");
    railOut.set("formalParameter", "");
    rail.add(position(0, rungTop)).add(std::move(railOut));
    rail.add(
        addData(kRungData, "rung", model::writeJson(rung.toValue(), model::JsonLayout::Compact)));
    drawing.emit(rail);
    const std::vector<Link> ends =
        drawing.series(form, {Link{railId, ""}}, RungDrawing::kCell, rungTop);
    XmlElement right = plcopenElement("rightPowerRail");
    right.set("localId", std::to_string(nextId++)).set("height", "40").set("width", "3");
    right.add(position(RungDrawing::kCell * (width + 2), rungTop)).add(connectionPointIn(ends));
    drawing.emit(right);
    rungTop += RungDrawing::kRow * height + RungDrawing::kRow;
    ++rungIndex;
  }

  // Symbols of addresses that no rung uses still travel, as variables nothing reads.
  for (const ProgramSymbol& symbol : extras.symbols) variables.address(symbol.address, 0);

  // The interface: inputs for what the program only reads, outputs for what coils write, locals
  // for the rest and for the block instances.
  XmlElement inputs = variableList("inputVars");
  XmlElement outputs = variableList("outputVars");
  XmlElement locals = variableList("localVars");
  for (const std::string& address : variables.addressOrder) {
    const Variables::Entry& entry = variables.addresses.at(address);
    const bool numeric = (entry.uses & Variables::Numeric) != 0;
    const std::string type = numeric ? drawing.dataType() : "BOOL";
    XmlElement variable = variableElement(entry.name, locationOf(address), typeElement(type, ""),
                                          kAddressData, "address", address, entry.description);
    if ((entry.uses & Variables::CoilWrite) != 0) {
      outputs.add(std::move(variable));
    } else if ((entry.uses & (Variables::DataWrite | Variables::CoilWrite)) == 0) {
      inputs.add(std::move(variable));
    } else {
      locals.add(std::move(variable));
    }
  }
  for (const Variables::Instance& instance : variables.instances) {
    XmlElement variable = plcopenElement("variable");
    variable.set("name", instance.name).add(typeElement("", instance.type));
    if (!instance.instanceId.empty()) {
      variable.add(addData(kInstanceData, "instance", instance.instanceId));
    }
    locals.add(std::move(variable));
  }
  XmlElement interface = plcopenElement("interface");
  for (XmlElement* list : {&inputs, &outputs, &locals}) {
    if (!list->children.empty()) interface.add(std::move(*list));
  }

  XmlElement pou = plcopenElement("pou");
  pou.set("name", pouName).set("pouType", "program");
  const XmlElement programData = addData(
      kProgramData, "program",
      model::writeJson(program.withRungs(model::RungList{}).toValue(), model::JsonLayout::Compact));

  XmlElement project = plcopenElement("project");
  XmlElement fileHeader = plcopenElement("fileHeader");
  fileHeader.set("companyName", "Rungwerk")
      .set("productName", "Rungwerk")
      .set("productVersion", model::coreVersion())
      .set("creationDateTime", std::string(creationDateTime));
  XmlElement contentHeader = plcopenElement("contentHeader");
  contentHeader.set("name", programName);
  XmlElement coordinateInfo = plcopenElement("coordinateInfo");
  for (const char* language : {"fbd", "ld", "sfc"}) {
    XmlElement scaling = plcopenElement("scaling");
    scaling.set("x", "1").set("y", "1");
    XmlElement holder = plcopenElement(language);
    holder.add(std::move(scaling));
    coordinateInfo.add(std::move(holder));
  }
  contentHeader.add(std::move(coordinateInfo));

  XmlElement instance = plcopenElement("pouInstance");
  instance.set("name", "instance0").set("typeName", pouName);
  XmlElement task = plcopenElement("task");
  task.set("name", "MainTask")
      .set("interval", durationLiteral(program.cycleTime().value_or(100)))
      .set("priority", "0");
  task.add(std::move(instance));
  XmlElement resource = plcopenElement("resource");
  resource.set("name", "Resource0").add(std::move(task));
  XmlElement configuration = plcopenElement("configuration");
  configuration.set("name", "Config0").add(std::move(resource));
  XmlElement configurations = plcopenElement("configurations");
  configurations.add(std::move(configuration));
  XmlElement instances = plcopenElement("instances");
  instances.add(std::move(configurations));

  // The document in its order, the LD body's objects already text: what comes before and after
  // them is written apart.
  const std::string_view ns = kPlcopenNamespace;
  std::string text(kXmlDeclaration);
  appendStartTag(text, project, 0, "");
  appendXml(text, fileHeader, 1, ns);
  appendXml(text, contentHeader, 1, ns);
  appendStartTag(text, plcopenElement("types"), 1, ns);
  appendXml(text, plcopenElement("dataTypes"), 2, ns);
  appendStartTag(text, plcopenElement("pous"), 2, ns);
  appendStartTag(text, pou, 3, ns);
  appendXml(text, interface, 4, ns);
  appendStartTag(text, plcopenElement("body"), 4, ns);
  std::string tail;
  if (objects.empty()) {
    appendXml(text, plcopenElement("LD"), 5, ns);
  } else {
    appendStartTag(text, plcopenElement("LD"), 5, ns);
    appendEndTag(tail, "LD", 5);
  }
  appendEndTag(tail, "body", 4);
  appendXml(tail, programData, 4, ns);
  appendEndTag(tail, "pou", 3);
  appendEndTag(tail, "pous", 2);
  appendEndTag(tail, "types", 1);
  appendXml(tail, instances, 1, ns);
  appendEndTag(tail, "project", 0);
  return {std::move(text), std::move(objects), std::move(tail), approximations.summary()};
}

}  // namespace rungwerk::exchange
