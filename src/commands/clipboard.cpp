/*
 * Turns an instruction or rung into clipboard JSON, reads that text back, and pastes the record
 * into a program. Writing adds a symbols key that holds the program symbols whose addresses the
 * record uses. Reading strips that key, wraps the record in a minimal program document and passes
 * it to readProgramDocument, so the record and its symbols are checked as a file would be; error
 * places are then renamed from the wrapper to the clipboard part. Pasting renews ids with
 * FreshIds, inserts the record and, for an instruction, applies withCoilLast to its rung.
 */
#include "commands/clipboard.h"

#include <algorithm>

#include "commands/coil_last.h"
#include "commands/fresh_ids.h"
#include "commands/symbol_commands.h"
#include "model/address_uses.h"
#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/program_document.h"

namespace rungwerk::commands {

namespace {

constexpr std::string_view kNotARecord = "The clipboard holds no instruction or rung: ";

// Every refusal begins with the common prefix, followed by the reader's message or the given
// reason.
model::DocumentError refused(std::string_view why) {
  return model::DocumentError{std::string(kNotARecord) + std::string(why)};
}

// The reader names places inside the program it was given; the clipboard held only the part.
std::string placeInClipboard(std::string message, std::string_view wrapped, std::string_view as) {
  // Only a message that starts with the wrapper path is rewritten; for example,
  // "rungs[0].series[0].paths[0][0]: ..." becomes "instruction.paths[0][0]: ...".
  if (message.starts_with(wrapped)) message.replace(0, wrapped.size(), as);
  return message;
}

// The symbols of the addresses that the elements use, in the program's order.
model::SymbolList symbolsUsedBy(const model::Series& elements, const model::SymbolList& symbols) {
  // With no symbols there is nothing to carry, so the walk over addresses is skipped.
  if (symbols.empty()) return {};
  std::vector<std::string> used;
  for (const model::LadderElement& element : elements) {
    model::forEachAddress(element, [&](std::string_view address) { used.emplace_back(address); });
  }
  std::vector<model::Symbol> carried;
  // The result keeps the order of `symbols`, not the order in which the addresses are used.
  for (const model::Symbol& symbol : symbols) {
    if (std::find(used.begin(), used.end(), symbol.address().value_or("")) != used.end()) {
      carried.push_back(symbol);
    }
  }
  return model::SymbolList(carried);
}

std::string withSymbols(const model::Record& record, const model::Series& elements,
                        const model::SymbolList& symbols) {
  const model::SymbolList carried = symbolsUsedBy(elements, symbols);
  // Without carried symbols the text is the record alone; otherwise the symbols are written as one
  // more field of the record's object.
  if (carried.empty()) return model::writeJson(record.toValue());
  return model::writeJson(model::Value(record.fields().withField("symbols", carried.toValue())));
}

}  // namespace

std::string clipboardText(const model::LadderElement& element, const model::SymbolList& symbols) {
  // An instruction is searched as a one-element series.
  return withSymbols(element, model::Series{element}, symbols);
}

std::string clipboardText(const model::Rung& rung, const model::SymbolList& symbols) {
  return withSymbols(rung, rung.series().value_or(model::Series{}), symbols);
}

std::variant<ClipboardRecord, model::DocumentError> readClipboardText(std::string_view text) {
  auto read = readClipboardContent(text);
  if (auto* error = std::get_if<model::DocumentError>(&read)) return std::move(*error);
  return std::get<ClipboardContent>(std::move(read)).record;
}

std::variant<ClipboardContent, model::DocumentError> readClipboardContent(std::string_view text) {
  auto parsed = model::readJson(text);
  if (const auto* error = std::get_if<model::DocumentError>(&parsed))
    return refused(error->message);
  model::Value value = std::get<model::Value>(parsed);
  std::string carried;
  if (const model::Object* whole = value.asObject()) {
    // The symbols are cut out of the record and kept as compact text, ready to be spliced into the
    // wrapper document after its rungs.
    if (const model::Value* symbols = whole->find("symbols")) {
      carried = ",\"symbols\":" + model::writeJson(*symbols, model::JsonLayout::Compact);
      value = model::Value(whole->withoutField("symbols"));
    }
  }
  const model::Object* object = value.asObject();
  // "type" takes precedence, so an object with both "type" and "series" is read as an instruction.
  const bool isElement = object && object->find("type");
  const bool isRung = object && !isElement && object->find("series");
  // A value that is not an object, such as an array, also ends here, because object is null.
  if (!isElement && !isRung) return refused("the text has neither \"type\" nor \"series\"");

  // The record written back is one JSON value, so it can stand inside a program document.
  const std::string record = model::writeJson(value);
  // An instruction is wrapped in a rung with an empty id, so it stands at rungs[0].series[0] of
  // the wrapper program, the path that placeInClipboard renames.
  const std::string rung =
      isElement ? R"({"id":"","enabled":true,"series":[)" + record + "]}" : record;
  const auto read = model::readProgramDocument(R"({"name":"","cycleTime":0,"rungs":[)" + rung +
                                               "]" + carried + "}");
  if (const auto* error = std::get_if<model::DocumentError>(&read)) {
    return refused(isElement ? placeInClipboard(error->message, "rungs[0].series[0]", "instruction")
                             : placeInClipboard(error->message, "rungs[0]", "rung"));
  }
  const model::LadderProgram& program = std::get<model::LadderProgram>(read);
  // The wrapper holds exactly one rung and, for an instruction, exactly one element, so index 0
  // exists once the read has succeeded.
  const model::Rung readRung = (*program.rungs())[0];
  if (isElement) return ClipboardContent{(*readRung.series())[0], program.symbols()};
  return ClipboardContent{readRung, program.symbols()};
}

std::variant<model::LadderProgram, model::DocumentError> paste(
    const model::LadderProgram& program, const ClipboardRecord& record,
    const std::optional<PasteTarget>& target, std::int64_t now) {
  const model::RungList rungs = program.rungs().value_or(model::RungList{});
  FreshIds ids(now);
  // This check comes before both cases, so a stale target is refused for rungs and instructions
  // alike.
  if (target && target->rungIndex >= rungs.size()) {
    return model::DocumentError{"The selected rung is no longer in the program."};
  }
  if (const auto* rung = std::get_if<model::Rung>(&record)) {
    // A rung goes right after the target rung, ignoring any element index; with two rungs, target
    // rung 0 gives at = 1, and no target gives at = 2.
    const std::size_t at = target ? target->rungIndex + 1 : rungs.size();
    return program.withRungs(rungs.inserted(at, ids.renew(*rung)));
  }
  if (rungs.empty()) return model::DocumentError{"There is no rung to paste the instruction into."};
  const std::size_t rungIndex = target ? target->rungIndex : 0;
  const model::Rung rung = rungs[rungIndex];
  const model::Series series = rung.series().value_or(model::Series{});
  // After the selected instruction, but never past the end: elementIndex 5 in a 3-element series
  // gives 3. A target without an element index, or no target, appends at the end.
  const std::size_t at = target && target->elementIndex
                             ? std::min(*target->elementIndex + 1, series.size())
                             : series.size();
  // Example: in a series "a A", pasting n after the coil A gives "a A n", and moving the first
  // coil then gives "a n A".
  const model::Series pasted =
      withCoilLast(series.inserted(at, ids.renew(std::get<model::LadderElement>(record))));
  return program.withRungs(rungs.replaced(rungIndex, rung.withSeries(pasted)));
}

std::variant<model::LadderProgram, model::DocumentError> paste(
    const model::LadderProgram& program, const ClipboardContent& content,
    const std::optional<PasteTarget>& target, std::int64_t now) {
  // The record is pasted first, and any error from that is returned unchanged.
  auto pasted = paste(program, content.record, target, now);
  if (std::holds_alternative<model::DocumentError>(pasted)) return pasted;
  // These are the same elements the writing side searched, so only symbols of addresses the record
  // uses are offered to the program.
  const model::Series elements =
      std::holds_alternative<model::Rung>(content.record)
          ? std::get<model::Rung>(content.record).series().value_or(model::Series{})
          : model::Series{std::get<model::LadderElement>(content.record)};
  return withMissingSymbols(std::get<model::LadderProgram>(pasted),
                            symbolsUsedBy(elements, content.symbols));
}

}  // namespace rungwerk::commands
