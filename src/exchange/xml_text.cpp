#include "exchange/xml_text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "model/utf8.h"

namespace rungwerk::exchange {

namespace {

using Scope = std::map<std::string, std::string, std::less<>>;

std::string_view localName(std::string_view qualified) {
  const auto colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::string_view prefixOf(std::string_view qualified) {
  const auto colon = qualified.find(':');
  return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

bool declaresNamespace(std::string_view attributeName) {
  return attributeName == "xmlns" || attributeName.starts_with("xmlns:");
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
    // Most elements declare no namespace: they share their parent's scope rather than copy it.
    Scope ownScope;
    const Scope* scope = &parentScope;
    std::size_t attributeCount = 0;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
      const std::string_view name = attribute.name();
      ++attributeCount;
      if (!declaresNamespace(name)) continue;
      if (scope != &ownScope) {
        ownScope = parentScope;
        scope = &ownScope;
      }
      ownScope[std::string(name == "xmlns" ? std::string_view() : name.substr(6))] =
          attribute.value();
    }
    const std::string_view qualified = node.name();
    out.name = localName(qualified);
    const std::string_view prefix = prefixOf(qualified);
    const auto found = scope->find(prefix);
    if (found == scope->end() && !prefix.empty()) {
      problem = "element <" + std::string(qualified) + "> uses the undeclared namespace prefix " +
                std::string(prefix);
      return false;
    }
    if (found != scope->end()) out.ns = found->second;
    out.attributes.reserve(attributeCount);
    for (const pugi::xml_attribute& attribute : node.attributes()) {
      const std::string_view name = attribute.name();
      if (declaresNamespace(name)) continue;
      const std::string_view value = attribute.value();
      if (value.size() > limits.maxAttributeBytes) {
        problem = "attribute " + std::string(name) + " of <" + std::string(qualified) +
                  "> is larger than " + std::to_string(limits.maxAttributeBytes) + " bytes";
        return false;
      }
      out.attributes.push_back({std::string(name), std::string(value)});
    }
    std::size_t childCount = 0;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() == pugi::node_element) ++childCount;
    }
    out.children.reserve(childCount);
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        out.text += child.value();
        if (out.text.size() > limits.maxAttributeBytes) {
          problem = "the text of <" + std::string(qualified) + "> is larger than " +
                    std::to_string(limits.maxAttributeBytes) + " bytes";
          return false;
        }
      } else if (child.type() == pugi::node_element) {
        out.children.emplace_back();
        if (!convert(child, *scope, depth + 1, out.children.back())) return false;
      }
    }
    return true;
  }
};

// Checks the characters from `offset` on, about `bytes` of them (a character is not split): where
// it stopped, with `problem` set when the text is no XML by its characters alone, not UTF-8 or
// a NUL byte (which XML cannot hold and pugixml would take for the end of the text). Runs of
// ASCII, nearly all of an exchange file, are passed over without decoding; `tags` counts the
// tags begun.
[[gnu::noinline]] std::size_t checkCharacters(std::string_view text, std::size_t offset,
                                              std::size_t bytes, std::string& problem,
                                              std::size_t& tags) {
  const std::size_t end = std::min(text.size(), offset + bytes);
  while (offset < end) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    tags += byte == '<' ? 1 : 0;
    if (byte == 0) {
      problem = "not XML: a NUL byte at byte " + std::to_string(offset);
      return offset;
    }
    if (byte < 0x80) {
      ++offset;
      continue;
    }
    const model::Utf8Step step = model::nextUtf8Step(text.substr(offset));
    if (!step.wellFormed) {
      problem = "not XML: the text is not UTF-8 at byte " + std::to_string(offset);
      return offset;
    }
    offset += step.length;
  }
  return offset;
}

