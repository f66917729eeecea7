#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/ladder_element.h"

namespace rungwerk::model {

// Turns a tool identifier (from the toolbar, or any text dropped on a rung) into a new element
// with its default fields, in the order the element carries them; nothing for an identifier that
// names no tool. `now` is the clock reading in milliseconds since the Unix epoch, used for the
// identifiers of new timers, counters and branches. Every call returns a new record.
//
// The text after a family's prefix ("coil-", "timer-", ...) becomes the element's type field,
// upper-cased; only the ASCII letters a-z are upper-cased, every other byte is kept as it is, so
// dropped text in any script survives unchanged.
std::optional<LadderElement> elementForTool(std::string_view toolId, std::int64_t now);

}  // namespace rungwerk::model
