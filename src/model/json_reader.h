#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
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

// One step of a path into a document: the member of an object with this key, or (nothing) each
// item of a list.
using JsonPathStep = std::optional<std::string_view>;

// The items of the lists at `path`, handed over one at a time as each is read and then let go:
// `at` holds the index of each list item the path passes through and, last, the item's own
// index. A long list (a test's steps) is then never held whole as values, and a consumer that
// keeps a compact form of each item needs no more memory than that form.
struct StreamedItems {
  std::span<const JsonPathStep> path;
  std::function<void(std::span<const std::size_t> at, const Value& item)> take;
  // Where given, told as each list on the path opens how many items it holds, counted ahead in
  // the text (exact when the text is well formed, a guess otherwise): `at` as for `take`,
  // without an item's index. Enough to hold every item's compact form at once, not by doubling.
  std::function<void(std::span<const std::size_t> at, std::size_t items)> open;
};

// `readJson`, with the items of the lists at `streamed.path` handed to `streamed.take` instead of
// kept: each such list reads as empty in the value returned. Items are handed over in document
// order while reading goes on, so a fault later in the text may still make the document unread;
// the same faults, with the same messages, as `readJson`.
std::variant<Value, DocumentError> readJson(std::string_view text, const StreamedItems& streamed);

}  // namespace rungwerk::model
