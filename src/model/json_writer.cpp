#include "model/json_writer.h"

#include "model/number_text.h"
#include "model/utf8.h"

namespace rungwerk::model {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::size_t kIndentStep = 2;

void appendValue(std::string& text, const Value& value, std::size_t indent);

void appendLineStart(std::string& text, std::size_t indent) {
  text.push_back('\n');
  text.append(indent, ' ');
}

void appendArray(std::string& text, const Array& items, std::size_t indent) {
  if (items.empty()) {
    text += "[]";
    return;
  }
  text.push_back('[');
  bool first = true;
  for (const Value& item : items) {
    if (!first) text.push_back(',');
    first = false;
    appendLineStart(text, indent + kIndentStep);
    appendValue(text, item, indent + kIndentStep);
  }
  appendLineStart(text, indent);
  text.push_back(']');
}

void appendObject(std::string& text, const Object& fields, std::size_t indent) {
  if (fields.empty()) {
    text += "{}";
    return;
  }
  text.push_back('{');
  bool first = true;
  for (const Member& member : fields.members()) {
    if (!first) text.push_back(',');
    first = false;
    appendLineStart(text, indent + kIndentStep);
    appendJsonString(text, member.name);
    text += ": ";
    appendValue(text, member.value, indent + kIndentStep);
  }
  appendLineStart(text, indent);
  text.push_back('}');
}

void appendValue(std::string& text, const Value& value, std::size_t indent) {
  switch (value.kind()) {
    case Value::Kind::NullValue:
      text += "null";
      return;
    case Value::Kind::BooleanValue:
      text += *value.asBoolean() ? "true" : "false";
      return;
    case Value::Kind::NumberValue:
      text += formatNumber(*value.asNumber());
      return;
    case Value::Kind::StringValue:
      appendJsonString(text, *value.asString());
      return;
    case Value::Kind::ArrayValue:
      appendArray(text, *value.asArray(), indent);
      return;
    case Value::Kind::ObjectValue:
      appendObject(text, *value.asObject(), indent);
      return;
  }
}

}  // namespace

void appendJsonString(std::string& text, std::string_view string) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  text.push_back('"');
  std::size_t index = 0;
  const auto plain = [](unsigned char byte) {
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
  };
  while (index < string.size()) {
    // Copy a run of plain ASCII in one step.
    const std::size_t runStart = index;
    while (index < string.size() && plain(static_cast<unsigned char>(string[index]))) ++index;
    text.append(string.substr(runStart, index - runStart));
    if (index == string.size()) break;
    const unsigned char byte = static_cast<unsigned char>(string[index]);
    switch (byte) {
      case '"':
        text += "\\\"";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '\b':
        text += "\\b";
        break;
      case '\f':
        text += "\\f";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\t':
        text += "\\t";
        break;
      default:
        if (byte < 0x20) {
          text += "\\u00";
          text.push_back(kHexDigits[byte >> 4]);
          text.push_back(kHexDigits[byte & 0xF]);
        } else {
          const Utf8Step step = nextUtf8Step(string.substr(index));
          if (step.wellFormed) {
            text.append(string.substr(index, step.length));
          } else {
            text.append(kReplacementCharacter);
          }
          index += step.length;
          continue;
        }
    }
    ++index;
  }
  text.push_back('"');
}

std::string writeJson(const Value& value) {
  std::string text;
  appendValue(text, value, 0);
  return text;
}

}  // namespace rungwerk::model
