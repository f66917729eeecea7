#include "exchange/xml_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // Asked of every attribute of the file: most names are told apart by their first letter.
  return !attributeName.empty() && attributeName[0] == 'x' &&
         (attributeName == "xmlns" || attributeName.starts_with("xmlns:"));
}

// What a declaration attribute ("xmlns" or "xmlns:p") declares: the prefix, "" for the default.
std::string_view declaredPrefix(std::string_view attributeName) {
  return attributeName == "xmlns" ? std::string_view() : attributeName.substr(6);
}

// The namespace prefixes declared on the elements that enclose the one the limit walk is at, so
// that each prefix is found in one step however many are declared. Files declare a few, on the
// root; nothing is allocated for a file that declares none.
class DeclaredPrefixes {
 public:
  void enter(const pugi::xml_node& element, int depth) {
    for (const pugi::xml_attribute& attribute : element.attributes()) {
      const std::string_view name = attribute.name();
      if (!declaresNamespace(name)) continue;
      const std::string_view prefix = declaredPrefix(name);
      const auto [at, added] = innermost_.try_emplace(prefix, declarations_.size());
      declarations_.push_back({prefix, depth, added ? kNone : at->second});
      at->second = declarations_.size() - 1;
    }
  }
  // Forgets what the element at `depth` declared, which the walk has just left.
  void leave(int depth) {
    while (!declarations_.empty() && declarations_.back().depth == depth) {
      const Declaration& last = declarations_.back();
      if (last.shadowed == kNone) {
        innermost_.erase(last.prefix);
      } else {
        innermost_[last.prefix] = last.shadowed;
      }
      declarations_.pop_back();
    }
  }
  bool declared(std::string_view prefix) const { return innermost_.contains(prefix); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Declaration {
    std::string_view prefix;
    int depth;
    std::size_t shadowed;  // the declaration of the same prefix further out, or kNone
  };
  std::vector<Declaration> declarations_;
  std::unordered_map<std::string_view, std::size_t> innermost_;
};

// Why the parsed tree below a root breaks the limits ("" when it keeps them), found as a reader
// that stops at the first breach would find it: elements, their attributes and their text in
// document order. One pass over pugixml's nodes without recursion, and without copying a name
// or a value; in slices, each a call of its own, for the reason given at `badCharacters`.
class LimitWalk {
 public:
  LimitWalk(const pugi::xml_node& root, const XmlLimits& limits)
      : root_(root), limits_(limits), node_(root) {}

  // Walks on over about `budget` nodes: whether the walk is over, with `problem` set when the
  // tree breaks a limit.
  [[gnu::noinline]] bool advance(std::size_t budget, std::string& problem) {
    for (; budget > 0; --budget) {
      if (!visit(problem)) return true;
      if (!next()) return true;
    }
    return false;
  }

  // Whether an element the walk passed has a prefixed name.
  bool prefixed() const { return prefixed_; }

 private:
  // Checks the node the walk is at; false with `problem` set where it breaks a limit.
  bool visit(std::string& problem) {
    const pugi::xml_node_type type = node_.type();
    if (type == pugi::node_element) {
      if (depth_ > limits_.maxDepth) {
        problem = "elements are nested deeper than " + std::to_string(limits_.maxDepth) + " levels";
        return false;
      }
      if (++elements_ > limits_.maxElements) {
        problem = "the file holds more than " + std::to_string(limits_.maxElements) + " elements";
        return false;
      }
      prefixes_.enter(node_, depth_);
      const std::string_view qualified = node_.name();
      if (const std::string_view prefix = prefixOf(qualified); !prefix.empty()) {
        if (!prefixes_.declared(prefix)) {
          problem = "element <" + std::string(qualified) +
                    "> uses the undeclared namespace prefix " + std::string(prefix);
          return false;
        }
        prefixed_ = true;
      }
      for (const pugi::xml_attribute& attribute : node_.attributes()) {
        const std::string_view name = attribute.name();
        if (declaresNamespace(name)) continue;
        if (std::strlen(attribute.value()) > limits_.maxAttributeBytes) {
          problem = "attribute " + std::string(name) + " of <" + std::string(qualified) +
                    "> is larger than " + std::to_string(limits_.maxAttributeBytes) + " bytes";
          return false;
        }
      }
      const auto level = static_cast<std::size_t>(depth_);
      if (textBytes_.size() < level) textBytes_.resize(level);
      textBytes_[level - 1] = 0;
    } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
      std::size_t& bytes = textBytes_[static_cast<std::size_t>(depth_) - 2];
      bytes += std::strlen(node_.value());
      if (bytes > limits_.maxAttributeBytes) {
        problem = "the text of <" + std::string(node_.parent().name()) + "> is larger than " +
                  std::to_string(limits_.maxAttributeBytes) + " bytes";
        return false;
      }
    }
    return true;
  }

