/*
 * Moves a series' first top-level coil to the end by erasing it and inserting it again, leaving
 * the other elements in their order.
 */
#include "commands/coil_last.h"

namespace rungwerk::commands {

model::Series withCoilLast(const model::Series& series) {
  for (std::size_t index = 0; index < series.size(); ++index) {
    const model::LadderElement element = series[index];
    if (element.kind() != model::ElementKind::Coil) continue;
    // Only the first coil is looked at; when it is already last, the series is returned unchanged.
    if (index + 1 == series.size()) return series;
    const model::Series without = series.erased(index);
    return without.inserted(without.size(), element);
  }
  return series;
}

}  // namespace rungwerk::commands
