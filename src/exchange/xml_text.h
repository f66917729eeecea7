#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "exchange/xml_tree.h"

namespace pugi {
struct xml_node_struct;
}

namespace rungwerk::exchange {

// XML text, parsed with pugixml: natively Debian's library, in the page the same version
// compiled from Debian's source into the WebAssembly core, which is handed the file's bytes.
// Text is written by exchange/xml_writer.h. The rules never see text: they read the parsed
// document through `XmlNode`, a view of one element, so that a file of half a million elements
// is not copied into a tree of its own before it is read.
//
// The text must be one well-formed document of UTF-8 within `limits`; a document type
// declaration is refused (no DTD, no entity of its own, nothing external is ever read), and
// every namespace prefix must be declared.

class XmlChildren;

// One element of a parsed document (or none, which is false): its local name, its namespace URI
// when asked, its attributes, its child elements and the concatenation of its own text, as
// `XmlElement` holds them. Valid while its document lives.
class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return node_ != nullptr; }

  // The local name: what follows the prefix.
  std::string_view name() const;
  bool is(std::string_view localName) const;
  // The name as written, with its prefix.
  std::string_view qualifiedName() const;
  // The namespace URI of the element's prefix (or of the default namespace), "" when none.
  std::string ns() const;
  // The attribute's value, or nothing when absent. Namespace declarations are no attributes.
  std::optional<std::string_view> attribute(std::string_view attributeName) const;
  // The first child element of that local name, or none.
  XmlNode child(std::string_view childName) const;
  // The child elements in document order, or only those of one local name.
  XmlChildren children() const;
  XmlChildren children(std::string_view childName) const;
  XmlNode firstChild() const;
  // The next element beside this one, of any name or of that local name.
  XmlNode nextSibling() const;
  XmlNode nextSibling(std::string_view siblingName) const;
  // Appends to `found` this element and every element below it of that local name, in document
  // order: one walk without recursion.
  void collect(std::string_view localName, std::vector<XmlNode>& found) const;
  // The element's own text: its text and CDATA pieces joined.
  std::string text() const;
  void appendText(std::string& out) const;
  // The same without a copy where the text is one piece, as it nearly always is; otherwise the
  // pieces joined in `buffer`.
  std::string_view textIn(std::string& buffer) const;

  friend bool operator==(XmlNode a, XmlNode b) { return a.node_ == b.node_; }

 private:
  friend class XmlDocument;
  friend XmlElement treeOf(XmlNode element);
  XmlNode(pugi::xml_node_struct* node, bool prefixed) : node_(node), prefixed_(prefixed) {}
  XmlNode near(pugi::xml_node_struct* node) const { return {node, prefixed_}; }
  pugi::xml_node_struct* node_ = nullptr;
  // Whether any element of the document has a prefixed name: where none has, a name is its own
  // local part, and the rules' many lookups by name compare it as it stands.
  bool prefixed_ = false;
};

// The child elements in document order, or only those of one local name.
class XmlChildren {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XmlNode;
    using difference_type = std::ptrdiff_t;
    using pointer = const XmlNode*;
    using reference = XmlNode;
    iterator() = default;
    iterator(XmlNode node, std::string_view name, bool named)
        : node_(node), name_(name), named_(named) {}
    XmlNode operator*() const { return node_; }
    iterator& operator++() {
      node_ = named_ ? node_.nextSibling(name_) : node_.nextSibling();
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.node_ == b.node_; }

   private:
    XmlNode node_;
    std::string_view name_;
    bool named_ = false;
  };
  XmlChildren(XmlNode first, std::string_view name, bool named)
      : first_(first), name_(name), named_(named) {}
  iterator begin() const { return {first_, name_, named_}; }
  iterator end() const { return {}; }
  bool empty() const { return !first_; }

 private:
  XmlNode first_;
  std::string_view name_;
  bool named_;
};

inline XmlChildren XmlNode::children() const { return {firstChild(), {}, false}; }

inline XmlChildren XmlNode::children(std::string_view childName) const {
  return {child(childName), childName, true};
}

class XmlDocument;

std::variant<XmlDocument, std::string> parseXmlText(std::string_view text,
                                                    const XmlLimits& limits = {});

// The same for bytes handed over whole: the parser works in them, so a file of a hundred
// megabytes is not copied once more.
std::variant<XmlDocument, std::string> parseXmlBytes(std::string bytes,
                                                     const XmlLimits& limits = {});

// A buffer for the `size` bytes of a file and the NUL after them, for `parseXmlBuffer`, or why a
// file of that size is refused: then nothing is allocated. It is not cleared: clearing a hundred
// megabytes costs the page more than writing the file into it.
std::variant<std::unique_ptr<char[]>, std::string> xmlBuffer(std::size_t size,
                                                             const XmlLimits& limits = {});

// The same as `parseXmlBytes` for the `size` bytes written into `bytes`, a buffer from
// `xmlBuffer`: the parser works in it, and the document keeps it.
std::variant<XmlDocument, std::string> parseXmlBuffer(std::unique_ptr<char[]> bytes,
                                                      std::size_t size,
                                                      const XmlLimits& limits = {});

// A parsed document that keeps the limits it was parsed with: it owns what pugixml made of the
// text (and, parsed in place, the bytes themselves).
class XmlDocument {
 public:
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  XmlNode root() const;

 private:
  struct Parsed;
  explicit XmlDocument(std::unique_ptr<Parsed> parsed);
  std::unique_ptr<Parsed> parsed_;
  friend std::variant<XmlDocument, std::string> parseXmlText(std::string_view text,
                                                             const XmlLimits& limits);
  friend std::variant<XmlDocument, std::string> parseXmlBytes(std::string bytes,
                                                              const XmlLimits& limits);
  friend std::variant<XmlDocument, std::string> parseXmlBuffer(std::unique_ptr<char[]> bytes,
                                                               std::size_t size,
                                                               const XmlLimits& limits);
};

// The neutral tree of an element and everything below it, namespaces resolved: to compare what
// two parses read, and to edit a parsed file and write it again.
XmlElement treeOf(XmlNode element);

}  // namespace rungwerk::exchange
