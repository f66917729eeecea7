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
// the record as the program document writes it. When some of the addresses it uses have symbols
// in `symbols` (the program's), those symbols ride along under a last key "symbols", in the
// program's own shape, so that a paste into another program brings them.
std::string clipboardText(const model::LadderElement& element,
                          const model::SymbolList& symbols = {});
std::string clipboardText(const model::Rung& rung, const model::SymbolList& symbols = {});

using ClipboardRecord = std::variant<model::LadderElement, model::Rung>;

// A record read from the clipboard with the symbols it carried (empty when none).
struct ClipboardContent {
  ClipboardRecord record;
  model::SymbolList symbols;
};

// The instruction (an object with "type") or rung (an object with "series" and no "type") that
// the text holds, under the reader's rules for a program document, so that a paste never puts
// into the program what opening a file would refuse. Anything else is refused with the reason.
std::variant<ClipboardRecord, model::DocumentError> readClipboardText(std::string_view text);
// The same, keeping the symbols the text carried (checked under the program's symbol rules).
std::variant<ClipboardContent, model::DocumentError> readClipboardContent(std::string_view text);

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

// The paste of a record with the symbols it carried: a rung keeps its comment, and the carried
// symbols of addresses the record uses are added where the program has none (never overwriting
// one, never taking a name another address holds).
std::variant<model::LadderProgram, model::DocumentError> paste(
    const model::LadderProgram& program, const ClipboardContent& content,
    const std::optional<PasteTarget>& target, std::int64_t now);

}  // namespace rungwerk::commands
