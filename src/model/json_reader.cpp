#include "model/json_reader.h"

#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/json_writer.h"
#include "model/number_text.h"
#include "model/utf8.h"

namespace rungwerk::model {

namespace {

// Below this many members a linear search finds a repeated key faster than a hash set.
constexpr std::size_t kLinearKeyCheckLimit = 16;

// The first fault found. The wasm build runs without exception support, so the parser records
// the fault instead of throwing, and each step returns as soon as one is recorded.
struct SyntaxError {
  std::size_t offset;
  std::string what;
};

// A key as a message quotes it: escaped as JSON and cut short, since a key may be any text.
std::string quotedForMessage(std::string_view name) {
  constexpr std::size_t kShownBytes = 40;
  std::string quoted;
  appendJsonString(quoted, name.substr(0, kShownBytes));
  if (name.size() > kShownBytes) quoted.insert(quoted.size() - 1, "...");
  return quoted;
}

bool isDigit(char character) { return character >= '0' && character <= '9'; }

// How far the value being read is along the path of streamed lists: the number of its steps
// matched, or kOffPath.
constexpr std::ptrdiff_t kOffPath = -1;

class JsonParser {
 public:
  JsonParser(std::string_view text, const StreamedItems* streamed)
      : text_(text), streamed_(streamed) {}

  std::variant<Value, SyntaxError> parseDocument() {
    Value value = parseValue(0, streamed_ ? 0 : kOffPath);
    if (!error_) {
      skipWhiteSpace();
      if (offset_ != text_.size()) fail("unexpected text after the document");
    }
    if (error_) return *error_;
    return value;
  }

 private:
  // Records the fault at the current offset; the caller returns at once.
  void fail(std::string what) {
    if (!error_) error_ = SyntaxError{offset_, std::move(what)};
  }
  bool failed() const { return error_.has_value(); }

  bool atEnd() const { return offset_ >= text_.size(); }
  char peek() const { return text_[offset_]; }

  void skipWhiteSpace() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
      ++offset_;
    }
  }

  // The step of the path after a value that is `matched` steps along it; null past its end.
  const JsonPathStep* nextStep(std::ptrdiff_t matched) const {
    if (matched == kOffPath || static_cast<std::size_t>(matched) >= streamed_->path.size()) {
      return nullptr;
    }
    return &streamed_->path[static_cast<std::size_t>(matched)];
  }
  // The route of a member or an item of a value that is `matched` steps along the path.
  std::ptrdiff_t routeOfMember(std::ptrdiff_t matched, std::string_view name) const {
    const JsonPathStep* step = nextStep(matched);
    return step && *step && **step == name ? matched + 1 : kOffPath;
  }
  std::ptrdiff_t routeOfItem(std::ptrdiff_t matched) const {
    const JsonPathStep* step = nextStep(matched);
    return step && !*step ? matched + 1 : kOffPath;
  }
  bool streamsItems(std::ptrdiff_t matched) const {
    return matched != kOffPath && static_cast<std::size_t>(matched) == streamed_->path.size();
  }

  Value parseValue(int depth, std::ptrdiff_t route) {
    skipWhiteSpace();
    if (atEnd()) {
      fail("expected a value");
      return Value();
    }
    switch (peek()) {
      case '{':
        return parseObject(depth + 1, route);
      case '[':
        return parseArray(depth + 1, route);
      case '"':
        return Value(parseString());
      case 't':
        expectWord("true");
        return Value(true);
      case 'f':
        expectWord("false");
        return Value(false);
      case 'n':
        expectWord("null");
        return Value();
      default:
        if (peek() == '-' || isDigit(peek())) return Value(parseNumberToken());
        fail("expected a value");
        return Value();
    }
  }

  void expectWord(std::string_view word) {
    if (text_.substr(offset_, word.size()) != word) {
      fail("expected a value");
      return;
    }
    offset_ += word.size();
  }

  bool enter(int depth) {
    if (depth > kMaxNestingDepth) {
      fail("nested deeper than " + std::to_string(kMaxNestingDepth) + " lists and objects");
    }
    return !failed();
  }

  Value parseArray(int depth, std::ptrdiff_t route) {
    if (!enter(depth)) return Value();
    ++offset_;  // [
    skipWhiteSpace();
    if (!atEnd() && peek() == ']') {
      ++offset_;
      return Value(Array());
    }
    const bool streams = streamsItems(route);
    const std::ptrdiff_t itemRoute = routeOfItem(route);
    const std::size_t base = itemStack_.size();
    if (streams && streamed_->open) streamed_->open(indices_, countItemsAhead());
    if (streams || itemRoute != kOffPath) indices_.push_back(0);
    while (true) {
      Value item = parseValue(depth, itemRoute);
      if (failed()) return Value();
      if (streams) {
        streamed_->take(indices_, item);
      } else {
        itemStack_.push_back(std::move(item));
      }
      if (streams || itemRoute != kOffPath) ++indices_.back();
      skipWhiteSpace();
      if (!atEnd() && peek() == ',') {
        ++offset_;
        continue;
      }
      if (!atEnd() && peek() == ']') {
        ++offset_;
        if (streams || itemRoute != kOffPath) indices_.pop_back();
        return Value(takeFrom(itemStack_, base));
      }
      fail("expected ',' or ']'");
      return Value();
    }
  }

