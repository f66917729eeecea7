#pragma once

// Where a program uses an address: the fields of each kind of instruction that name a point of
// the data tables, plus the `instanceId` of timers and counters (a symbol can name an instance as
// it names an address). The empty string (a cleared reset address) is no use of anything.

#include <cstddef>
#include <functional>
#include <string_view>

#include "model/ladder_program.h"

namespace rungwerk::model {

// Calls `visit` with every address the element uses, in field order, inside branch paths too.
void forEachAddress(const LadderElement& element,
                    const std::function<void(std::string_view)>& visit);

// Whether any instruction of the program uses `address`.
bool programUsesAddress(const LadderProgram& program, std::string_view address);

// The element with every use of `from` changed into `to`; the same record (shared, `sameAs`)
// when it does not use `from`, and inside a branch only the paths that change are new.
LadderElement withAddressRenamed(const LadderElement& element, std::string_view from,
                                 std::string_view to);

// The rung with every use renamed; the same record when nothing in it uses `from`.
Rung withAddressRenamed(const Rung& rung, std::string_view from, std::string_view to);

}  // namespace rungwerk::model