  // On to the next node in document order: the first child of an element, else the next sibling
  // of this node or of the nearest enclosing element that has one. False at the end.
  bool next() {
    if (node_.type() == pugi::node_element) {
      if (const pugi::xml_node first = node_.first_child()) {
        node_ = first;
        ++depth_;
        return true;
      }
      prefixes_.leave(depth_);
    }
    for (;;) {
      if (node_ == root_) return false;
      if (const pugi::xml_node sibling = node_.next_sibling()) {
        node_ = sibling;
        return true;
      }
      node_ = node_.parent();
      --depth_;
      prefixes_.leave(depth_);
    }
  }

  pugi::xml_node root_;
  const XmlLimits& limits_;
  pugi::xml_node node_;
  int depth_ = 1;
  std::size_t elements_ = 0;
  DeclaredPrefixes prefixes_;
  std::vector<std::size_t> textBytes_;  // of each open element, the root's first
  bool prefixed_ = false;               // an element passed has a prefixed name
};

// Why the tree below `root` breaks a limit, or ""; `prefixed` tells whether any element name
// has a prefix.
std::string limitProblem(const pugi::xml_node& root, const XmlLimits& limits, bool& prefixed) {
  LimitWalk walk(root, limits);
  std::string problem;
  while (!walk.advance(std::size_t{1} << 12, problem)) {
  }
  prefixed = walk.prefixed();
  return problem;
}

// How many bytes of `word` are 0, none of them having the high bit set.
int zeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  // A byte's high bit ends up set exactly when the byte is not 0.
  const std::uint64_t nonZero = ((word & kLow7) + kLow7) | word;
  return std::popcount(~nonZero & ~kLow7);
}

// Checks the characters from `offset` on, about `bytes` of them (a character is not split): where
// it stopped, with `problem` set when the text is no XML by its characters alone, not UTF-8 or
// a NUL byte (which XML cannot hold and pugixml would take for the end of the text). Runs of
// ASCII, nearly all of an exchange file, are passed over eight bytes at a time without decoding;
// `tags` counts the tags begun.
[[gnu::noinline]] std::size_t checkCharacters(std::string_view text, std::size_t offset,
                                              std::size_t bytes, std::string& problem,
                                              std::size_t& tags) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kOpenings = 0x3C3C3C3C3C3C3C3CULL;  // '<' in every byte
  const std::size_t end = std::min(text.size(), offset + bytes);
  while (offset < end) {
    if (end - offset >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + offset, sizeof word);
      if ((word & kHighBits) == 0 && zeroBytes(word) == 0) {
        tags += static_cast<std::size_t>(zeroBytes(word ^ kOpenings));
        offset += 8;
        continue;
      }
    }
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

// Why the parsed document is refused, or "", with `prefixed` as `limitProblem` sets it.
std::string documentProblem(pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                            const XmlLimits& limits, bool& prefixed) {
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
      return "a document type declaration (DTD) is not accepted";
    }
    // Read as a fragment: a document has one root and no text beside it.
    if (node.type() == pugi::node_element && ++roots > 1) {
      return "not XML: a second root element <" + std::string(node.name()) + ">";
    }
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      return "not XML: text outside the root element";
    }
  }
  const pugi::xml_node root = document.document_element();
  if (!root) return "not XML: the text holds no element";
  return limitProblem(root, limits, prefixed);
}

