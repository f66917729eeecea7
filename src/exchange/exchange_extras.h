#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rungwerk::exchange {

// What an exchange file carries beside the rungs that the program record has no place for yet:
// rung comments and the program's symbols (an address's name and description). The export takes
// them and the import returns them, so that the model's own keys for them can be connected here
// in one place: the export then fills these from the program, the import writes them back.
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

}  // namespace rungwerk::exchange
