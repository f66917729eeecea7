/*
 * Writes an XmlElement tree as a flat run of NUL-ended items and reads such a run back into a
 * tree. The writer recurses over the tree in document order, and it writes a child's namespace as
 * kSameNamespace when it equals the parent's. The reader does not recurse: it keeps a stack of
 * open elements, each with the number of children still expected. Nesting therefore costs vector
 * space, and depth is checked against limits.maxDepth before each push. Items hands out one item
 * at a time and bounds every count, and reading stops when the root closes.
 */
#include "exchange/xml_compact.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace rungwerk::exchange {

namespace {

// The NUL byte written here is the terminator that Items::next searches for.
void appendItem(std::string& out, std::string_view item) {
  out += item;
  out += '\0';
}

// The root is given an empty parent namespace. A root with no namespace is thus written as
// kSameNamespace, and the reader maps that back to empty because no element is open yet.
void appendElement(std::string& out, const XmlElement& element, const std::string& parentNs) {
  appendItem(out, element.name);
  appendItem(out, element.ns == parentNs ? kSameNamespace : std::string_view(element.ns));
  // Each count comes before the items it announces, so the reader knows how many to take without
  // any lookahead.
  appendItem(out, std::to_string(element.attributes.size()));
  for (const XmlAttribute& attribute : element.attributes) {
    appendItem(out, attribute.name);
    appendItem(out, attribute.value);
  }
  appendItem(out, element.text);
  appendItem(out, std::to_string(element.children.size()));
  for (const XmlElement& child : element.children) appendElement(out, child, element.ns);
}

// The items one after the other.
class Items {
 public:
  explicit Items(std::string_view text) : text_(text) {}

  // Returns nullopt at the end of the text, and also when the last item has no terminating NUL.
  // read_ is the running item number used in error messages.
  std::optional<std::string_view> next() {
    if (at_ >= text_.size()) return std::nullopt;
    const void* end = std::memchr(text_.data() + at_, '\0', text_.size() - at_);
    if (end == nullptr) return std::nullopt;
    const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(end) - text_.data());
    const std::string_view item = text_.substr(at_, stop - at_);
    at_ = stop + 1;
    ++read_;
    return item;
  }

  // A count: decimal digits only, and never more than the bytes left could hold.
  std::optional<std::size_t> count() {
    const auto item = next();
    // At most nine digits, so the value is below one billion and value * 10 cannot overflow.
    if (!item || item->empty() || item->size() > 9) return std::nullopt;
    std::size_t value = 0;
    for (const char c : *item) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    // Every announced attribute or child needs at least one more byte, namely its NUL. For
    // example, a count of 5 with 3 bytes left is refused.
    if (value > text_.size() - at_) return std::nullopt;
    return value;
  }

  // True only once every byte has been consumed.
  bool done() const { return at_ == text_.size(); }
  std::size_t read() const { return read_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t read_ = 0;
};

}  // namespace

std::string writeCompactXml(const XmlElement& root) {
  std::string out;
  appendElement(out, root, "");
  return out;
}

std::variant<XmlElement, std::string> readCompactXml(std::string_view text,
                                                     const XmlLimits& limits) {
  // Checked before any item is read.
  if (text.size() > limits.maxTextBytes) return std::string("the tree is too large");
  Items items(text);
  // One bound, maxAttributeBytes, applies to names, attribute values and text alike.
  const auto takeString = [&](std::string& into) {
    const auto item = items.next();
    if (!item || item->size() > limits.maxAttributeBytes) return false;
    into.assign(item->data(), item->size());
    return true;
  };
  // Each open element and how many of its children are still to come.
  struct Open {
    XmlElement element;
    std::size_t remaining = 0;
  };
  // A stack whose top is the element currently being filled.
  std::vector<Open> open;
  std::size_t elements = 0;
  std::optional<XmlElement> root;
  const auto broken = [&] { return "the tree is broken at item " + std::to_string(items.read()); };
  // Each pass reads one element header. The loop ends in the pass where the root closes.
  while (!root) {
    Open current;
    if (!takeString(current.element.name)) return broken();
    const auto ns = items.next();
    if (!ns) return broken();
    if (*ns == kSameNamespace) {
      if (!open.empty()) current.element.ns = open.back().element.ns;
    } else {
      current.element.ns.assign(ns->data(), ns->size());
    }
    const auto attributes = items.count();
    if (!attributes) return broken();
    // Room for what a count announces, within reason: a hostile count is only read as far as the
    // items that really follow it.
    current.element.attributes.reserve(std::min<std::size_t>(*attributes, 64));
    for (std::size_t index = 0; index < *attributes; ++index) {
      XmlAttribute attribute;
      if (!takeString(attribute.name) || !takeString(attribute.value)) return broken();
      current.element.attributes.push_back(std::move(attribute));
    }
    if (!takeString(current.element.text)) return broken();
    const auto children = items.count();
    if (!children) return broken();
    current.remaining = *children;
    current.element.children.reserve(std::min<std::size_t>(*children, 4096));
    // Both bounds are checked before the element is pushed. open.size() + 1 is the new element's
    // depth, so the root is at depth 1.
    if (++elements > limits.maxElements) return std::string("the tree holds too many elements");
    if (static_cast<int>(open.size()) + 1 > limits.maxDepth) {
      return "elements are nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    }
    open.push_back(std::move(current));
    // Close every element whose children are all read.
    while (!open.empty() && open.back().remaining == 0) {
      XmlElement done = std::move(open.back().element);
      open.pop_back();
      if (open.empty()) {
        root = std::move(done);
      } else {
        open.back().element.children.push_back(std::move(done));
        --open.back().remaining;
      }
    }
  }
  // Any items left after the root has closed are refused.
  if (!items.done()) return std::string("the tree has items after its root");
  return std::move(*root);
}

}  // namespace rungwerk::exchange
