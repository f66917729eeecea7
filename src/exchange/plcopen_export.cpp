/*
 * Writes a ladder program as a PLCopen XML project. exportPlcopenTo draws every rung first: it
 * converts each rung to its standard form and writes its LD objects into a buffer that goes to the
 * sink in pieces as the Objects section. Drawing is also what fills Variables with every address
 * and block instance, so the interface can only be written after it, into the Head section. The
 * text that follows the LD objects is handed over last as the Tail. exportPlcopen collects those
 * pieces and joins them in the order of the section values into one document.
 */
#include "exchange/plcopen_export.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// A missing or non-string field reads as the empty string, so the code below compares against ""
// instead of testing for presence.
std::string field(const Object& object, std::string_view name) {
  const Value* value = object.find(name);
  const auto text = value == nullptr ? std::nullopt : value->asString();
  return text ? std::string(*text) : std::string();
}

// A missing or non-numeric field reads as 0.
double number(const Object& object, std::string_view name) {
  const Value* value = object.find(name);
  return value == nullptr ? 0 : value->asNumber().value_or(0);
}

// Upper-cases ASCII letters only; the names compared this way are made of ASCII letters, digits
// and underscores.
std::string upperKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// True for a non-empty run of ASCII letters, digits and underscores that does not start with a
// digit; a symbol name that passes is used unchanged as its variable's name.
bool isIdentifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name) {
    const bool ok =
        c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!ok) return false;
  }
  return true;
}

constexpr std::string_view kNs = kPlcopenNamespace;

// A number as the file writes it, for the positions and sizes that are whole numbers nearly
// always: without the general formatting's cost.
std::string numberText(double value) {
  // Whole numbers from 0 up to 1e15 print as plain integers (120 -> "120"); negatives, fractions
  // and larger values go through model::formatNumber.
  if (value >= 0 && value < 1e15 && value == static_cast<double>(static_cast<long long>(value))) {
    return std::to_string(static_cast<long long>(value));
  }
  return model::formatNumber(value);
}

void writePosition(XmlTextWriter& out, double x, double y) {
  out.open("position", kNs).attribute("x", numberText(x)).attribute("y", numberText(y)).close();
}

void writeXhtmlParagraph(XmlTextWriter& out, std::string_view text) {
  out.leaf("p", kXhtmlNamespace, text);
}

// Wraps a payload as addData/data with handleUnknown="preserve", with the payload element in
// Rungwerk's namespace; the rung, program, address and instance data are written this way.
void writeAddData(XmlTextWriter& out, std::string_view name, std::string_view payloadName,
                  std::string_view payload) {
  out.open("addData", kNs)
      .open("data", kNs)
      .attribute("name", name)
      .attribute("handleUnknown", "preserve")
      .leaf(payloadName, kRungwerkNamespace, payload)
      .close()
      .close();
}

// A derived type's name takes precedence; otherwise the elementary type is written as an empty
// element of that name, such as BOOL.
void writeType(XmlTextWriter& out, std::string_view elementary, std::string_view derived) {
  out.open("type", kNs);
  if (!derived.empty()) {
    out.open("derived", kNs).attribute("name", derived).close();
  } else {
    out.empty(elementary, kNs);
  }
  out.close();
}

// One connection from a producer's output (`parameter` names a block's output pin).
struct Link {
  std::uint64_t id = 0;
  std::string_view parameter;  // one of the pin names, constants
};

// Writes one connection per link, and several links into one point join their power as an OR.
// formalParameter is written only for links from a block's output pin.
void writeConnectionPointIn(XmlTextWriter& out, const std::vector<Link>& links) {
  out.open("connectionPointIn", kNs);
  for (const Link& link : links) {
    out.open("connection", kNs).attribute("refLocalId", std::to_string(link.id));
    if (!link.parameter.empty()) out.attribute("formalParameter", link.parameter);
    out.close();
  }
  out.close();
}

