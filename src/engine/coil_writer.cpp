/*
 * Finds the rung whose final coil writes an address and turns that rung into the text that refuses
 * the address as an input.
 */
#include "engine/coil_writer.h"

namespace rungwerk::engine {

std::optional<std::size_t> rungWritingAddress(const model::LadderProgram& program,
                                              std::string_view address) {
  const auto rungs = program.rungs();
  if (!rungs) return std::nullopt;
  for (std::size_t index = 0; index < rungs->size(); ++index) {
    const model::Rung& rung = (*rungs)[index];
    // An absent enabled flag counts as disabled, as it does when the program is compiled.
    if (!rung.enabled().value_or(false)) continue;
    const auto series = rung.series();
    if (!series || series->empty()) continue;
    const model::LadderElement& last = series->back();
    // The first matching rung is returned, so when rungs 2 and 3 both write an address only rung 2
    // is ever named.
    if (last.kind() == model::ElementKind::Coil && last.address() == address) return index;
  }
  return std::nullopt;
}

std::string inputRefusal(const model::LadderProgram& program, std::string_view address) {
  const auto rung = rungWritingAddress(program, address);
  if (!rung) return "";
  return std::string(address) + " is written by the coil on rung " + std::to_string(*rung + 1);
}

}  // namespace rungwerk::engine
