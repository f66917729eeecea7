#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "exchange/xml_tree.h"

namespace rungwerk::exchange {

// XML text to and from the neutral tree, natively (pugixml). The page does the same with the
// browser's DOMParser and XMLSerializer; the rules never see text.
//
// Reading: the text must be one well-formed document within `limits`; a document type
// declaration is refused (no DTD, no entity of its own, nothing external is ever read), and
// namespace prefixes are resolved, so every element carries its namespace URI.
std::variant<XmlElement, std::string> parseXmlText(std::string_view text,
                                                   const XmlLimits& limits = {});

// Writing: an XML declaration, then the tree indented by two spaces; an element whose namespace
// differs from its parent's declares it as the default namespace.
std::string writeXmlText(const XmlElement& root);

}  // namespace rungwerk::exchange