// Every address and instance the drawing names, with the name it gets in the POU.
struct Variables {
  // Flags that are ORed together in Entry::uses; they decide which interface list an address goes
  // into and what type it gets.
  enum Use : std::uint8_t { Read = 1, CoilWrite = 2, DataWrite = 4, Numeric = 8 };
  struct Entry {
    std::string address;
    std::string name;
    int uses = 0;
    std::string description;
  };
  // In the order of first use, found by address.
  std::vector<Entry> addresses;
  // Position in addresses for each address; entries are only appended, so these positions stay
  // valid.
  std::unordered_map<std::string, std::size_t> addressIndex;
  struct Instance {
    std::string name;
    std::string type;
    std::string instanceId;  // empty for the one-shots' own instances
  };
  // Keys are "#" followed by the instanceId, so blocks that share an instanceId share one
  // instance.
  std::unordered_map<std::string, std::size_t> instanceByKey;
  std::vector<Instance> instances;
  // The POU's name is added before any variable is named, so no variable or instance can take it.
  std::unordered_set<std::string> taken;  // upper case: IEC names ignore case
  // Maps an address to its symbol's name and description; filled before drawing starts.
  std::unordered_map<std::string, std::pair<std::string, std::string>> symbols;

  // Appends _2, _3 and so on until the upper-cased name is new. Case is ignored, so if "I_0_0" is
  // taken, "i_0_0" collides too and becomes "i_0_0_2".
  std::string unique(const std::string& base) {
    std::string name = base;
    for (int suffix = 2; !taken.insert(upperKey(name)).second; ++suffix) {
      name = base + "_" + std::to_string(suffix);
    }
    return name;
  }

  // The first use of an address fixes its name: the symbol's name if it has one (run through
  // identifierFor unless it is already an identifier), otherwise identifierFor of the address,
  // then made unique. Every use ORs its flags into uses. The returned reference lasts only until
  // the next new address is added, since addresses may grow.
  const std::string& address(const std::string& address, int use) {
    auto [found, added] = addressIndex.try_emplace(address, addresses.size());
    if (added) {
      Entry entry{address, {}, 0, {}};
      const auto symbol = symbols.find(address);
      std::string base = identifierFor(address);
      if (symbol != symbols.end()) {
        base = isIdentifier(symbol->second.first) ? symbol->second.first
                                                  : identifierFor(symbol->second.first);
        entry.description = symbol->second.second;
      }
      entry.name = unique(base);
      addresses.push_back(std::move(entry));
    }
    Entry& entry = addresses[found->second];
    entry.uses |= use;
    return entry.name;
  }

  // The first call for an instanceId creates the instance with the type given; later calls return
  // the same name whatever type they pass.
  const std::string& instance(const std::string& instanceId, const std::string& type) {
    const std::string key = "#" + instanceId;
    auto found = instanceByKey.find(key);
    if (found == instanceByKey.end()) {
      instances.push_back({unique(identifierFor(instanceId)), type, instanceId});
      found = instanceByKey.emplace(key, instances.size() - 1).first;
    }
    return instances[found->second].name;
  }

  // Adds a new instance on every call, with no instanceId, named after the type and the count so
  // far: with two instances already present, R_TRIG gives "R_TRIG_3".
  const std::string& trigger(const std::string& type) {
    instances.push_back({unique(type + "_" + std::to_string(instances.size() + 1)), type, ""});
    return instances.back().name;
  }
};

// Lays out and draws one rung's standard form.
struct RungDrawing {
  // Shared with the whole export, so names stay unique across rungs.
  Variables& variables;
  // One counter for the whole document: comments, rails and every drawn object take the next
  // value, so each localId is used once.
  std::uint64_t& nextId;
  XmlTextWriter& body;  // the LD body's objects as text, written as each is drawn
  // When true, numeric variables are INT instead of REAL.
  bool integerMode;

  // Grid sizes in document units; a block's three cells hold its input variables at x+20 and the
  // block itself at x+120.
  static constexpr double kCell = 60;
  static constexpr double kRow = 60;

