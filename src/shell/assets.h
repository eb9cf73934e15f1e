#pragma once
// The page's files, embedded Brotli-compressed at build time, as a request reads them.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "shell/embedded_asset.h"

namespace morvanta {

struct Asset {
  std::string mime_type;
  std::string body;
};

// The embedded file for a request path ("/" is "/index.html"); nullptr when unknown.
const EmbeddedAsset* find_asset(std::string_view request_path);

// The decompressed file for a request path; nothing when unknown.
std::optional<Asset> load_asset(std::string_view request_path);

// The files unpacked for many readers at once: each on its first use, then kept and shared.
class UnpackedAssets {
 public:
  // The file's bytes, kept as long as this object; nothing when its stored bytes do not unpack.
  std::optional<std::string_view> get(const EmbeddedAsset& asset);

 private:
  std::mutex mutex_;
  std::map<const EmbeddedAsset*, std::string> unpacked_;
};

}  // namespace morvanta
