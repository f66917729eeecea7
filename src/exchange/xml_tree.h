#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rungwerk::exchange {

// The namespaces a PLCopen exchange file uses.
inline constexpr std::string_view kPlcopenNamespace = "http://www.plcopen.org/xml/tc6_0201";
inline constexpr std::string_view kXhtmlNamespace = "http://www.w3.org/1999/xhtml";

// One XML element as the exchange rules see it: its local name, its namespace URI (resolved by
// whoever parsed the text, so prefixes never reach the rules), its attributes in document order,
// its child elements and the concatenation of its own text. The export builds it and
// exchange/xml_writer.h writes it; exchange/xml_text.h reads a parsed element back into it.
struct XmlAttribute {
  std::string name;
  std::string value;
  friend bool operator==(const XmlAttribute&, const XmlAttribute&) = default;
};

struct XmlElement {
  std::string name;
  std::string ns;
  std::vector<XmlAttribute> attributes;
  std::vector<XmlElement> children;
  std::string text;

  // The attribute's value, or nothing when absent.
  std::optional<std::string_view> attribute(std::string_view attributeName) const;
  // The first child element of that name, or a null pointer.
  const XmlElement* child(std::string_view childName) const;
  // Every child element of that name, in document order.
  std::vector<const XmlElement*> childrenNamed(std::string_view childName) const;

  // Builders for the writer: each returns the element for chaining.
  XmlElement& set(std::string attributeName, std::string value);
  XmlElement& add(XmlElement element);

  friend bool operator==(const XmlElement&, const XmlElement&) = default;
};

// A new element in the PLCopen namespace.
XmlElement plcopenElement(std::string name);

// Bounds against hostile input, applied where text is parsed (exchange/xml_text.h), so that the
// rules are never handed a document beyond them. A program of 10,000 rungs exports to about 40 MiB
// of XML with some 600,000 elements and a nesting depth of 12; these bounds sit far above that and
// far below what would exhaust the page's memory or the parser's stack.
struct XmlLimits {
  std::size_t maxTextBytes = std::size_t{256} << 20;
  int maxDepth = 64;
  std::size_t maxElements = 8'000'000;
  std::size_t maxAttributeBytes = std::size_t{1} << 20;  // one attribute value or one text
};

}  // namespace rungwerk::exchange
