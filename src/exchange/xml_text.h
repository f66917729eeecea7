#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "exchange/xml_tree.h"

namespace rungwerk::exchange {

// XML text to the neutral tree, natively (pugixml); the page does the same with its streaming
// parser (saxes) through the compact form, and text is written by exchange/xml_writer.h. The
// rules never see text.
//
// The text must be one well-formed document within `limits`; a document type
// declaration is refused (no DTD, no entity of its own, nothing external is ever read), and
// namespace prefixes are resolved, so every element carries its namespace URI.
std::variant<XmlElement, std::string> parseXmlText(std::string_view text,
                                                   const XmlLimits& limits = {});

}  // namespace rungwerk::exchange
