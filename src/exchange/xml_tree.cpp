/*
 * Lookups and builders for the neutral element tree: lookups compare names exactly, ignore
 * namespaces and return the first match, while `set` and `add` append and return the element so
 * calls chain.
 */
#include "exchange/xml_tree.h"

#include <string>
#include <utility>

namespace rungwerk::exchange {

std::optional<std::string_view> XmlElement::attribute(std::string_view attributeName) const {
  for (const XmlAttribute& item : attributes) {
    if (item.name == attributeName) return std::string_view(item.value);
  }
  return std::nullopt;
}

const XmlElement* XmlElement::child(std::string_view childName) const {
  for (const XmlElement& item : children) {
    if (item.name == childName) return &item;
  }
  return nullptr;
}

std::vector<const XmlElement*> XmlElement::childrenNamed(std::string_view childName) const {
  std::vector<const XmlElement*> found;
  for (const XmlElement& item : children) {
    if (item.name == childName) found.push_back(&item);
  }
  return found;
}

XmlElement& XmlElement::set(std::string attributeName, std::string value) {
  // Appends even when the name is already present, and `attribute` then still finds the earlier
  // value.
  attributes.push_back({std::move(attributeName), std::move(value)});
  return *this;
}

XmlElement& XmlElement::add(XmlElement element) {
  // Growing `children` may move its items, which invalidates pointers taken from `child` or
  // `childrenNamed`.
  children.push_back(std::move(element));
  return *this;
}

XmlElement plcopenElement(std::string name) {
  XmlElement element;
  element.name = std::move(name);
  element.ns = std::string(kPlcopenNamespace);
  return element;
}

}  // namespace rungwerk::exchange