  std::uint64_t newId() { return nextId++; }

  // Width and height (in cells and rows) that a series takes.
  static std::pair<int, int> measure(const Array& series) {
    // Widths add up and the tallest element sets the height; an empty series is 0 wide and 1 tall.
    int width = 0;
    int height = 1;
    for (const Value& item : series) {
      const auto [w, h] = measureElement(*item.asObject());
      width += w;
      height = std::max(height, h);
    }
    return {width, height};
  }

  // A branch stacks its paths: it is as wide as its widest path and as tall as all its paths
  // together. Example: paths [contact, contact] and [timer] measure 2x1 and 3x2, so the branch is
  // 3 wide and 3 tall.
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

  // Passes power along a series: each element's output links become the next element's inputs, and
  // x moves right by the element's width in cells. Returns the links that leave the last element.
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
      // Every path is drawn from the same inputs, each below the one before by that path's height.
      // Their outputs are gathered, so whatever follows the branch connects to all of them, which
      // reads as an OR.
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
    const bool contact = type == "contact";
    body.open(contact ? "contact" : "coil", kNs)
        .attribute("localId", std::to_string(id))
        .attribute("height", "20")
        .attribute("width", "21");
    if (contact) {
      // Any contactType other than "NC" is drawn as a normally open contact; edgeType adds a
      // rising or falling edge. For coils, coilType adds set or reset storage, and any other value
      // adds none.
      if (field(element, "contactType") == "NC") body.attribute("negated", "true");
      const std::string edge = field(element, "edgeType");
      if (edge == "RISING") body.attribute("edge", "rising");
      if (edge == "FALLING") body.attribute("edge", "falling");
    } else {
      const std::string coil = field(element, "coilType");
      if (coil == "SET") body.attribute("storage", "set");
      if (coil == "RESET") body.attribute("storage", "reset");
    }
    // Contacts mark their address as read and coils mark theirs as coil-written, which later puts
    // a coil's address among the outputs.
    const int use = contact ? Variables::Read : Variables::CoilWrite;
    // The element is drawn 20 units right of and 10 below its cell's corner.
    writePosition(body, x + 20, y + 10);
    writeConnectionPointIn(body, inputs);
    body.empty("connectionPointOut", kNs)
        .leaf("variable", kNs, variables.address(field(element, "address"), use))
        .close();
    // A contact or coil has one unnamed output, so whatever follows connects to it without a
    // formalParameter.
    return {Link{id, ""}};
  }

  // An input pin of a block and what feeds it: the power, a variable or a literal.
  struct Pin {
    std::string name;
    // Links that bring power into the pin; used when expression is empty.
    std::vector<Link> power;
    std::string expression;  // a variable name or literal when not the power
  };

  // Sets up, for each kind of block, the block type, its instance, the input pins and what feeds
  // them, the output pins, the pin whose power continues the rung, and any output written to an
  // address. It then draws the pins' inVariables, the block and, for a data output, an
  // outVariable, and returns the link from the power output.
  std::vector<Link> block(const Object& element, const std::string& kind,
                          const std::vector<Link>& inputs, double x, double y) {
    std::vector<Pin> pins;
    std::vector<std::string_view> outputs;
    std::string typeName;
    std::string instanceName;
    // The output pin that carries power on to the next element.
    std::string_view powerOut;
    std::string_view dataOut;  // the output pin written to `outputAddress` or `destination`
    std::string dataTarget;
    // Returns the name by value (the lambda's deduced return type drops the reference), so it
    // stays valid while later addresses are added.
    const auto nameOf = [&](const std::string& address, int use) {
      return variables.address(address, use);
    };
    // Operands of math, compare and move blocks are read as numbers, so they get INT or REAL
    // instead of BOOL.
    const int numeric = Variables::Read | Variables::Numeric;
    if (kind == "timer") {
      typeName = field(element, "timerType");
      instanceName = variables.instance(field(element, "instanceId"), typeName);
      // The preset is in milliseconds: 500 gives the PT literal "T#500ms".
      pins = {{"IN", inputs, ""}, {"PT", {}, durationLiteral(number(element, "preset"))}};
      outputs = {"Q", "ET"};
      powerOut = "Q";
    } else if (kind == "counter") {
      typeName = field(element, "counterType");
      instanceName = variables.instance(field(element, "instanceId"), typeName);
      const std::string reset = field(element, "resetAddress");
      // With no reset address, the constant FALSE is wired into the reset pin.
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
        // Any counterType other than CTU and CTD is drawn with five pins: the rung drives CU, CD
        // and LD are held at FALSE, and QU carries the power on.
        pins = {{"CU", inputs, ""},
                {"CD", {}, "FALSE"},
                {"R", {}, resetPin},
                {"LD", {}, "FALSE"},
                {"PV", {}, preset}};
        outputs = {"QU", "QD", "CV"};
        powerOut = "QU";
      }
    } else if (kind == "oneshot") {
      // Any edgeType other than "RISING" gives F_TRIG.
      typeName = field(element, "edgeType") == "RISING" ? "R_TRIG" : "F_TRIG";
      // A one-shot has no instanceId, so each one gets a new R_TRIG or F_TRIG instance of its own.
      instanceName = variables.trigger(typeName);
      // EN takes the rung's power and CLK the watched address; Q carries the power on.
      pins = {{"EN", inputs, ""}, {"CLK", {}, nameOf(field(element, "address"), Variables::Read)}};
      outputs = {"ENO", "Q"};
      powerOut = "Q";
    } else if (kind == "gate") {
      typeName = field(element, "gateType");
      pins = {{"EN", inputs, ""}};
      int index = 1;
      for (const Value& input : *element.find("inputs")->asArray()) {
        // NOT reads only its first input, on pin IN; other gates number their pins IN1, IN2 and so
        // on, in the order of the inputs.
        const std::string pin = typeName == "NOT" ? "IN" : "IN" + std::to_string(index++);
        pins.push_back(
            {pin, {}, nameOf(std::string(input.asString().value_or("")), Variables::Read)});
        if (typeName == "NOT") break;
      }
      outputs = {"ENO", "OUT"};
      powerOut = "OUT";
      dataOut = "OUT";
      // A gate's result is both the power passed on and the value written to outputAddress.
      dataTarget = nameOf(field(element, "outputAddress"), Variables::DataWrite);
    } else if (kind == "math" || kind == "compare") {
      static const std::map<std::string, std::string> compareBlocks{
          {"==", "EQ"}, {"!=", "NE"}, {">", "GT"}, {"<", "LT"}, {">=", "GE"}, {"<=", "LE"}};
      // Compare ops become IEC block names (">=" becomes GE); math operators are used unchanged as
      // the block type.
      typeName =
          kind == "math" ? field(element, "operator") : compareBlocks.at(field(element, "op"));
      pins = {{"EN", inputs, ""},
              {"IN1", {}, nameOf(field(element, "inputA"), numeric)},
              {"IN2", {}, nameOf(field(element, "inputB"), numeric)}};
      outputs = {"ENO", "OUT"};
      // A math block passes power on through ENO, while a compare passes its boolean OUT on as the
      // power.
      powerOut = kind == "math" ? "ENO" : "OUT";
      dataOut = "OUT";
      // A compare's result is boolean, so only math marks its target as numeric.
      const int written =
          kind == "math" ? Variables::DataWrite | Variables::Numeric : Variables::DataWrite;
      dataTarget = nameOf(field(element, "outputAddress"), written);
    } else {  // move
      // Every kind not named above is drawn as a MOVE from source to destination.
      typeName = "MOVE";
      pins = {{"EN", inputs, ""}, {"IN", {}, nameOf(field(element, "source"), numeric)}};
      outputs = {"ENO", "OUT"};
      powerOut = "ENO";
      dataOut = "OUT";
      dataTarget = nameOf(field(element, "destination"), Variables::DataWrite | Variables::Numeric);
    }

    // The block's id is taken before those of its inVariables, so its localId is the lowest in the
    // group.
    const std::uint64_t id = newId();
    // The literals and variables the pins read stand before the block, in the pins' order.
    double pinY = y + 20;
    // feeds[i] drives pins[i]: either the rung's power or a single link to the inVariable drawn
    // for that pin.
    std::vector<std::vector<Link>> feeds;
    for (Pin& pin : pins) {
      std::vector<Link> feed = std::move(pin.power);
      if (!pin.expression.empty()) {
        // Each literal or variable that feeds a pin becomes its own inVariable, stacked 20 units
        // apart from y+20 in pin order.
        const std::uint64_t source = newId();
        body.open("inVariable", kNs)
            .attribute("localId", std::to_string(source))
            .attribute("height", "20")
            .attribute("width", "80");
        writePosition(body, x + 20, pinY);
        body.empty("connectionPointOut", kNs).leaf("expression", kNs, pin.expression).close();
        feed = {Link{source, ""}};
      }
      feeds.push_back(std::move(feed));
      pinY += 20;
    }
    // Twenty units for each entry of the longer pin list plus one more: a counter with five input
    // pins and three outputs is 120 tall.
    const double height = 20.0 * static_cast<double>(std::max(pins.size(), outputs.size()) + 1);
    body.open("block", kNs)
        .attribute("localId", std::to_string(id))
        .attribute("width", "80")
        .attribute("height", numberText(height))
        .attribute("typeName", typeName);
    if (!instanceName.empty()) body.attribute("instanceName", instanceName);
    // The block stands two cells right of its corner, after the column of its inVariables.
    writePosition(body, x + 2 * kCell, y);
    body.open("inputVariables", kNs);
    for (std::size_t index = 0; index < pins.size(); ++index) {
      body.open("variable", kNs).attribute("formalParameter", pins[index].name);
      writeConnectionPointIn(body, feeds[index]);
      body.close();
    }
    // Closes inputVariables; inOutVariables is always written empty.
    body.close().empty("inOutVariables", kNs).open("outputVariables", kNs);
    // Output pins are written with an empty connectionPointOut; the next element or outVariable
    // refers to them by formalParameter.
    for (const std::string_view output : outputs) {
      body.open("variable", kNs)
          .attribute("formalParameter", output)
          .empty("connectionPointOut", kNs)
          .close();
    }
    body.close().close();
    // Only gates, math, compare and move have a data output. For them, an outVariable wired from
    // that pin, below and to the right of the block, names the target.
    if (!dataOut.empty()) {
      body.open("outVariable", kNs)
          .attribute("localId", std::to_string(newId()))
          .attribute("height", "20")
          .attribute("width", "80");
      writePosition(body, x + 2 * kCell + 100, y + height);
      writeConnectionPointIn(body, {Link{id, dataOut}});
      body.leaf("expression", kNs, dataTarget).close();
    }
    // The power continues from the named pin, such as Q of a timer or ENO of a MOVE.
    return {Link{id, powerOut}};
  }
};

