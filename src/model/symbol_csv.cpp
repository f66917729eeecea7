/*
 * Writes a symbol list as CSV text and reads CSV text back into rows, stopping at the first fault
 * with an error that names its line. Reading first checks the whole text for UTF-8 and takes off a
 * leading byte-order mark. It then pulls records one at a time from CsvReader, whose next() skips
 * blank lines and calls readField for each field. readSymbolCsv takes the first record as the
 * header and checks each later one. CsvReader keeps its position and current line between calls,
 * so records must be read in order.
 */
#include "model/symbol_csv.h"

#include <optional>
#include <unordered_map>

#include "model/utf8.h"

namespace rungwerk::model {

namespace {

constexpr std::string_view kHeader = "address,name,description";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Quotes a field only when it holds a comma, quote, CR or LF, and doubles each quote inside it, so
// Stop, "red" becomes "Stop, ""red""".
void appendField(std::string& text, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    text += field;
    return;
  }
  text += '"';
  for (const char character : field) {
    if (character == '"') text += '"';
    text += character;
  }
  text += '"';
}

DocumentError onLine(std::size_t line, std::string_view what) {
  return DocumentError{"line " + std::to_string(line) + ": " + std::string(what)};
}

// The line of the first byte that does not belong to well-formed UTF-8, if any.
std::optional<std::size_t> firstLineNotUtf8(std::string_view text) {
  std::size_t line = 1;
  while (!text.empty()) {
    const Utf8Step step = nextUtf8Step(text);
    if (!step.wellFormed) return line;
    if (text.front() == '\n') ++line;
    text.remove_prefix(step.length);
  }
  return std::nullopt;
}

// Splits the text into records of fields, each with the line it starts on.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  struct Record {
    std::vector<std::string> fields;
    std::size_t line = 0;
  };

  // The next record, nothing at the end, or the error.
  std::variant<std::optional<Record>, DocumentError> next() {
    // Blank lines between records, LF or CRLF, are passed over but still counted, so each record's
    // line stays exact.
    while (at_ < text_.size() && (text_[at_] == '\n' || text_.substr(at_, 2) == "\r\n")) {
      at_ += text_[at_] == '\n' ? 1 : 2;
      ++line_;
    }
    if (at_ >= text_.size()) return std::optional<Record>{};
    Record record{{}, line_};
    while (true) {
      auto field = readField();
      if (auto* error = std::get_if<DocumentError>(&field)) return std::move(*error);
      record.fields.push_back(std::get<std::string>(std::move(field)));
      // Text that ends without a final line break still yields its last record.
      if (at_ >= text_.size()) return std::optional<Record>(std::move(record));
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      at_ += text_[at_] == '\n' ? 1 : 2;  // readField stops only at ',', "\r\n", '\n' or the end
      ++line_;
      return std::optional<Record>(std::move(record));
    }
  }

 private:
  bool atRowEnd() const {
    return at_ >= text_.size() || text_[at_] == ',' || text_[at_] == '\n' ||
           text_.substr(at_, 2) == "\r\n";
  }

  std::variant<std::string, DocumentError> readField() {
    std::string field;
    if (at_ < text_.size() && text_[at_] == '"') {
      // An unclosed quote is reported on the line where it opened, not on the line where the text
      // ends.
      const std::size_t opened = line_;
      ++at_;
      while (true) {
        if (at_ >= text_.size()) return onLine(opened, "a quoted field is never closed");
        const char character = text_[at_++];
        if (character == '"') {
          // A doubled quote stands for one quote character and does not close the field.
          if (at_ < text_.size() && text_[at_] == '"') {
            field += '"';
            ++at_;
            continue;
          }
          if (!atRowEnd()) return onLine(line_, "text after the closing quote of a field");
          return field;
        }
        // Line breaks inside quotes stay in the field, along with any CR before them. They also
        // advance line_, so later records keep their true line.
        if (character == '\n') ++line_;
        field += character;
      }
    }
    while (!atRowEnd()) {
      const char character = text_[at_++];
      if (character == '"') return onLine(line_, "a quote inside a field that is not quoted");
      // A lone CR is refused here; a CRLF never reaches this point because atRowEnd stops before
      // it.
      if (character == '\r') return onLine(line_, "a carriage return outside quotes");
      field += character;
    }
    return field;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

}  // namespace

std::string writeSymbolCsv(const SymbolList& symbols) {
  std::string text(kHeader);
  text += "\r\n";
  for (const Symbol& symbol : symbols) {
    appendField(text, symbol.address().value_or(""));
    text += ',';
    appendField(text, symbol.name());
    text += ',';
    appendField(text, symbol.description());
    text += "\r\n";
  }
  return text;
}

std::variant<std::vector<SymbolRow>, DocumentError> readSymbolCsv(std::string_view text) {
  // Checked on the whole text before the mark is taken off; the mark holds no line break, so line
  // numbers come out the same either way.
  if (const auto line = firstLineNotUtf8(text)) return onLine(*line, "the text is not UTF-8");
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  CsvReader reader(text);
  std::vector<SymbolRow> rows;
  std::unordered_map<std::string, std::size_t> lineOfAddress;
  bool header = true;
  while (true) {
    auto next = reader.next();
    if (auto* error = std::get_if<DocumentError>(&next)) return std::move(*error);
    auto& record = std::get<std::optional<CsvReader::Record>>(next);
    if (!record) break;
    if (header) {
      const bool exact = record->fields.size() == 3 && record->fields[0] == "address" &&
                         record->fields[1] == "name" && record->fields[2] == "description";
      if (!exact) {
        return onLine(record->line, "the header must be \"" + std::string(kHeader) + "\"");
      }
      header = false;
      continue;
    }
    if (record->fields.size() != 3) {
      return onLine(record->line, "expected 3 fields (address, name, description), found " +
                                      std::to_string(record->fields.size()));
    }
    std::string& address = record->fields[0];
    if (address.empty()) return onLine(record->line, "the address is empty");
    // Emplace copies the address into the map before it is moved into the row below, and keeps the
    // first line for the duplicate message.
    const auto [earlier, added] = lineOfAddress.emplace(address, record->line);
    if (!added) {
      return onLine(record->line, "the address \"" + address + "\" is already on line " +
                                      std::to_string(earlier->second));
    }
    rows.push_back(SymbolRow{std::move(address), std::move(record->fields[1]),
                             std::move(record->fields[2]), record->line});
  }
  if (header) return onLine(1, "the header must be \"" + std::string(kHeader) + "\"");
  return rows;
}

}  // namespace rungwerk::model
