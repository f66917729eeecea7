/*
 * Checks the compiled entries against the built page bundle in RUNGWERK_DIST_DIR. It covers their
 * count, order and compression, byte-for-byte decompression, exact-path lookup, damaged entries
 * and media types by extension.
 */
#include "host/asset_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace rungwerk::host {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readDistFile(const std::string& path) {
  // Drops the leading '/', since joining an absolute path would replace the bundle directory
  // instead of going under it.
  std::ifstream in(fs::path(RUNGWERK_DIST_DIR) / path.substr(1), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CompiledAssets, HoldExactlyThePageItsScriptAndItsStyleSheetSortedByPath) {
  const auto entries = compiledAssets();
  ASSERT_EQ(entries.size(), 3u);
  // "/assets/..." sorts before "/index.html" because 'a' < 'i' at the second character, so the
  // page is always last.
  EXPECT_EQ(entries[2].path, "/index.html");
  // The two assets are named by their content's hash, so either may come first.
  EXPECT_LT(entries[0].path, entries[1].path);
  const auto isAsset = [&](std::string_view ending) {
    return std::ranges::count_if(entries, [&](const AssetEntry& entry) {
             return entry.path.starts_with("/assets/") && entry.path.ends_with(ending);
           }) == 1;
  };
  EXPECT_TRUE(isAsset(".css"));
  EXPECT_TRUE(isAsset(".js"));
  // Every file must shrink under compression.
  for (const AssetEntry& entry : entries) EXPECT_LT(entry.compressed.size(), entry.size);
}

TEST(AssetTable, AnswersEveryBuiltFileWithItsExactBytesAndMediaType) {
  const AssetTable table(compiledAssets());
  for (const AssetEntry& entry : compiledAssets()) {
    SCOPED_TRACE(std::string(entry.path));
    const AssetLookup found = table.lookup(entry.path);
    ASSERT_TRUE(std::holds_alternative<Asset>(found));
    const Asset& asset = std::get<Asset>(found);
    EXPECT_EQ(asset.bytes, readDistFile(std::string(entry.path)));
    EXPECT_EQ(asset.mediaType, mediaTypeForPath(entry.path));
  }
}

TEST(AssetTable, AnswersPathsItDoesNotHoldAsNotFound) {
  const AssetTable table(compiledAssets());
  // Near misses, empty paths and a parent step all miss, since lookup only matches an exact path
  // and normalises nothing.
  for (const char* path : {"", "/", "/index.htm", "/index.html/", "index.html", "/../index.html",
                           "/assets/", "/assets/missing.js", "/zzz"}) {
    SCOPED_TRACE(path);
    const AssetLookup found = table.lookup(path);
    ASSERT_TRUE(std::holds_alternative<AssetError>(found));
    EXPECT_EQ(std::get<AssetError>(found), AssetError::NotFound);
  }
}

TEST(AssetTable, ReportsDamagedEntriesInsteadOfServingThem) {
  const std::uint8_t garbage[] = {0xff, 0x00, 0x13, 0x37};
  const AssetEntry compiled = compiledAssets()[2];
  // The garbage bytes are no valid stream. With the recorded size one larger, the decoder yields
  // one byte short and the size check fails. With it one smaller, the output buffer is one byte
  // too small and the decoder itself fails.
  const AssetEntry entries[] = {
      {"/garbage.js", garbage, 10},
      {"/index.html", compiled.compressed, compiled.size + 1},  // shorter than recorded
      {"/short.html", compiled.compressed, compiled.size - 1},  // longer than recorded
  };
  const AssetTable table(entries);
  for (const AssetEntry& entry : entries) {
    SCOPED_TRACE(std::string(entry.path));
    const AssetLookup found = table.lookup(entry.path);
    ASSERT_TRUE(std::holds_alternative<AssetError>(found));
    EXPECT_EQ(std::get<AssetError>(found), AssetError::Corrupt);
  }
}

TEST(MediaType, FollowsTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-abc.js", "text/javascript"},
      {"/assets/index-abc.css", "text/css"},
      {"/README", "application/octet-stream"},
      {"/file.js.map", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(mediaTypeForPath(path), type) << path;
}

}  // namespace
}  // namespace rungwerk::host