// An address's variable: its name, its IEC location where it has one, its type, the address
// itself for Rungwerk and its description.
void writeVariable(XmlTextWriter& out, const std::string& name,
                   const std::optional<std::string>& location, std::string_view type,
                   std::string_view address, const std::string& description) {
  out.open("variable", kNs).attribute("name", name);
  // Only addresses that locationOf accepts get an IEC address attribute; the addData below carries
  // the address itself for every variable.
  if (location) out.attribute("address", *location);
  writeType(out, type, "");
  writeAddData(out, kAddressData, "address", address);
  if (!description.empty()) {
    out.open("documentation", kNs);
    writeXhtmlParagraph(out, description);
    out.close();
  }
  out.close();
}

// Text that a writer appends to, handed to the sink a piece of a few megabytes at a time, cut
// between elements; the same buffer then takes the next piece. The page makes a Blob of each
// piece, and a Blob has a cost of its own beside its bytes: a piece is large enough that there
// are few of them, and small enough that the module's memory never holds much of the file.
class PieceText {
 public:
  // Each piece holds 8 MiB (2^23 bytes).
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 23;

  PieceText(const ExportSink& sink, ExportSection section) : sink_(sink), section_(section) {
    // Half a piece more is reserved, because a piece is cut only between elements and usually
    // grows past the threshold before it is.
    current_.reserve(kPieceBytes + kPieceBytes / 2);
  }

