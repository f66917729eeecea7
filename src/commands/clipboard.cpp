#include "commands/clipboard.h"

#include <algorithm>

#include "commands/coil_last.h"
#include "commands/fresh_ids.h"
#include "model/json_reader.h"
#include "model/json_writer.h"
#include "model/program_document.h"

namespace rungwerk::commands {

namespace {

constexpr std::string_view kNotARecord = "The clipboard holds no instruction or rung: ";

model::DocumentError refused(std::string_view why) {
  return model::DocumentError{std::string(kNotARecord) + std::string(why)};
}

// The reader names places inside the program it was given; the clipboard held only the part.
std::string placeInClipboard(std::string message, std::string_view wrapped, std::string_view as) {
  if (message.starts_with(wrapped)) message.replace(0, wrapped.size(), as);
  return message;
}

}  // namespace

std::string clipboardText(const model::LadderElement& element) {
  return model::writeJson(element.toValue());
}

std::string clipboardText(const model::Rung& rung) { return model::writeJson(rung.toValue()); }

std::variant<ClipboardRecord, model::DocumentError> readClipboardText(std::string_view text) {
  auto parsed = model::readJson(text);
  if (const auto* error = std::get_if<model::DocumentError>(&parsed))
    return refused(error->message);
  const model::Value& value = std::get<model::Value>(parsed);
  const model::Object* object = value.asObject();
  const bool isElement = object && object->find("type");
  const bool isRung = object && !isElement && object->find("series");
  if (!isElement && !isRung) return refused("the text has neither \"type\" nor \"series\"");

  // The record written back is one JSON value, so it can stand inside a program document.
  const std::string record = model::writeJson(value);
  const std::string rung =
      isElement ? R"({"id":"","enabled":true,"series":[)" + record + "]}" : record;
  const auto read =
      model::readProgramDocument(R"({"name":"","cycleTime":0,"rungs":[)" + rung + "]}");
  if (const auto* error = std::get_if<model::DocumentError>(&read)) {
    return refused(isElement ? placeInClipboard(error->message, "rungs[0].series[0]", "instruction")
                             : placeInClipboard(error->message, "rungs[0]", "rung"));
  }
  const model::Rung readRung = (*std::get<model::LadderProgram>(read).rungs())[0];
  if (isElement) return ClipboardRecord((*readRung.series())[0]);
  return ClipboardRecord(readRung);
}

std::variant<model::LadderProgram, model::DocumentError> paste(
    const model::LadderProgram& program, const ClipboardRecord& record,
    const std::optional<PasteTarget>& target, std::int64_t now) {
  const model::RungList rungs = program.rungs().value_or(model::RungList{});
  FreshIds ids(now);
  if (target && target->rungIndex >= rungs.size()) {
    return model::DocumentError{"The selected rung is no longer in the program."};
  }
  if (const auto* rung = std::get_if<model::Rung>(&record)) {
    const std::size_t at = target ? target->rungIndex + 1 : rungs.size();
    return program.withRungs(rungs.inserted(at, ids.renew(*rung)));
  }
  if (rungs.empty()) return model::DocumentError{"There is no rung to paste the instruction into."};
  const std::size_t rungIndex = target ? target->rungIndex : 0;
  const model::Rung rung = rungs[rungIndex];
  const model::Series series = rung.series().value_or(model::Series{});
  const std::size_t at = target && target->elementIndex
                             ? std::min(*target->elementIndex + 1, series.size())
                             : series.size();
  const model::Series pasted =
      withCoilLast(series.inserted(at, ids.renew(std::get<model::LadderElement>(record))));
  return program.withRungs(rungs.replaced(rungIndex, rung.withSeries(pasted)));
}

}  // namespace rungwerk::commands