  Value parseObject(int depth, std::ptrdiff_t route) {
    if (!enter(depth)) return Value();
    ++offset_;  // {
    skipWhiteSpace();
    if (!atEnd() && peek() == '}') {
      ++offset_;
      return Value(Object());
    }
    const std::size_t base = memberStack_.size();
    std::unordered_set<std::string> names;  // filled once the object passes the linear limit
    while (true) {
      skipWhiteSpace();
      if (atEnd() || peek() != '"') {
        fail("expected a key in quotation marks");
        return Value();
      }
      const std::size_t keyOffset = offset_;
      std::string name = parseString();
      if (failed()) return Value();
      if (isRepeated(std::span(memberStack_).subspan(base), names, name)) {
        offset_ = keyOffset;
        fail("the key " + quotedForMessage(name) + " appears twice");
        return Value();
      }
      skipWhiteSpace();
      if (atEnd() || peek() != ':') {
        fail("expected ':'");
        return Value();
      }
      ++offset_;
      Value value = parseValue(depth, routeOfMember(route, name));
      if (failed()) return Value();
      memberStack_.push_back(Member{std::move(name), std::move(value)});
      skipWhiteSpace();
      if (!atEnd() && peek() == ',') {
        ++offset_;
        continue;
      }
      if (!atEnd() && peek() == '}') {
        ++offset_;
        return Value(Object(takeFrom(memberStack_, base)));
      }
      fail("expected ',' or '}'");
      return Value();
    }
  }

  // The items of the list that starts here (after its '[', at a value), counted by skimming its
  // text for commas outside strings and nested lists and objects. Several times faster than
  // reading the items, and checks nothing: reading them does.
  std::size_t countItemsAhead() const {
    std::size_t items = 1;
    int depth = 0;
    for (std::size_t at = offset_; at < text_.size(); ++at) {
      switch (text_[at]) {
        case '"':
          for (++at; at < text_.size() && text_[at] != '"'; ++at) {
            if (text_[at] == '\\') ++at;
          }
          break;
        case '[':
        case '{':
          ++depth;
          break;
        case ']':
        case '}':
          if (depth == 0) return items;
          --depth;
          break;
        case ',':
          if (depth == 0) ++items;
          break;
        default:
          break;
      }
    }
    return items;
  }

  // The entries from `base` on, moved out into a vector of their own size.
  template <class Entry>
  static std::vector<Entry> takeFrom(std::vector<Entry>& stack, std::size_t base) {
    const auto first = stack.begin() + static_cast<std::ptrdiff_t>(base);
    std::vector<Entry> taken(std::make_move_iterator(first), std::make_move_iterator(stack.end()));
    stack.erase(first, stack.end());
    return taken;
  }

  static bool isRepeated(std::span<const Member> members, std::unordered_set<std::string>& names,
                         const std::string& name) {
    if (members.size() < kLinearKeyCheckLimit) {
      for (const Member& member : members) {
        if (member.name == name) return true;
      }
      return false;
    }
    if (names.empty()) {
      for (const Member& member : members) names.insert(member.name);
    }
    return !names.insert(name).second;
  }

  // Nothing after a fault.
  std::optional<unsigned> parseHexQuad() {
    if (text_.size() - offset_ < 4) {
      fail("expected four hex digits after \\u");
      return std::nullopt;
    }
    unsigned code = 0;
    for (int digit = 0; digit < 4; ++digit) {
      const char character = text_[offset_++];
      code <<= 4;
      if (isDigit(character)) {
        code |= static_cast<unsigned>(character - '0');
      } else if (character >= 'a' && character <= 'f') {
        code |= static_cast<unsigned>(character - 'a' + 10);
      } else if (character >= 'A' && character <= 'F') {
        code |= static_cast<unsigned>(character - 'A' + 10);
      } else {
        --offset_;
        fail("expected four hex digits after \\u");
        return std::nullopt;
      }
    }
    return code;
  }

