#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace rungwerk::host {

// One compiled-in file: its request path ("/index.html") and its Brotli-compressed bytes.
struct AssetEntry {
  std::string_view path;
  std::span<const std::uint8_t> compressed;
  std::size_t size;  // bytes once decompressed
};

struct Asset {
  std::string_view mediaType;
  std::vector<std::uint8_t> bytes;
};

enum class AssetError { NotFound, Corrupt };

using AssetLookup = std::variant<Asset, AssetError>;

// The entries generated at build time from the page bundle, sorted by path.
std::span<const AssetEntry> compiledAssets();

// Media type by extension; the page's module script only runs with a script media type.
std::string_view mediaTypeForPath(std::string_view path);

// A read-only map from request path to file, decompressed on every request and never cached,
// so the process only ever holds the compressed copy.
class AssetTable {
 public:
  // `entries` must be sorted by path (the generator emits them so).
  explicit AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

  AssetLookup lookup(std::string_view path) const;
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
};

}  // namespace rungwerk::host
