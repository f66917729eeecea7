/*
 * Streams XML text into a caller's string, keeping a stack of open elements whose state (start tag
 * still open, text written, children written) decides how the next call ends the previous tag.
 * open pushes an element and close pops it. attribute belongs only while the top element's start
 * tag is open, and text only before its children. appendEscaped makes values fit their context,
 * and writeXmlText drives the writer over an XmlElement tree after the declaration. A default
 * namespace is declared only where it differs from the enclosing element's, with the constructor's
 * parentNs standing in above the first element.
 */
#include "exchange/xml_writer.h"

namespace rungwerk::exchange {

namespace {

enum class Escaping { Text, Attribute };

// Copies each run of unchanged bytes in one append, with `plain` marking where the run began; for
// "a<b" it appends "a", then "&lt;", then "b" in the final flush.
void appendEscaped(std::string& out, std::string_view text, Escaping escaping) {
  const bool attribute = escaping == Escaping::Attribute;
  std::size_t plain = 0;
  const auto flush = [&](std::size_t end) { out.append(text.substr(plain, end - plain)); };
  for (std::size_t index = 0; index < text.size(); ++index) {
    const auto c = static_cast<unsigned char>(text[index]);
    const char* replacement = nullptr;
    char numeric[8];
    switch (c) {
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        // Values are always written inside double quotes, so '>' needs no escape in an attribute
        // and '"' needs none in text.
        replacement = attribute ? nullptr : "&gt;";
        break;
      case '"':
        replacement = attribute ? "&quot;" : nullptr;
        break;
      // A line break or tab in an attribute would be read back as a space.
      case '\n':
        replacement = attribute ? "&#10;" : nullptr;
        break;
      case '\t':
        replacement = attribute ? "&#09;" : nullptr;
        break;
      case '\r':
        replacement = attribute ? "&#13;" : nullptr;
        break;
      default:
        // Any other byte below 0x20 becomes a two-digit decimal reference, so 0x1b (27) gives
        // "&#27;"; bytes from 0x20 up, UTF-8 sequences included, pass unchanged.
        if (c < 0x20) {
          numeric[0] = '&';
          numeric[1] = '#';
          numeric[2] = static_cast<char>('0' + c / 10);
          numeric[3] = static_cast<char>('0' + c % 10);
          numeric[4] = ';';
          numeric[5] = '\0';
          replacement = numeric;
        }
    }
    if (replacement == nullptr) continue;
    flush(index);
    out.append(replacement);
    plain = index + 1;
  }
  // Writes the run left after the last replaced byte, or the whole value when nothing needed
  // escaping.
  flush(text.size());
}

void indent(std::string& out, std::size_t depth) { out.append(depth * 2, ' '); }

}  // namespace

XmlTextWriter::XmlTextWriter(std::string& out, int depth, std::string_view parentNs)
    : out_(&out), depth_(depth), parentNs_(parentNs) {}

// With nothing open, the element is top-level and there is no tag to end. Otherwise the parent's
// start tag is ended with ">\n", or its text with a newline, so the child starts on its own line.
void XmlTextWriter::enterChild() {
  if (open_.empty()) return;
  Open& parent = open_.back();
  if (parent.state == State::StartTag) *out_ += ">\n";
  if (parent.state == State::Text) *out_ += '\n';
  parent.state = State::Children;
}

XmlTextWriter& XmlTextWriter::open(std::string_view name, std::string_view ns) {
  enterChild();
  const std::string_view parentNs = open_.empty() ? parentNs_ : open_.back().ns;
  // The indentation is depth_ plus the open elements; a writer made with depth 2 and one element
  // open indents 6 spaces.
  indent(*out_, static_cast<std::size_t>(depth_) + open_.size());
  *out_ += '<';
  *out_ += name;
  if (ns != parentNs) {
    *out_ += " xmlns=\"";
    appendEscaped(*out_, ns, Escaping::Attribute);
    *out_ += '"';
  }
  open_.push_back({name, ns, State::StartTag});
  return *this;
}

XmlTextWriter& XmlTextWriter::attribute(std::string_view name, std::string_view value) {
  *out_ += ' ';
  *out_ += name;
  *out_ += "=\"";
  appendEscaped(*out_, value, Escaping::Attribute);
  *out_ += '"';
  return *this;
}

XmlTextWriter& XmlTextWriter::text(std::string_view value) {
  // Empty text leaves the state at StartTag, so close can still write the self-closing " />".
  if (value.empty()) return *this;
  Open& element = open_.back();
  if (element.state == State::StartTag) *out_ += '>';
  element.state = State::Text;
  appendEscaped(*out_, value, Escaping::Text);
  return *this;
}

XmlTextWriter& XmlTextWriter::close() {
  // Copied before pop_back destroys it. After the pop, open_.size() is this element's own level,
  // so the end tag lines up with its start tag.
  const Open element = open_.back();
  open_.pop_back();
  switch (element.state) {
    case State::StartTag:
      *out_ += " />\n";
      return *this;
    case State::Children:
      indent(*out_, static_cast<std::size_t>(depth_) + open_.size());
      break;
    case State::Text:
      break;
  }
  *out_ += "</";
  *out_ += element.name;
  *out_ += ">\n";
  return *this;
}

XmlTextWriter& XmlTextWriter::empty(std::string_view name, std::string_view ns) {
  return open(name, ns).close();
}

XmlTextWriter& XmlTextWriter::leaf(std::string_view name, std::string_view ns,
                                   std::string_view value) {
  return open(name, ns).text(value).close();
}

// Attributes, then text, then children, recursing once per level of the tree; text is therefore
// always written ahead of every child.
XmlTextWriter& XmlTextWriter::element(const XmlElement& element) {
  open(element.name, element.ns);
  for (const XmlAttribute& attribute : element.attributes) {
    this->attribute(attribute.name, attribute.value);
  }
  text(element.text);
  for (const XmlElement& child : element.children) this->element(child);
  return close();
}

// Leaves the element open on the stack, so a later close on this writer writes its end tag on its
// own indented line.
XmlTextWriter& XmlTextWriter::childrenWrittenApart() {
  enterChild();
  return *this;
}

XmlTextWriter& XmlTextWriter::writeTo(std::string& out) {
  out_ = &out;
  return *this;
}

std::string writeXmlText(const XmlElement& root) {
  std::string out(kXmlDeclaration);
  XmlTextWriter(out).element(root);
  return out;
}

}  // namespace rungwerk::exchange
