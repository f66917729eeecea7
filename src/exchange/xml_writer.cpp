#include "exchange/xml_writer.h"

namespace rungwerk::exchange {

namespace {

enum class Escaping { Text, Attribute };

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
  flush(text.size());
}

void indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

// `<name xmlns="…" a="…"` without the closing bracket.
void appendOpening(std::string& out, const XmlElement& element, int depth,
                   std::string_view parentNs) {
  indent(out, depth);
  out += '<';
  out += element.name;
  if (element.ns != parentNs) {
    out += " xmlns=\"";
    appendEscaped(out, element.ns, Escaping::Attribute);
    out += '"';
  }
  for (const XmlAttribute& attribute : element.attributes) {
    out += ' ';
    out += attribute.name;
    out += "=\"";
    appendEscaped(out, attribute.value, Escaping::Attribute);
    out += '"';
  }
}

}  // namespace

void appendStartTag(std::string& out, const XmlElement& element, int depth,
                    std::string_view parentNs) {
  appendOpening(out, element, depth, parentNs);
  out += '>';
  appendEscaped(out, element.text, Escaping::Text);
  out += '\n';
}

void appendEndTag(std::string& out, std::string_view name, int depth) {
  indent(out, depth);
  out += "</";
  out += name;
  out += ">\n";
}

void appendXml(std::string& out, const XmlElement& element, int depth, std::string_view parentNs) {
  if (element.children.empty()) {
    appendOpening(out, element, depth, parentNs);
    if (element.text.empty()) {
      out += " />\n";
      return;
    }
    out += '>';
    appendEscaped(out, element.text, Escaping::Text);
    out += "</";
    out += element.name;
    out += ">\n";
    return;
  }
  appendStartTag(out, element, depth, parentNs);
  for (const XmlElement& child : element.children) appendXml(out, child, depth + 1, element.ns);
  appendEndTag(out, element.name, depth);
}

std::string writeXmlText(const XmlElement& root) {
  std::string out(kXmlDeclaration);
  appendXml(out, root, 0, "");
  return out;
}

}  // namespace rungwerk::exchange
