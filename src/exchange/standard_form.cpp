/*
 * Turns a series of ladder elements into a list of plain records in a small fixed set of shapes,
 * and counts every place where that output differs from the input. A Builder walks the series one
 * element at a time and maps each kind to one record, to none, or, for branches, to several.
 * appendBranch calls back into appendSeries for each path, so nesting is handled by recursion.
 * Each approximation is recorded through note as a "noun|how" key in the optional Approximations.
 * Approximations::summary later splits that key at the bar and pluralises the noun to build a
 * one-line report. The Approximations pointer is the only shared state, and passing null turns
 * counting off.
 */
#include "exchange/standard_form.h"

#include <string>
#include <utility>
#include <vector>

namespace rungwerk::exchange {

namespace {

using model::Array;
using model::ElementKind;
using model::LadderElement;
using model::Object;
using model::Value;

// An absent field becomes the empty string, so every address-like field is still written, as "",
// when the element lacks it.
std::string text(std::optional<std::string_view> field) {
  return field ? std::string(*field) : std::string();
}

// With a null pointer nothing is counted. The text before the bar is the noun that summary
// pluralises, and the text after it is how the item was exported.
void note(Approximations* approximations, const std::string& what) {
  if (approximations != nullptr) approximations->add(what);
}

// Three spellings each are accepted for SET and RESET. Every other type, including an empty one,
// becomes OUTPUT, and only TOGGLE is counted when that happens.
std::string coilForm(std::string_view type, Approximations* approximations) {
  if (type == "SET" || type == "OTL" || type == "LATCH") return "SET";
  if (type == "RESET" || type == "OTU" || type == "UNLATCH") return "RESET";
  if (type == "TOGGLE") note(approximations, "TOGGLE coil|exported as OUTPUT");
  return "OUTPUT";
}

// An operator is kept unchanged only when it is exactly one of the six listed. Anything else,
// including an empty op, is written as "==" and counted.
std::string compareForm(std::string_view op, Approximations* approximations) {
  for (const std::string_view known : {"==", "!=", ">", "<", ">=", "<="}) {
    if (op == known) return std::string(op);
  }
  note(approximations, "compare of unknown operator|exported as EQ");
  return "==";
}

// Holds nothing but the counting target. Every method appends to an Array owned by the caller,
// which lets a branch splice its paths straight into the surrounding series.
struct Builder {
  Approximations* approximations;

  void appendSeries(const model::Series& series, Array& out) {
    for (const LadderElement& element : series) appendElement(element, out);
  }

