#include "exchange/xml_text.h"

#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "model/utf8.h"

namespace rungwerk::exchange {

namespace {

using Scope = std::map<std::string, std::string>;

std::string localName(std::string_view qualified) {
  const auto colon = qualified.find(':');
  return std::string(colon == std::string_view::npos ? qualified : qualified.substr(colon + 1));
}

std::string prefixOf(std::string_view qualified) {
  const auto colon = qualified.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(qualified.substr(0, colon));
}

struct Converter {
  const XmlLimits& limits;
  std::size_t elements = 0;
  std::string problem;

  bool convert(const pugi::xml_node& node, const Scope& parentScope, int depth, XmlElement& out) {
    if (depth > limits.maxDepth) {
      problem = "elements are nested deeper than " + std::to_string(limits.maxDepth) + " levels";
      return false;
    }
    if (++elements > limits.maxElements) {
      problem = "the file holds more than " + std::to_string(limits.maxElements) + " elements";
      return false;
    }
    Scope scope = parentScope;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
      const std::string_view name = attribute.name();
      if (name == "xmlns") scope[""] = attribute.value();
      if (name.starts_with("xmlns:")) scope[std::string(name.substr(6))] = attribute.value();
    }
    const std::string qualified = node.name();
    out.name = localName(qualified);
    const std::string prefix = prefixOf(qualified);
    const auto found = scope.find(prefix);
    if (found == scope.end() && !prefix.empty()) {
      problem = "element <" + qualified + "> uses the undeclared namespace prefix " + prefix;
      return false;
    }
    out.ns = found == scope.end() ? std::string() : found->second;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
      const std::string_view name = attribute.name();
      if (name == "xmlns" || name.starts_with("xmlns:")) continue;
      if (std::strlen(attribute.value()) > limits.maxAttributeBytes) {
        problem = "attribute " + std::string(name) + " of <" + qualified + "> is larger than " +
                  std::to_string(limits.maxAttributeBytes) + " bytes";
        return false;
      }
      out.attributes.push_back({std::string(name), attribute.value()});
    }
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        out.text += child.value();
        if (out.text.size() > limits.maxAttributeBytes) {
          problem = "the text of <" + qualified + "> is larger than " +
                    std::to_string(limits.maxAttributeBytes) + " bytes";
          return false;
        }
      } else if (child.type() == pugi::node_element) {
        out.children.emplace_back();
        if (!convert(child, scope, depth + 1, out.children.back())) return false;
      }
    }
    return true;
  }
};

}  // namespace

std::variant<XmlElement, std::string> parseXmlText(std::string_view text, const XmlLimits& limits) {
  if (text.size() > limits.maxTextBytes) {
    return "the file is larger than " + std::to_string(limits.maxTextBytes >> 20) + " MiB";
  }
  // The page's parser sees text only, so an exchange file is UTF-8 (as XML's default is) here too.
  for (std::size_t offset = 0; offset < text.size();) {
    const model::Utf8Step step = model::nextUtf8Step(text.substr(offset));
    if (!step.wellFormed) return "not XML: the text is not UTF-8 at byte " + std::to_string(offset);
    offset += step.length;
  }
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
  if (!parsed) {
    return "not XML: " + std::string(parsed.description()) + " at byte " +
           std::to_string(parsed.offset);
  }
  const pugi::xml_node root = document.document_element();
  for (const pugi::xml_node& node : document.children()) {
    if (node.type() == pugi::node_doctype) {
      return std::string("a document type declaration (DTD) is not accepted");
    }
  }
  if (!root) return std::string("not XML: the text holds no element");
  Converter converter{limits, 0, {}};
  XmlElement tree;
  if (!converter.convert(root, Scope{}, 1, tree)) return converter.problem;
  return tree;
}

}  // namespace rungwerk::exchange
