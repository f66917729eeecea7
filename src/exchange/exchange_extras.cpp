/*
 * Moves rung comments and symbols between a program's own records and the flat lists an exchange
 * file carries. extrasOf reads the comments of the rungs in order and every symbol out of the
 * program. withExtras goes the other way: it first joins the file's comments per rung index and
 * puts them on existing rungs, then adds each file symbol whose address the program lacks,
 * checking its name against the symbol list as it grows, so names accepted earlier count for later
 * ones. A refused name is reported and dropped, and its description is still added.
 */
#include "exchange/exchange_extras.h"

#include <map>
#include <utility>

namespace rungwerk::exchange {

ExchangeExtras extrasOf(const model::LadderProgram& program) {
  ExchangeExtras extras;
  // A program without rungs gives no comments.
  const model::RungList rungs = program.rungs().value_or(model::RungList{});
  for (std::size_t index = 0; index < rungs.size(); ++index) {
    const auto comment = rungs[index].comment();
    // An empty comment is not exported, so it cannot come back as a rung's comment.
    if (comment && !comment->empty()) extras.comments.push_back({index, std::string(*comment)});
  }
  for (const model::Symbol& symbol : program.symbols()) {
    // A symbol without an address is carried with an empty one, which withExtras skips.
    extras.symbols.push_back({std::string(symbol.address().value_or("")),
                              std::string(symbol.name()), std::string(symbol.description())});
  }
  return extras;
}

ProgramWithExtras withExtras(const model::LadderProgram& program, const ExchangeExtras& extras) {
  ProgramWithExtras result{program, {}};
  std::map<std::size_t, std::string> comments;
  for (const RungComment& comment : extras.comments) {
    // The map gathers the lines per rung in file order and yields rungs in index order; two
    // comments above rung 0, "First line" and "second line", become "First line\nsecond line".
    std::string& text = comments[comment.rung];
    text += text.empty() ? comment.text : "\n" + comment.text;
  }
  if (!comments.empty()) {
    model::RungList rungs = program.rungs().value_or(model::RungList{});
    for (auto& [index, text] : comments) {
      // Comments for an index past the last rung are dropped; a rung with no file comment keeps
      // its own.
      if (index < rungs.size() && !text.empty())
        rungs = rungs.replaced(index, rungs[index].withComment(text));
    }
    // Rungs are replaced only when the file had comments, so a program without them keeps its rung
    // list.
    result.program = result.program.withRungs(rungs);
  }

  model::SymbolList symbols = program.symbols();
  for (const ProgramSymbol& symbol : extras.symbols) {
    // symbols grows inside the loop, so a second file symbol for the same address is skipped like
    // one the program already had.
    if (symbol.address.empty() || model::symbolIndexOf(symbols, symbol.address)) continue;
    std::string name = symbol.name;
    if (const auto fault = model::nameFault(symbols, symbol.address, name)) {
      // The refusal names the symbol's name and address, then the rule's reason.
      result.refused.push_back("name " + name + " of " + symbol.address + ": " + *fault);
      name.clear();
    }
    // Nothing is added once the name is cleared and there is no description.
    if (name.empty() && symbol.description.empty()) continue;
    symbols = model::withSymbol(symbols, symbol.address, name, symbol.description);
  }
  result.program = result.program.withSymbols(symbols);
  return result;
}

}  // namespace rungwerk::exchange
