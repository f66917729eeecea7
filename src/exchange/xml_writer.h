#pragma once

#include <string>
#include <string_view>

#include "exchange/xml_tree.h"

namespace rungwerk::exchange {

// The tree as XML text, written straight into a string: two spaces of indentation a level, an
// element without content closed as `<name />`, text on the line of its element, and an element
// whose namespace differs from its parent's declaring it as the default namespace. The same
// bytes natively and in the page, without a parser library or the browser's DOM between the
// exporter and the file, so that a large program is written in one pass.

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The declaration followed by the tree.
std::string writeXmlText(const XmlElement& root);

// Appends `element` and everything in it at `depth`, ending with a line break.
void appendXml(std::string& out, const XmlElement& element, int depth, std::string_view parentNs);

// For a writer that produces an element's children itself: its start tag (attributes and text
// included) ending with a line break, and later its end tag.
void appendStartTag(std::string& out, const XmlElement& element, int depth,
                    std::string_view parentNs);
void appendEndTag(std::string& out, std::string_view name, int depth);

}  // namespace rungwerk::exchange
