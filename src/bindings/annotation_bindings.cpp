// What a program says about itself, for the page: rung comments and the enabled switch, the
// symbols of addresses, renaming an address everywhere (or merging it into one in use), and the
// symbol table as CSV. Each function takes the page's engine session first; each edit goes through
// the session's one edit path, so it is one step of the history and reloads the program.
#include <emscripten/bind.h>

#include <cmath>
#include <variant>

#include "bindings/engine_session.h"
#include "commands/rung_annotations.h"
#include "commands/symbol_commands.h"
#include "model/symbol_csv.h"

namespace rungwerk::bindings {

namespace {

std::optional<std::size_t> rungIndexOf(int index) {
  if (index < 0) return std::nullopt;
  return static_cast<std::size_t>(index);
}

bool setRungComment(EngineSession& session, int rungIndex, const std::string& comment) {
  const auto& program = session.program();
  const auto index = rungIndexOf(rungIndex);
  if (!program || !index) return false;
  return session.applyEdit("Rung Comment", commands::setRungComment(*program, *index, comment));
}

bool setRungEnabled(EngineSession& session, int rungIndex, bool enabled) {
  const auto& program = session.program();
  const auto index = rungIndexOf(rungIndex);
  if (!program || !index) return false;
  return session.applyEdit(enabled ? "Enable Rung" : "Disable Rung",
                           commands::setRungEnabled(*program, *index, enabled));
}

// "" when applied or when nothing changed, else why the edit was refused.
std::string applySymbolEdit(EngineSession& session, std::string_view action,
                            commands::SymbolEdit edit) {
  if (const auto* error = std::get_if<model::DocumentError>(&edit)) return error->message;
  model::LadderProgram& edited = std::get<model::LadderProgram>(edit);
  // Nothing changed: no reload, which would stop a run for nothing.
  if (edited.sameAs(*session.program())) return "";
  session.applyEdit(action, std::move(edited));
  return "";
}

std::string setSymbol(EngineSession& session, const std::string& address, const std::string& name,
                      const std::string& description) {
  if (!session.program()) return "There is no program.";
  return applySymbolEdit(session, "Symbol",
                         commands::setSymbol(*session.program(), address, name, description));
}

std::string renameAddress(EngineSession& session, const std::string& from, const std::string& to) {
  if (!session.program()) return "There is no program.";
  return applySymbolEdit(session, "Rename Address",
                         commands::renameAddress(*session.program(), from, to));
}

bool renameWouldMerge(const EngineSession& session, const std::string& from,
                      const std::string& to) {
  return session.program() && commands::renameWouldMerge(*session.program(), from, to);
}

std::string mergeAddress(EngineSession& session, const std::string& from, const std::string& to) {
  if (!session.program()) return "There is no program.";
  return applySymbolEdit(session, "Merge Address",
                         commands::mergeAddress(*session.program(), from, to));
}

std::string symbolCsv(const EngineSession& session) {
  return model::writeSymbolCsv(session.program() ? session.program()->symbols()
                                                 : model::SymbolList{});
}

std::string importSymbolCsv(EngineSession& session, const std::string& text) {
  if (!session.program()) return "There is no program.";
  auto rows = model::readSymbolCsv(text);
  if (const auto* error = std::get_if<model::DocumentError>(&rows)) return error->message;
  return applySymbolEdit(
      session, "Import Symbols",
      commands::importSymbols(*session.program(), std::get<std::vector<model::SymbolRow>>(rows)));
}

}  // namespace

}  // namespace rungwerk::bindings

EMSCRIPTEN_BINDINGS(rungwerk_annotations) {
  using namespace rungwerk::bindings;
  emscripten::function("setRungComment", &setRungComment);
  emscripten::function("setRungEnabled", &setRungEnabled);
  emscripten::function("setSymbol", &setSymbol);
  emscripten::function("renameAddress", &renameAddress);
  emscripten::function("renameWouldMerge", &renameWouldMerge);
  emscripten::function("mergeAddress", &mergeAddress);
  emscripten::function("symbolCsv", &symbolCsv);
  emscripten::function("importSymbolCsv", &importSymbolCsv);
}