// The tree of an element as the rules once read every file, namespaces resolved in `parentScope`.
// Most elements declare no namespace: they share their parent's scope rather than copy it.
void convert(const pugi::xml_node& node, const Scope& parentScope, XmlElement& out) {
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
    ownScope[std::string(declaredPrefix(name))] = attribute.value();
  }
  const std::string_view qualified = node.name();
  out.name = localName(qualified);
  if (const auto found = scope->find(prefixOf(qualified)); found != scope->end()) {
    out.ns = found->second;
  }
  out.attributes.reserve(attributeCount);
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    const std::string_view name = attribute.name();
    if (!declaresNamespace(name)) out.attributes.push_back({std::string(name), attribute.value()});
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out.text += child.value();
    } else if (child.type() == pugi::node_element) {
      out.children.emplace_back();
      convert(child, *scope, out.children.back());
    }
  }
}

// Why the text is refused before it is parsed, or "".
std::string tooLarge(const XmlLimits& limits) {
  return "the file is larger than " + std::to_string(limits.maxTextBytes >> 20) + " MiB";
}

std::string refusedBeforeParsing(std::string_view text, const XmlLimits& limits) {
  if (text.size() > limits.maxTextBytes) return tooLarge(limits);
  // An exchange file is UTF-8, as XML's default is.
  return badCharacters(text, limits);
}

// As a fragment, so that text beside the root stays in the tree to be refused.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment;

bool isText(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Whether pugixml's NUL-terminated `text` is `want`, compared without measuring it first: the
// rules look names up by the hundred thousand.
bool spells(const char* text, std::string_view want) {
  for (const char c : want) {
    if (*text != c || c == '\0') return false;
    ++text;
  }
  return *text == '\0';
}

const char* localPart(const char* qualified) {
  for (const char* at = qualified; *at != '\0'; ++at) {
    if (*at == ':') return at + 1;
  }
  return qualified;
}

bool hasLocalName(const pugi::xml_node& node, std::string_view name, bool prefixed) {
  return node.type() == pugi::node_element &&
         spells(prefixed ? localPart(node.name()) : node.name(), name);
}

}  // namespace

struct XmlDocument::Parsed {
  // What pugixml parsed in place, when it did.
  std::string bytes;
  std::unique_ptr<char[]> filled;
  pugi::xml_document document;
  bool prefixed = false;  // some element name has a prefix
};

XmlDocument::XmlDocument(std::unique_ptr<Parsed> parsed) : parsed_(std::move(parsed)) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlNode XmlDocument::root() const {
  return {parsed_->document.document_element().internal_object(), parsed_->prefixed};
}

std::variant<XmlDocument, std::string> parseXmlText(std::string_view text,
                                                    const XmlLimits& limits) {
  if (std::string refused = refusedBeforeParsing(text, limits); !refused.empty()) return refused;
  auto parsed = std::make_unique<XmlDocument::Parsed>();
  const pugi::xml_parse_result result =
      parsed->document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  if (std::string problem = documentProblem(parsed->document, result, limits, parsed->prefixed);
      !problem.empty()) {
    return problem;
  }
  return XmlDocument(std::move(parsed));
}

std::variant<XmlDocument, std::string> parseXmlBytes(std::string bytes, const XmlLimits& limits) {
  if (std::string refused = refusedBeforeParsing(bytes, limits); !refused.empty()) return refused;
  auto parsed = std::make_unique<XmlDocument::Parsed>();
  parsed->bytes = std::move(bytes);
  // With the string's own terminating NUL, which the text holds nowhere else: pugixml ends there
  // just as where it copies the text.
  const pugi::xml_parse_result result = parsed->document.load_buffer_inplace(
      parsed->bytes.data(), parsed->bytes.size() + 1, kParseOptions, pugi::encoding_utf8);
  if (std::string problem = documentProblem(parsed->document, result, limits, parsed->prefixed);
      !problem.empty()) {
    return problem;
  }
  return XmlDocument(std::move(parsed));
}

std::variant<std::unique_ptr<char[]>, std::string> xmlBuffer(std::size_t size,
                                                             const XmlLimits& limits) {
  if (size > limits.maxTextBytes) return tooLarge(limits);
  return std::unique_ptr<char[]>(new char[size + 1]);
}

std::variant<XmlDocument, std::string> parseXmlBuffer(std::unique_ptr<char[]> bytes,
                                                      std::size_t size, const XmlLimits& limits) {
  auto parsed = std::make_unique<XmlDocument::Parsed>();
  parsed->filled = std::move(bytes);
  char* const data = parsed->filled.get();
  // A terminating NUL, as the string's, where pugixml ends.
  data[size] = '\0';
  if (std::string refused = refusedBeforeParsing(std::string_view(data, size), limits);
      !refused.empty()) {
    return refused;
  }
  const pugi::xml_parse_result result =
      parsed->document.load_buffer_inplace(data, size + 1, kParseOptions, pugi::encoding_utf8);
  if (std::string problem = documentProblem(parsed->document, result, limits, parsed->prefixed);
      !problem.empty()) {
    return problem;
  }
  return XmlDocument(std::move(parsed));
}