  void appendElement(const LadderElement& element, Array& out) {
    switch (element.kind()) {
      case ElementKind::Contact: {
        // Any contact type other than exactly "NO", including an absent one, is written as "NC".
        std::vector<model::Member> fields{
            {"type", "contact"},
            {"contactType", element.contactType() == "NO" ? "NO" : "NC"},
            {"address", text(element.address())}};
        // Only RISING and FALLING survive. BOTH is dropped and counted, while any other value,
        // including none, is dropped without a note.
        const std::string edge = text(element.edgeType());
        if (edge == "RISING" || edge == "FALLING") {
          fields.push_back({"edgeType", edge});
        } else if (edge == "BOTH") {
          note(approximations, "contact on both edges|exported without its edge");
        }
        // The condition field is not read here at all, only its presence is counted.
        if (element.has("condition")) {
          note(approximations, "contact condition|exported as a plain contact");
        }
        out.emplace_back(Object(std::move(fields)));
        return;
      }
      case ElementKind::Coil: {
        if (element.has("value"))
          note(approximations, "coil with a fixed value|exported as a plain coil");
        out.emplace_back(Object{{"type", "coil"},
                                {"coilType", coilForm(text(element.coilType()), approximations)},
                                {"address", text(element.address())}});
        return;
      }
      case ElementKind::Timer: {
        // An empty or absent timer type also falls into the unknown case, so it becomes TON and is
        // counted. An absent preset is written as 0.
        std::string type = text(element.timerType());
        if (type == "RTO") {
          note(approximations, "RTO timer|exported as TON");
          type = "TON";
        } else if (type != "TON" && type != "TOF" && type != "TP") {
          note(approximations, "timer of unknown type|exported as TON");
          type = "TON";
        }
        out.emplace_back(Object{{"type", "timer"},
                                {"timerType", type},
                                {"instanceId", text(element.instanceId())},
                                {"preset", element.preset().value_or(0)}});
        return;
      }
      case ElementKind::Counter: {
        std::string type = text(element.counterType());
        if (type != "CTU" && type != "CTD" && type != "CTUD") {
          note(approximations, "counter of unknown type|exported as CTU");
          type = "CTU";
        }
        std::vector<model::Member> fields{{"type", "counter"},
                                          {"counterType", type},
                                          {"instanceId", text(element.instanceId())},
                                          {"preset", element.preset().value_or(0)}};
        // The field is left out entirely, rather than written empty, when there is no reset
        // address.
        const std::string reset = text(element.resetAddress());
        if (!reset.empty()) fields.push_back({"resetAddress", reset});
        out.emplace_back(Object(std::move(fields)));
        return;
      }
      case ElementKind::Gate: {
        std::string type = text(element.gateType());
        // substr(1) drops the leading N: "NAND" becomes "AND" and "NOR" becomes "OR". The counted
        // key then reads, for example, "NAND gate|exported as AND".
        if (type == "NAND" || type == "NOR") {
          note(approximations, type + " gate|exported as " + type.substr(1));
          type = type.substr(1);
        } else if (type != "AND" && type != "OR" && type != "XOR" && type != "NOT") {
          note(approximations, "gate of unknown type|exported as AND");
          type = "AND";
        }
        Array inputs;
        // Absent inputs give an empty inputs array rather than leaving the field out.
        if (const auto addresses = element.inputs()) {
          for (const std::string_view address : *addresses) inputs.emplace_back(address);
        }
        // Only the first input is kept. A NOT gate with zero inputs is written with an empty
        // array.
        if (type == "NOT" && inputs.size() > 1) {
          note(approximations, "NOT gate with several inputs|exported with its first input");
          inputs.resize(1);
        }
        out.emplace_back(Object{{"type", "gate"},
                                {"gateType", type},
                                {"inputs", Value(std::move(inputs))},
                                {"outputAddress", text(element.outputAddress())}});
        return;
      }
      case ElementKind::Math: {
        std::string type = text(element.mathOperator());
        if (type != "ADD" && type != "SUB" && type != "MUL" && type != "DIV") {
          note(approximations, "math of unknown operator|exported as ADD");
          type = "ADD";
        }
        out.emplace_back(Object{{"type", "math"},
                                {"operator", type},
                                {"inputA", text(element.inputA())},
                                {"inputB", text(element.inputB())},
                                {"outputAddress", text(element.outputAddress())}});
        return;
      }
      case ElementKind::OneShot:
        // Any edge other than RISING, including BOTH or none, is written as FALLING, and this is
        // not counted.
        out.emplace_back(
            Object{{"type", "oneshot"},
                   {"address", text(element.address())},
                   {"edgeType", element.edgeType() == "RISING" ? "RISING" : "FALLING"}});
        return;
      case ElementKind::Move:
        out.emplace_back(Object{{"type", "move"},
                                {"source", text(element.source())},
                                {"destination", text(element.destination())}});
        return;
      case ElementKind::Scale:
        // The record keeps only the input address and destination. Nothing else about the scale is
        // carried over.
        note(approximations, "scale|exported as MOVE");
        out.emplace_back(Object{{"type", "move"},
                                {"source", text(element.inputAddress())},
                                {"destination", text(element.destination())}});
        return;
      case ElementKind::Compare:
        out.emplace_back(Object{{"type", "compare"},
                                {"op", compareForm(text(element.op()), approximations)},
                                {"inputA", text(element.inputA())},
                                {"inputB", text(element.inputB())},
                                {"outputAddress", text(element.outputAddress())}});
        return;
      case ElementKind::Branch:
        appendBranch(element, out);
        return;
      case ElementKind::NoOp:
        note(approximations, "no-op|left out");
        return;
      case ElementKind::Unknown:
        note(approximations, "instruction of unknown kind|left out");
        return;
    }
  }