// Why the text is refused by its characters alone, or "": not UTF-8, a NUL byte, or more than
// twice as many tags as elements are allowed (an element has one or two), counted before the
// parser builds a node for each. In pieces of a mebibyte, each a call of its own: the page's
// WebAssembly engine starts a function in baseline code and runs a call to its end in the code
// it started with, so a single call over a hundred megabytes would never reach the optimised
// loop.
std::string badCharacters(std::string_view text, const XmlLimits& limits) {
  std::string problem;
  std::size_t tags = 0;
  for (std::size_t offset = 0; offset < text.size() && problem.empty();) {
    offset = checkCharacters(text, offset, std::size_t{1} << 20, problem, tags);
  }
  if (problem.empty() && tags / 2 > limits.maxElements) {
    problem = "the file holds more than " + std::to_string(limits.maxElements) + " elements";
  }
  return problem;
}

// Whether the elements that pugixml kept of a broken document already nest deeper than allowed:
// then that is the reason given, as a reader that stops at the bound would give it, rather than
// the end of the file that comes later. pugixml walks the tree without recursion.
class DeeperThan : public pugi::xml_tree_walker {
 public:
  explicit DeeperThan(int maxDepth) : maxDepth_(maxDepth) {}
  bool for_each(pugi::xml_node& node) override {
    // depth() is 0 for the document's own children, the first level.
    found_ = node.type() == pugi::node_element && depth() >= maxDepth_;
    return !found_;
  }
  bool found() const { return found_; }

 private:
  int maxDepth_;
  bool found_ = false;
};

bool nestsDeeperThan(pugi::xml_document& document, int maxDepth) {
  DeeperThan walker(maxDepth);
  document.traverse(walker);
  return walker.found();
}

std::variant<XmlElement, std::string> toTree(pugi::xml_document& document,
                                             const pugi::xml_parse_result& parsed,
                                             const XmlLimits& limits) {
  if (!parsed) {
    if (nestsDeeperThan(document, limits.maxDepth)) {
      return "elements are nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    }
    return "not XML: " + std::string(parsed.description()) + " at byte " +
           std::to_string(parsed.offset);
  }
  std::size_t roots = 0;
  for (const pugi::xml_node& node : document.children()) {
    if (node.type() == pugi::node_doctype) {
      return std::string("a document type declaration (DTD) is not accepted");
    }
    // Read as a fragment: a document has one root and no text beside it.
    if (node.type() == pugi::node_element && ++roots > 1) {
      return "not XML: a second root element <" + std::string(node.name()) + ">";
    }
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      return std::string("not XML: text outside the root element");
    }
  }
  const pugi::xml_node root = document.document_element();
  if (!root) return std::string("not XML: the text holds no element");
  Converter converter{limits, 0, {}};
  XmlElement tree;
  if (!converter.convert(root, Scope{}, 1, tree)) return converter.problem;
  return tree;
}

// Why the text is refused before it is parsed, or "".
std::string refusedBeforeParsing(std::string_view text, const XmlLimits& limits) {
  if (text.size() > limits.maxTextBytes) {
    return "the file is larger than " + std::to_string(limits.maxTextBytes >> 20) + " MiB";
  }
  // An exchange file is UTF-8, as XML's default is.
  return badCharacters(text, limits);
}

// As a fragment, so that text beside the root stays in the tree to be refused.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;

}  // namespace

std::variant<XmlElement, std::string> parseXmlText(std::string_view text, const XmlLimits& limits) {
  if (std::string refused = refusedBeforeParsing(text, limits); !refused.empty()) return refused;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  return toTree(document, parsed, limits);
}

std::variant<XmlElement, std::string> parseXmlBytes(std::string bytes, const XmlLimits& limits) {
  if (std::string refused = refusedBeforeParsing(bytes, limits); !refused.empty()) return refused;
  pugi::xml_document document;
  // With the string's own terminating NUL, which the text holds nowhere else: pugixml ends there
  // just as where it copies the text.
  const pugi::xml_parse_result parsed = document.load_buffer_inplace(
      bytes.data(), bytes.size() + 1, kParseOptions, pugi::encoding_utf8);
  return toTree(document, parsed, limits);
}

}  // namespace rungwerk::exchange
