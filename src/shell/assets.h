#pragma once
// The page's files, embedded Brotli-compressed at build time, as a request reads them.

#include <optional>
#include <string>
#include <string_view>

namespace morvanta {

struct Asset {
  std::string mime_type;
  std::string body;
};

// The decompressed file for a request path ("/" is "/index.html"); nothing when unknown.
std::optional<Asset> load_asset(std::string_view request_path);

}  // namespace morvanta
