#include "exchange/xml_compact.h"

#include <utility>
#include <vector>

#include "model/json_reader.h"
#include "model/json_writer.h"

namespace rungwerk::exchange {

namespace {

void appendElement(std::string& out, const XmlElement& element, const std::string& parentNs) {
  using model::appendJsonString;
  out += ',';
  appendJsonString(out, element.name);
  out += ',';
  if (element.ns == parentNs) {
    out += "null";
  } else {
    appendJsonString(out, element.ns);
  }
  out += ',' + std::to_string(element.attributes.size());
  for (const XmlAttribute& attribute : element.attributes) {
    out += ',';
    appendJsonString(out, attribute.name);
    out += ',';
    appendJsonString(out, attribute.value);
  }
  out += ',';
  appendJsonString(out, element.text);
  out += ',' + std::to_string(element.children.size());
  for (const XmlElement& child : element.children) appendElement(out, child, element.ns);
}

}  // namespace

std::string writeCompactXml(const XmlElement& root) {
  std::string out = "[";
  appendElement(out, root, "");
  out.erase(1, 1);  // the first element's leading comma
  out += ']';
  return out;
}

std::variant<XmlElement, std::string> readCompactXml(std::string_view text,
                                                     const XmlLimits& limits) {
  if (text.size() > limits.maxTextBytes) return std::string("the tree is too large");
  auto parsed = model::readJson(text);
  if (const auto* error = std::get_if<model::DocumentError>(&parsed)) return error->message;
  const model::Array* items = std::get<model::Value>(parsed).asArray();
  if (items == nullptr) return std::string("the tree is not a list");
  std::size_t next = 0;
  const auto take = [&]() -> const model::Value* {
    return next < items->size() ? &(*items)[next++] : nullptr;
  };
  const auto takeString = [&](std::string& into) {
    const model::Value* item = take();
    if (item == nullptr || !item->asString()) return false;
    into = std::string(*item->asString());
    return into.size() <= limits.maxAttributeBytes;
  };
  const auto takeCount = [&](std::size_t& into) {
    const model::Value* item = take();
    const auto number = item == nullptr ? std::nullopt : item->asNumber();
    if (!number || *number < 0 || *number > static_cast<double>(items->size())) return false;
    into = static_cast<std::size_t>(*number);
    return static_cast<double>(into) == *number;
  };
  // Each open element and how many of its children are still to come.
  struct Open {
    XmlElement element;
    std::size_t remaining;
  };
  std::vector<Open> open;
  std::size_t elements = 0;
  std::optional<XmlElement> root;
  const std::string broken = "the tree is broken at item ";
  while (!root) {
    Open current;
    const model::Value* ns = nullptr;
    if (!takeString(current.element.name) || (ns = take()) == nullptr) {
      return broken + std::to_string(next);
    }
    if (ns->isNull()) {
      current.element.ns = open.empty() ? std::string() : open.back().element.ns;
    } else if (const auto uri = ns->asString()) {
      current.element.ns = std::string(*uri);
    } else {
      return broken + std::to_string(next);
    }
    std::size_t attributes = 0;
    if (!takeCount(attributes)) return broken + std::to_string(next);
    for (std::size_t index = 0; index < attributes; ++index) {
      XmlAttribute attribute;
      if (!takeString(attribute.name) || !takeString(attribute.value)) {
        return broken + std::to_string(next);
      }
      current.element.attributes.push_back(std::move(attribute));
    }
    if (!takeString(current.element.text) || !takeCount(current.remaining)) {
      return broken + std::to_string(next);
    }
    if (++elements > limits.maxElements) return std::string("the tree holds too many elements");
    if (static_cast<int>(open.size()) + 1 > limits.maxDepth) {
      return "elements are nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    }
    open.push_back(std::move(current));
    // Close every element whose children are all read.
    while (!open.empty() && open.back().remaining == 0) {
      XmlElement done = std::move(open.back().element);
      open.pop_back();
      if (open.empty()) {
        root = std::move(done);
      } else {
        open.back().element.children.push_back(std::move(done));
        --open.back().remaining;
      }
    }
  }
  if (next != items->size()) return std::string("the tree has items after its root");
  return std::move(*root);
}

}  // namespace rungwerk::exchange
