#pragma once

#include <cstddef>
#include <string_view>
#include <variant>

#include "model/document_error.h"
#include "model/value.h"

namespace rungwerk::model {

// Limits on what the reader takes in, so that no input can exhaust memory or the stack. A
// 1,000-rung program is well under 1 MiB and nests 3 levels per branch (paths, path, element)
// below the 3 levels of program, rungs and rung.
inline constexpr std::size_t kMaxDocumentBytes = 8 * 1024 * 1024;
inline constexpr int kMaxNestingDepth = 128;  // arrays and objects, counting the outermost

// Reads one JSON value (RFC 8259) filling the whole text (white space around it allowed).
// Stricter than JSON.parse where it would lose or alter data: an object that repeats a key, an
// escaped lone surrogate (no UTF-8 form), a number too large for a double, text that is not
// UTF-8, and texts beyond the limits above are refused with their line and column.
std::variant<Value, DocumentError> readJson(std::string_view text);

}  // namespace rungwerk::model
