#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/ladder_program.h"

namespace rungwerk::exchange {

// What an exchange file carries for other tools beside the rungs: rung comments (comment objects
// above their rung) and the program's symbols (names and documentation of variables). The
// program holds them in its own records (a rung's `comment`, the program's `symbols`); these
// are the file's view of them, taken from the program for an export and written back into the
// imported program by `withExtras`.
struct RungComment {
  std::size_t rung = 0;  // index of the rung the comment stands above
  std::string text;
  friend bool operator==(const RungComment&, const RungComment&) = default;
};

struct ProgramSymbol {
  std::string address;
  std::string name;
  std::string description;
  friend bool operator==(const ProgramSymbol&, const ProgramSymbol&) = default;
};

struct ExchangeExtras {
  std::vector<RungComment> comments;
  std::vector<ProgramSymbol> symbols;
  friend bool operator==(const ExchangeExtras&, const ExchangeExtras&) = default;
};

// The comments and symbols that `program` holds.
ExchangeExtras extrasOf(const model::LadderProgram& program);

struct ProgramWithExtras {
  model::LadderProgram program;
  // What the program's rules refused, one line each, for the import's message.
  std::vector<std::string> refused;
};

// The imported program with the file's comments and symbols in its records. A comment object
// stands for its rung's comment (several above one rung are joined line by line); a rung without
// one keeps what it has. A symbol is added where the address has none yet (a Rungwerk file carries
// its own symbols, exactly as they were, in the program's data); a name that the symbol rules
// refuse is left out and said, its description kept.
ProgramWithExtras withExtras(const model::LadderProgram& program, const ExchangeExtras& extras);

}  // namespace rungwerk::exchange
