/*
 * Serves compiled-in files. lookup binary-searches the entries, which must be sorted by path, for
 * an exact match. It decompresses the Brotli bytes into a fresh buffer on every call and pairs
 * them with a media type chosen by extension.
 */
#include "host/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace rungwerk::host {

std::string_view mediaTypeForPath(std::string_view path) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".wasm", "application/wasm"},
  }};
  for (const auto& [extension, type] : kTypes) {
    // The first matching suffix wins; "/file.js.map" matches none and falls through to
    // octet-stream.
    if (path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

AssetLookup AssetTable::lookup(std::string_view path) const {
  const auto entry = std::lower_bound(
      entries_.begin(), entries_.end(), path,
      [](const AssetEntry& candidate, std::string_view wanted) { return candidate.path < wanted; });
  if (entry == entries_.end() || entry->path != path) return AssetError::NotFound;

  // The buffer holds exactly the recorded size. Output that would run past it makes the decoder
  // fail, and a shorter output is caught by the size comparison below.
  std::vector<std::uint8_t> bytes(entry->size);
  std::size_t decodedSize = bytes.size();
  const BrotliDecoderResult result = BrotliDecoderDecompress(
      entry->compressed.size(), entry->compressed.data(), &decodedSize, bytes.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != entry->size) {
    return AssetError::Corrupt;
  }
  return Asset{mediaTypeForPath(path), std::move(bytes)};
}

}  // namespace rungwerk::host
