/*
 * Serializes a `Value` tree to JSON text by recursive descent. `appendValue` dispatches on the
 * value's kind: scalars are written in place, and arrays and objects recurse with a `Cursor` one
 * indent step deeper. The cursor is passed by value, so each nesting level keeps its own depth,
 * and the output string is the only shared state. Member names and string values both go through
 * `appendJsonString`. `writeJson` and `appendJson` are the entry points and start at depth zero.
 */
#include "model/json_writer.h"

#include "model/number_text.h"
#include "model/utf8.h"

namespace rungwerk::model {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
// Spaces added per nesting level in the indented layout; at depth 2 a line starts with 4 spaces.
constexpr std::size_t kIndentStep = 2;

// Where the writer stands: the layout and, when indented, the depth of the current line.
struct Cursor {
  JsonLayout layout;
  std::size_t indent;

  // Returns a copy, so the receiver keeps its depth; a container's closing bracket therefore lines
  // up with its opening line.
  Cursor deeper() const { return {layout, indent + kIndentStep}; }
  // In the compact layout this writes nothing, which is the only place white space is kept out;
  // otherwise an indent of 4 gives "\n" followed by four spaces.
  void lineStart(std::string& text) const {
    if (layout == JsonLayout::Compact) return;
    text.push_back('\n');
    text.append(indent, ' ');
  }
};

// Declared ahead because `appendArray` and `appendObject` recurse through it.
void appendValue(std::string& text, const Value& value, Cursor at);

void appendArray(std::string& text, const Array& items, Cursor at) {
  // Empty containers return before any `lineStart`, so they stay as "[]" on one line in either
  // layout.
  if (items.empty()) {
    text += "[]";
    return;
  }
  text.push_back('[');
  bool first = true;
  for (const Value& item : items) {
    // The comma goes before the next line break, so it ends the previous item's line.
    if (!first) text.push_back(',');
    first = false;
    // Each item starts one step deeper than its bracket, and nested containers get that deeper
    // cursor as their own base.
    at.deeper().lineStart(text);
    appendValue(text, item, at.deeper());
  }
  // The closing bracket sits at the container's own depth: a top-level [1] becomes "[\n  1\n]".
  at.lineStart(text);
  text.push_back(']');
}

void appendObject(std::string& text, const Object& fields, Cursor at) {
  if (fields.empty()) {
    text += "{}";
    return;
  }
  text.push_back('{');
  bool first = true;
  for (const Member& member : fields.members()) {
    if (!first) text.push_back(',');
    first = false;
    at.deeper().lineStart(text);
    appendJsonString(text, member.name);
    // Only the indented layout puts a space after the colon.
    text += at.layout == JsonLayout::Compact ? ":" : ": ";
    appendValue(text, member.value, at.deeper());
  }
  at.lineStart(text);
  text.push_back('}');
}

void appendValue(std::string& text, const Value& value, Cursor at) {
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
      appendArray(text, *value.asArray(), at);
      return;
    case Value::Kind::ObjectValue:
      appendObject(text, *value.asObject(), at);
      return;
  }
}

}  // namespace

// Walks the input in runs. Plain bytes are copied in bulk, the quote, the backslash and control
// bytes are escaped one byte at a time, and bytes from 0x80 up are handed to the UTF-8 check.
void appendJsonString(std::string& text, std::string_view string) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  text.push_back('"');
  std::size_t index = 0;
  const auto plain = [](unsigned char byte) {
    // 0x7F counts as plain here, so DEL is copied as itself.
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
  };
  while (index < string.size()) {
    // Copy a run of plain ASCII in one step.
    const std::size_t runStart = index;
    while (index < string.size() && plain(static_cast<unsigned char>(string[index]))) ++index;
    text.append(string.substr(runStart, index - runStart));
    // Input that ends in a plain run is finished; otherwise the byte at `index` needs special
    // handling.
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
          // Bytes from 0x80 up begin a multi-byte sequence, and the step is measured over the rest
          // of the input.
          const Utf8Step step = nextUtf8Step(string.substr(index));
          if (step.wellFormed) {
            text.append(string.substr(index, step.length));
          } else {
            text.append(kReplacementCharacter);
          }
          // Consumes the step's length whether or not it is well formed, so each rejected prefix
          // yields one replacement; `continue` skips the single-byte advance below.
          index += step.length;
          continue;
        }
    }
    // Each single-byte escape consumes exactly one input byte.
    ++index;
  }
  text.push_back('"');
}

void appendJson(std::string& text, const Value& value, JsonLayout layout) {
  // Starting at depth 0 means no leading line break, and the outermost closing bracket has no
  // indent.
  appendValue(text, value, Cursor{layout, 0});
}

std::string writeJson(const Value& value, JsonLayout layout) {
  std::string text;
  appendJson(text, value, layout);
  return text;
}

}  // namespace rungwerk::model
