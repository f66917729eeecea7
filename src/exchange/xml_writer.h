#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/xml_tree.h"

namespace rungwerk::exchange {

// XML text written straight into a string: two spaces of indentation a level, an element without
// content closed as `<name />`, text on the line of its element, and an element whose namespace
// differs from its parent's declaring it as the default namespace. The same bytes natively and in
// the page, without a parser library or the browser's DOM between the exporter and the file.

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Writes elements as they are opened, so that a large program goes to text in one pass without
// a tree of it in between: an element's start tag stays open for its attributes until its text,
// its first child or its end. Names and namespaces are kept as views: they must outlive the
// element (the exporter's are constants).
class XmlTextWriter {
 public:
  // Appends to `out`, the first element at `depth` levels of indentation inside an element of
  // namespace `parentNs`.
  explicit XmlTextWriter(std::string& out, int depth = 0, std::string_view parentNs = {});

  XmlTextWriter& open(std::string_view name, std::string_view ns);
  // Only while the start tag is open (before any text or child).
  XmlTextWriter& attribute(std::string_view name, std::string_view value);
  // The element's own text (nothing when empty), written before its children.
  XmlTextWriter& text(std::string_view value);
  XmlTextWriter& close();
  // An element with only attributes: open, each name and value, close.
  XmlTextWriter& empty(std::string_view name, std::string_view ns);
  // An element with only text.
  XmlTextWriter& leaf(std::string_view name, std::string_view ns, std::string_view value);

  // The element and everything in it.
  XmlTextWriter& element(const XmlElement& element);

  // For a document written in pieces: ends the open start tag as if a child followed (the
  // children are written apart, by a writer of their own at the next depth), and sends what comes
  // from now on to `out`.
  XmlTextWriter& childrenWrittenApart();
  XmlTextWriter& writeTo(std::string& out);

 private:
  enum class State { StartTag, Text, Children };
  struct Open {
    std::string_view name;
    std::string_view ns;
    State state;
  };
  void enterChild();

  std::string* out_;
  int depth_;
  std::string_view parentNs_;
  std::vector<Open> open_;
};

// The declaration followed by the tree.
std::string writeXmlText(const XmlElement& root);

}  // namespace rungwerk::exchange
