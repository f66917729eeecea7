#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "exchange/xml_tree.h"

namespace rungwerk::exchange {

// The tree as it crosses the WebAssembly boundary: UTF-8 items, each ended by a NUL byte (which
// XML text cannot hold), the elements in document order, each as
//   name, namespace (kSameNamespace: the parent's), attribute count, name and value of each
//   attribute, text, child count
// followed by its children; counts in decimal. Flat, so the page builds it with one loop and one
// encoding of the whole, and the reader neither parses a general format nor recurses into hostile
// nesting; it checks `limits` as it goes.
inline constexpr std::string_view kSameNamespace = "\x01";

std::string writeCompactXml(const XmlElement& root);
std::variant<XmlElement, std::string> readCompactXml(std::string_view items,
                                                     const XmlLimits& limits = {});

}  // namespace rungwerk::exchange