std::string_view XmlNode::name() const {
  const char* const name = pugi::xml_node(node_).name();
  return prefixed_ ? localPart(name) : name;
}

bool XmlNode::is(std::string_view localName) const {
  const char* const name = pugi::xml_node(node_).name();
  return spells(prefixed_ ? localPart(name) : name, localName);
}

std::string_view XmlNode::qualifiedName() const { return pugi::xml_node(node_).name(); }

std::string XmlNode::ns() const {
  const std::string_view prefix = prefixOf(qualifiedName());
  for (pugi::xml_node at(node_); at.type() == pugi::node_element; at = at.parent()) {
    // Where an element declares a prefix twice, the last declaration counts.
    std::optional<std::string_view> declared;
    for (const pugi::xml_attribute& attribute : at.attributes()) {
      const std::string_view name = attribute.name();
      if (declaresNamespace(name) && declaredPrefix(name) == prefix) declared = attribute.value();
    }
    if (declared) return std::string(*declared);
  }
  return {};
}

std::optional<std::string_view> XmlNode::attribute(std::string_view attributeName) const {
  if (declaresNamespace(attributeName)) return std::nullopt;
  for (const pugi::xml_attribute& attribute : pugi::xml_node(node_).attributes()) {
    if (spells(attribute.name(), attributeName)) return attribute.value();
  }
  return std::nullopt;
}

XmlNode XmlNode::child(std::string_view childName) const {
  for (pugi::xml_node at = pugi::xml_node(node_).first_child(); at; at = at.next_sibling()) {
    if (hasLocalName(at, childName, prefixed_)) return near(at.internal_object());
  }
  return {};
}

XmlNode XmlNode::firstChild() const {
  for (pugi::xml_node at = pugi::xml_node(node_).first_child(); at; at = at.next_sibling()) {
    if (at.type() == pugi::node_element) return near(at.internal_object());
  }
  return {};
}

XmlNode XmlNode::nextSibling() const {
  for (pugi::xml_node at = pugi::xml_node(node_).next_sibling(); at; at = at.next_sibling()) {
    if (at.type() == pugi::node_element) return near(at.internal_object());
  }
  return {};
}

XmlNode XmlNode::nextSibling(std::string_view siblingName) const {
  for (pugi::xml_node at = pugi::xml_node(node_).next_sibling(); at; at = at.next_sibling()) {
    if (hasLocalName(at, siblingName, prefixed_)) return near(at.internal_object());
  }
  return {};
}

void XmlNode::collect(std::string_view localName, std::vector<XmlNode>& found) const {
  const pugi::xml_node top(node_);
  pugi::xml_node at = top;
  for (;;) {
    if (hasLocalName(at, localName, prefixed_)) found.push_back(near(at.internal_object()));
    if (const pugi::xml_node first = at.first_child()) {
      at = first;
      continue;
    }
    while (at != top && !at.next_sibling()) at = at.parent();
    if (at == top) return;
    at = at.next_sibling();
  }
}

std::string XmlNode::text() const {
  std::string out;
  appendText(out);
  return out;
}

std::string_view XmlNode::textIn(std::string& buffer) const {
  const char* single = nullptr;
  for (const pugi::xml_node& piece : pugi::xml_node(node_).children()) {
    if (!isText(piece)) continue;
    if (single != nullptr) {
      buffer.clear();
      appendText(buffer);
      return buffer;
    }
    single = piece.value();
  }
  return single == nullptr ? std::string_view() : std::string_view(single);
}

void XmlNode::appendText(std::string& out) const {
  for (const pugi::xml_node& piece : pugi::xml_node(node_).children()) {
    if (isText(piece)) out += piece.value();
  }
}

XmlElement treeOf(XmlNode element) {
  XmlElement tree;
  if (element) convert(pugi::xml_node(element.node_), Scope{}, tree);
  return tree;
}

}  // namespace rungwerk::exchange