  void parseEscape(std::string& string) {
    const std::size_t escapeOffset = offset_;
    ++offset_;  // backslash
    if (atEnd()) {
      fail("unterminated string");
      return;
    }
    const char kind = text_[offset_++];
    switch (kind) {
      case '"':
      case '\\':
      case '/':
        string.push_back(kind);
        return;
      case 'b':
        string.push_back('\b');
        return;
      case 'f':
        string.push_back('\f');
        return;
      case 'n':
        string.push_back('\n');
        return;
      case 'r':
        string.push_back('\r');
        return;
      case 't':
        string.push_back('\t');
        return;
      case 'u':
        break;
      default:
        offset_ = escapeOffset;
        fail("invalid escape sequence");
        return;
    }
    const std::optional<unsigned> unit = parseHexQuad();
    if (!unit) return;
    unsigned code = *unit;
    if (code >= 0xD800 && code <= 0xDBFF) {
      // A high surrogate must be followed by an escaped low one: together they are one character.
      std::optional<unsigned> low;
      if (text_.substr(offset_, 2) == "\\u") {
        offset_ += 2;
        low = parseHexQuad();
        if (failed()) return;
      }
      if (!low || *low < 0xDC00 || *low > 0xDFFF) {
        offset_ = escapeOffset;
        fail("unpaired surrogate in \\u escape");
        return;
      }
      code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      offset_ = escapeOffset;
      fail("unpaired surrogate in \\u escape");
      return;
    }
    appendUtf8(string, static_cast<char32_t>(code));
  }

  std::string parseString() {
    ++offset_;  // opening quotation mark
    std::string string;
    while (true) {
      // Copy the run of plain characters in one step.
      const std::size_t runStart = offset_;
      while (!atEnd()) {
        const unsigned char byte = static_cast<unsigned char>(peek());
        if (byte == '"' || byte == '\\' || byte < 0x20) break;
        if (byte < 0x80) {
          ++offset_;
          continue;
        }
        const Utf8Step step = nextUtf8Step(text_.substr(offset_));
        if (!step.wellFormed) {
          fail("invalid UTF-8");
          return string;
        }
        offset_ += step.length;
      }
      string.append(text_.substr(runStart, offset_ - runStart));
      if (atEnd()) {
        fail("unterminated string");
        return string;
      }
      const char character = peek();
      if (character == '"') {
        ++offset_;
        return string;
      }
      if (character == '\\') {
        parseEscape(string);
        if (failed()) return string;
        continue;
      }
      fail("control character in string (write it escaped)");
      return string;
    }
  }

  double parseNumberToken() {
    const std::size_t start = offset_;
    const auto digits = [&] {
      const std::size_t first = offset_;
      while (!atEnd() && isDigit(peek())) ++offset_;
      return offset_ - first;
    };
    const auto invalid = [&] {
      fail("invalid number");
      return 0.0;
    };
    if (peek() == '-') ++offset_;
    if (atEnd() || !isDigit(peek())) return invalid();
    if (peek() == '0') {
      ++offset_;
      if (!atEnd() && isDigit(peek())) return invalid();
    } else {
      digits();
    }
    if (!atEnd() && peek() == '.') {
      ++offset_;
      if (digits() == 0) return invalid();
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
      ++offset_;
      if (!atEnd() && (peek() == '+' || peek() == '-')) ++offset_;
      if (digits() == 0) return invalid();
    }
    const std::optional<double> number = parseNumber(text_.substr(start, offset_ - start));
    if (!number) {
      offset_ = start;
      fail("number too large for a double");
      return 0.0;
    }
    return *number;
  }

  std::string_view text_;
  const StreamedItems* streamed_;  // nothing streamed when null
  // The index of each list item the path passes through, innermost last, while reading on it.
  std::vector<std::size_t> indices_;
  std::size_t offset_ = 0;
  std::optional<SyntaxError> error_;
  // The members and items of the objects and lists being read, innermost last: each is copied out
  // once, at its exact size, when its object or list closes. Grown one by one instead, every
  // small object of a long document would be allocated three times over, and a fresh process
  // pays for the pages that touches.
  std::vector<Member> memberStack_;
  std::vector<Value> itemStack_;
};

std::string locate(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t index = 0; index < offset && index < text.size(); ++index) {
    if (text[index] == '\n') {
      ++line;
      lineStart = index + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

}  // namespace

namespace {

std::variant<Value, DocumentError> read(std::string_view text, const StreamedItems* streamed) {
  if (text.size() > kMaxDocumentBytes) {
    return DocumentError{"the document is larger than " + std::to_string(kMaxDocumentBytes) +
                         " bytes"};
  }
  auto parsed = JsonParser(text, streamed).parseDocument();
  if (auto* error = std::get_if<SyntaxError>(&parsed)) {
    return DocumentError{locate(text, error->offset) + ": " + error->what};
  }
  return std::get<Value>(std::move(parsed));
}

}  // namespace

std::variant<Value, DocumentError> readJson(std::string_view text) { return read(text, nullptr); }

std::variant<Value, DocumentError> readJson(std::string_view text, const StreamedItems& streamed) {
  return read(text, &streamed);
}

}  // namespace rungwerk::model
