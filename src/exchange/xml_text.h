#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "exchange/xml_tree.h"

namespace rungwerk::exchange {

// XML text to the neutral tree, with pugixml: natively Debian's library, in the page the same
// version compiled from Debian's source into the WebAssembly core, which is handed the file's
// bytes. Text is written by exchange/xml_writer.h. The rules never see text.
//
// The text must be one well-formed document of UTF-8 within `limits`; a document type
// declaration is refused (no DTD, no entity of its own, nothing external is ever read), and
// namespace prefixes are resolved, so every element carries its namespace URI.
std::variant<XmlElement, std::string> parseXmlText(std::string_view text,
                                                   const XmlLimits& limits = {});

// The same for bytes handed over whole: the parser works in them, so a file of a hundred
// megabytes is not copied once more.
std::variant<XmlElement, std::string> parseXmlBytes(std::string bytes,
                                                    const XmlLimits& limits = {});

}  // namespace rungwerk::exchange
