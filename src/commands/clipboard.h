#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/document_error.h"
#include "model/ladder_program.h"

namespace rungwerk::commands {

// Instructions and rungs travel through the system clipboard as the program's own JSON text:
// the record as the program document writes it.
std::string clipboardText(const model::LadderElement& element);
std::string clipboardText(const model::Rung& rung);

using ClipboardRecord = std::variant<model::LadderElement, model::Rung>;

// The instruction (an object with "type") or rung (an object with "series" and no "type") that
// the text holds, under the reader's rules for a program document, so that a paste never puts
// into the program what opening a file would refuse. Anything else is refused with the reason.
std::variant<ClipboardRecord, model::DocumentError> readClipboardText(std::string_view text);

// Where a paste goes: after the selected instruction (its rung and top-level index) or rung.
struct PasteTarget {
  std::size_t rungIndex = 0;
  std::optional<std::size_t> elementIndex;  // none: a rung is selected
};

// A copy (fresh ids) of the record pasted into the program. An instruction goes after the
// selected instruction, at the end of the selected rung, or without a selection at the end of
// the first rung, and then the coil-last rule keeps the rung's first coil last. A rung goes after
// the selected rung (the rung of the selected instruction), or without one after the last rung.
// An error when there is no rung to take an instruction or the target names no rung.
std::variant<model::LadderProgram, model::DocumentError> paste(
    const model::LadderProgram& program, const ClipboardRecord& record,
    const std::optional<PasteTarget>& target, std::int64_t now);

}  // namespace rungwerk::commands
