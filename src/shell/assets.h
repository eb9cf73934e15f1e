#pragma once
// The page's files, embedded Brotli-compressed at build time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvanta {

struct EmbeddedAsset {
  const char* path;  // "/index.html", "/assets/index-abc.js"
  const char* mime_type;
  const std::uint8_t* compressed;
  std::size_t compressed_size;
};

struct Asset {
  std::string mime_type;
  std::string body;
};

// The decompressed file for a request path ("/" is "/index.html"); nothing when unknown.
std::optional<Asset> load_asset(std::string_view request_path);

}  // namespace morvanta