  // The writer appends to this string directly; flush clears it in place, so the writer's
  // reference stays valid for the whole export.
  std::string& current() { return current_; }

  // Hands over the piece when it is full; only between elements.
  void cutIfFull() {
    // Called only between whole elements, so every piece handed over ends on an element boundary.
    if (current_.size() >= kPieceBytes) flush();
  }

  // Hands over what is left.
  void flush() {
    // An empty buffer is not handed over, so the sink never gets an empty piece from a PieceText.
    if (!current_.empty()) sink_(section_, current_);
    current_.clear();
  }

 private:
  // Held by reference, so the sink must outlive the PieceText.
  const ExportSink& sink_;
  ExportSection section_;
  std::string current_;
};

}  // namespace

// Runs the piece-by-piece export into memory: pieces are collected per section, their sizes summed
// so that the text is allocated once, and the sections joined in the order of their values.
// Returns the text together with the approximations summary.
PlcopenExport exportPlcopen(const model::LadderProgram& program,
                            std::string_view creationDateTime) {
  // One list for each section, indexed by the section's integer value.
  std::vector<std::string> sections[3];
  std::string approximations = exportPlcopenTo(
      program, creationDateTime, [&](ExportSection section, std::string_view piece) {
        sections[static_cast<int>(section)].emplace_back(piece);
      });
  std::size_t size = 0;
  for (const auto& pieces : sections) {
    for (const std::string& piece : pieces) size += piece.size();
  }
  std::string text;
  text.reserve(size);
  for (const auto& pieces : sections) {
    for (const std::string& piece : pieces) text += piece;
  }
  return {std::move(text), std::move(approximations)};
}

