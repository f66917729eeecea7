#pragma once

#include <cstddef>
#include <string_view>
#include <variant>

#include "model/document_error.h"
#include "model/value.h"

namespace rungwerk::model {

// Limits on what the reader takes in. Every document the writer produces from a program that the
// editor can hold must read back, or a stored program would be lost; the limits are bounds against
// absurd input only.
//
// Size: a 10,000-rung program writes about 10 MiB, and the writer's text is bounded by the core's
// WebAssembly memory of at most 2 GiB: writing 1 GiB means holding the program, the text and the
// text's previous buffer while it grows, which do not fit. So nothing the editor writes is larger.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 30;
// Depth, which bounds the reader's recursion: editing builds at most program, rungs, rung,
// series, branch, paths, path, element and an element's list (9 levels).
inline constexpr int kMaxNestingDepth = 128;  // arrays and objects, counting the outermost

// Reads one JSON value (RFC 8259) filling the whole text (white space around it allowed).
// Stricter than JSON.parse where it would lose or alter data: an object that repeats a key, an
// escaped lone surrogate (no UTF-8 form), a number too large for a double, text that is not
// UTF-8, and texts beyond the limits above are refused with their line and column.
std::variant<Value, DocumentError> readJson(std::string_view text);

}  // namespace rungwerk::model