  void appendBranch(const LadderElement& branch, Array& out) {
    // Absent paths are treated as no paths.
    const std::vector<model::Series> paths = branch.paths().value_or(std::vector<model::Series>{});
    // Any logic other than exactly "AND", including none, takes the OR route below. A one-path AND
    // branch is inlined without being counted.
    if (branch.logic() == "AND") {
      if (paths.size() > 1) note(approximations, "AND branch|exported as its paths in series");
      for (const model::Series& path : paths) appendSeries(path, out);
      return;
    }
    // The drawing of an OR branch is the union of its paths' ends, so a path that is one OR
    // branch is its paths, and empty paths are one wire.
    std::vector<Array> forms;
    // Ensures that several empty paths give a single empty form.
    bool emptyPath = false;
    for (const model::Series& path : paths) {
      Array form;
      appendSeries(path, form);
      // Branch records only come out of this function with logic OR, because AND branches are
      // flattened above. That makes the find and asArray here non-null. Example: paths [[A], [OR
      // [[B],[C]]], []] give forms [[A],[B],[C],[]].
      if (form.size() == 1 && isOrBranch(form[0])) {
        for (const Value& inner : *form[0].asObject()->find("paths")->asArray()) {
          forms.push_back(*inner.asArray());
        }
      } else if (form.empty()) {
        if (!emptyPath) forms.emplace_back();
        emptyPath = true;
      } else {
        forms.push_back(std::move(form));
      }
    }
    if (forms.empty()) {
      note(approximations, "OR branch without paths|left out");
      return;
    }
    // A single form means the branch is dropped and its items are spliced in place. Two empty
    // paths therefore give one empty form and append nothing.
    if (forms.size() == 1) {
      for (Value& item : forms[0]) out.push_back(std::move(item));
      return;
    }
    Array pathValues;
    for (Array& form : forms) pathValues.emplace_back(std::move(form));
    out.emplace_back(
        Object{{"type", "branch"}, {"logic", "OR"}, {"paths", Value(std::move(pathValues))}});
  }

  // A value that is not an object, or has no type field, counts as no branch.
  static bool isOrBranch(const Value& value) {
    const Object* object = value.asObject();
    const Value* type = object == nullptr ? nullptr : object->find("type");
    return type != nullptr && type->asString() == "branch";
  }
};

// Example: "timer of unknown type" is cut at " of " and becomes "timers of unknown type"; "NOT
// gate with several inputs" becomes "NOT gates with several inputs". The earliest marker found
// decides the cut.
std::string plural(const std::string& noun, int count) {
  if (count == 1) return noun;
  // Pluralise the head noun of phrases like "contact condition" or "timer of unknown type".
  const auto of = noun.find(" of ");
  const auto on = noun.find(" on ");
  const auto with = noun.find(" with");
  std::size_t end = noun.size();
  for (const auto at : {of, on, with}) {
    if (at != std::string::npos && at < end) end = at;
  }
  const std::string main = noun.substr(0, end);
  const std::string tail = noun.substr(end);
  // "AND branch" ends in "ch" and so becomes "AND branches"; "no-op" becomes "no-ops".
  const bool sibilant = main.ends_with("ch") || main.ends_with("sh") || main.ends_with("s");
  return main + (sibilant ? "es" : "s") + tail;
}

}  // namespace

// std::map iterates in key order, so the parts appear sorted by their keys. Example: {"NAND
// gate|exported as AND": 2} gives "2 NAND gates exported as AND for other tools".
std::string Approximations::summary() const {
  std::string line;
  for (const auto& [key, count] : counts) {
    const auto bar = key.find('|');
    const std::string noun = key.substr(0, bar);
    const std::string how = bar == std::string::npos ? std::string() : key.substr(bar + 1);
    if (!line.empty()) line += "; ";
    line += std::to_string(count) + " " + plural(noun, count) + " " + how + " for other tools";
  }
  return line;
}

// A fresh Builder is made per call. Counts keep adding up across calls that share one
// Approximations object.
model::Array standardSeries(const model::Series& series, Approximations* approximations) {
  Builder builder{approximations};
  Array out;
  builder.appendSeries(series, out);
  return out;
}

}  // namespace rungwerk::exchange