std::string exportPlcopenTo(const model::LadderProgram& program, std::string_view creationDateTime,
                            const ExportSink& sink) {
  const ExchangeExtras extras = extrasOf(program);
  const std::string programName(program.name().value_or(""));
  // The POU is named after the program, made into an identifier like an address, so an unnamed
  // program gives "V_".
  const std::string pouName = identifierFor(programName);
  Variables variables;
  // Reserved before any variable is named, so a variable whose name matches the program's gets a
  // suffix such as "_2".
  variables.taken.insert(upperKey(pouName));
  for (const ProgramSymbol& symbol : extras.symbols) {
    // Symbols are loaded before drawing, because an address's name is fixed at its first use.
    variables.symbols[symbol.address] = {symbol.name, symbol.description};
  }
  Approximations approximations;
  // The objects go to the sink as they fill up, ahead of the head, since the head depends on what
  // drawing collects.
  PieceText objects(sink, ExportSection::Objects);
  // Where the objects stand in the document: project, types, pous, pou, body, LD, object.
  constexpr int kObjectDepth = 6;
  XmlTextWriter body(objects.current(), kObjectDepth, kNs);
  // localIds start at 1 and are shared by comments, rails, elements and pin variables.
  std::uint64_t nextId = 1;
  RungDrawing drawing{variables, nextId, body, program.integerMode().value_or(false)};

  // Comments grouped by rung index; several comments for one rung keep the order in which they
  // were inserted.
  std::multimap<std::size_t, const RungComment*> commentsByRung;
  for (const RungComment& comment : extras.comments) commentsByRung.emplace(comment.rung, &comment);

  double rungTop = 0;
  std::size_t rungIndex = 0;
  // A program without rungs draws nothing here and later gets an empty LD.
  const auto rungs = program.rungs().value_or(model::RungList{});
  for (const model::Rung& rung : rungs) {
    // Pieces are cut before a rung and never inside one, so a piece can exceed the threshold by at
    // most one rung's objects and comments.
    objects.cutIfFull();
    const auto [firstComment, endComment] = commentsByRung.equal_range(rungIndex);
    for (auto entry = firstComment; entry != endComment; ++entry) {
      const RungComment& comment = *entry->second;
      // Each comment takes a whole row, 600 wide, above its rung and pushes the rung down by one
      // row.
      body.open("comment", kNs)
          .attribute("localId", std::to_string(nextId++))
          .attribute("height", "40")
          .attribute("width", "600");
      writePosition(body, 0, rungTop);
      body.open("content", kNs);
      writeXhtmlParagraph(body, comment.text);
      body.close().close();
      rungTop += RungDrawing::kRow;
    }
    // The rung is drawn from its standard form; whatever standardSeries cannot express exactly is
    // recorded in approximations, whose summary is returned at the end.
    const Array form = standardSeries(rung.series().value_or(model::Series{}), &approximations);
    const auto [width, height] = RungDrawing::measure(form);
    // The left rail is where the first element's power comes from.
    const std::uint64_t railId = nextId++;
    body.open("leftPowerRail", kNs)
        .attribute("localId", std::to_string(railId))
        .attribute("height", "40")
        .attribute("width", "3");
    writePosition(body, 0, rungTop);
    body.open("connectionPointOut", kNs).attribute("formalParameter", "").close();
    // The rung's own JSON goes on its left rail, so each rung's source travels with its drawing.
    writeAddData(body, kRungData, "rung",
                 model::writeJson(rung.toValue(), model::JsonLayout::Compact));
    body.close();
    // Drawing starts one cell right of the rail, at the rung's top.
    const std::vector<Link> ends =
        drawing.series(form, {Link{railId, ""}}, RungDrawing::kCell, rungTop);
    body.open("rightPowerRail", kNs)
        .attribute("localId", std::to_string(nextId++))
        .attribute("height", "40")
        .attribute("width", "3");
    // The series fills cells 1 to width, so a right rail at cell width+2 leaves one empty cell
    // before it; with width 3 it stands at x=300.
    writePosition(body, RungDrawing::kCell * (width + 2), rungTop);
    writeConnectionPointIn(body, ends);
    body.close();
    // The next rung starts one empty row below this one: a rung 2 rows tall moves rungTop down by
    // 180.
    rungTop += RungDrawing::kRow * height + RungDrawing::kRow;
    ++rungIndex;
  }

  // Symbols of addresses that no rung uses still travel, as variables nothing reads.
  for (const ProgramSymbol& symbol : extras.symbols) variables.address(symbol.address, 0);

  // Everything left in the objects buffer goes out before the head starts, so the sink receives
  // all Objects pieces first.
  objects.flush();
  // The document in its order, the LD body's objects already handed over: what comes before
  // them goes to `text`, what follows them to `tail`.
  // Every rung writes its rails, so the body holds objects exactly when there are rungs.
  const bool noObjects = rungs.empty();
  // The head starts with the XML declaration, and the writer appends after it.
  PieceText text(sink, ExportSection::Head);
  text.current() = kXmlDeclaration;
  XmlTextWriter out(text.current());
  out.open("project", kNs);
  out.open("fileHeader", kNs)
      .attribute("companyName", "Rungwerk")
      .attribute("productName", "Rungwerk")
      .attribute("productVersion", model::coreVersion())
      .attribute("creationDateTime", creationDateTime)
      .close();
  out.open("contentHeader", kNs).attribute("name", programName).open("coordinateInfo", kNs);
  // A 1:1 scaling for each graphical language.
  for (const char* language : {"fbd", "ld", "sfc"}) {
    out.open(language, kNs).open("scaling", kNs).attribute("x", "1").attribute("y", "1").close();
    out.close();
  }
  out.close().close();
  out.open("types", kNs).empty("dataTypes", kNs).open("pous", kNs);
  out.open("pou", kNs).attribute("name", pouName).attribute("pouType", "program");

  // The interface: inputs for what the program only reads, outputs for what coils write, locals
  // for the rest and for the block instances.
  enum class List { Inputs, Outputs, Locals };
  // Coil-written addresses are outputs even if they are also read or data-written; addresses that
  // are only read, and unused symbols whose uses is 0, are inputs; data-written addresses are
  // locals. So a MOVE destination that a contact also reads is a local.
  const auto listOf = [](const Variables::Entry& entry) {
    if ((entry.uses & Variables::CoilWrite) != 0) return List::Outputs;
    if ((entry.uses & Variables::DataWrite) == 0) return List::Inputs;
    return List::Locals;
  };
  // A list is written only when something goes into it; locals also hold the block instances, so
  // they are written whenever any instance exists.
  bool anyList[3] = {false, false, !variables.instances.empty()};
  for (const Variables::Entry& entry : variables.addresses) {
    anyList[static_cast<int>(listOf(entry))] = true;
  }
  const std::string dataType = drawing.dataType();
  // Opens the list, writes its address variables and returns whether it opened it; the caller
  // closes it, which lets locals add the instances first.
  const auto openList = [&](List list, std::string_view name) {
    if (!anyList[static_cast<int>(list)]) return false;
    out.open(name, kNs);
    for (const Variables::Entry& entry : variables.addresses) {
      if (listOf(entry) != list) continue;
      const bool numeric = (entry.uses & Variables::Numeric) != 0;
      // Addresses marked numeric take the program's INT or REAL; all others are BOOL.
      writeVariable(out, entry.name, locationOf(entry.address), numeric ? dataType : "BOOL",
                    entry.address, entry.description);
      // The head is cut into pieces between variables, since the variable lists are the part of
      // the head that can grow large.
      text.cutIfFull();
    }
    return true;
  };
  out.open("interface", kNs);
  if (openList(List::Inputs, "inputVars")) out.close();
  if (openList(List::Outputs, "outputVars")) out.close();
  if (openList(List::Locals, "localVars")) {
    for (const Variables::Instance& instance : variables.instances) {
      out.open("variable", kNs).attribute("name", instance.name);
      writeType(out, "", instance.type);
      // One-shot instances have no instanceId, so only instances with one carry it in addData.
      if (!instance.instanceId.empty()) {
        writeAddData(out, kInstanceData, "instance", instance.instanceId);
      }
      out.close();
      text.cutIfFull();
    }
    out.close();
  }
  out.close();

  // Receives the part of the document after the LD's objects; it goes to the sink last, as the
  // Tail section.
  std::string tail;
  out.open("body", kNs);
  if (noObjects) {
    out.empty("LD", kNs).writeTo(tail);
  } else {
    out.open("LD", kNs).childrenWrittenApart().writeTo(tail).close();
  }
  out.close();
  // The program is stored without its rungs, since each rung already travels on its own left rail.
  writeAddData(
      out, kProgramData, "program",
      model::writeJson(program.withRungs(model::RungList{}).toValue(), model::JsonLayout::Compact));
  out.close().close().close();  // pou, pous, types
  out.open("instances", kNs).open("configurations", kNs);
  out.open("configuration", kNs).attribute("name", "Config0");
  out.open("resource", kNs).attribute("name", "Resource0");
  // A single task runs the program at its cycle time, written as "T#100ms" when none is set.
  out.open("task", kNs)
      .attribute("name", "MainTask")
      .attribute("interval", durationLiteral(program.cycleTime().value_or(100)))
      .attribute("priority", "0");
  out.open("pouInstance", kNs).attribute("name", "instance0").attribute("typeName", pouName);
  out.close().close().close().close().close().close();  // pouInstance up to instances
  out.close();                                          // project
  text.flush();
  // The tail is handed over in one call, whatever its size.
  sink(ExportSection::Tail, tail);
  // Returns the summary of the approximations recorded over all rungs.
  return approximations.summary();
}

}  // namespace rungwerk::exchange
