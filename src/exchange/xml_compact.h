#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "exchange/xml_tree.h"

namespace rungwerk::exchange {

// The tree as it crosses the WebAssembly boundary: one flat JSON array, the elements in document
// order, each as
//   name, namespace (null: the parent's), attribute count, name and value of each attribute,
//   text, child count
// followed by its children. Flat, so the page builds and reads it with one loop and neither side
// recurses into hostile nesting; the reader checks `limits` as it goes.
std::string writeCompactXml(const XmlElement& root);
std::variant<XmlElement, std::string> readCompactXml(std::string_view text,
                                                     const XmlLimits& limits = {});

}  // namespace rungwerk::exchange
