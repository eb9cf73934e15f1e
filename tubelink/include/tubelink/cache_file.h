#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tubelink/cache_storage.h"

namespace tubelink {

// The file beside the client's other data. Written to a temporary name (mode 0600)
// and renamed into place; a failed write leaves the old file.
class CacheFile final : public CacheStorage {
 public:
  explicit CacheFile(std::filesystem::path path) : path_(std::move(path)) {}
  void write(std::string_view text) override;
  // Nothing when the file is missing, unreadable or not UTF-8.
  std::optional<std::string> read() override;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tubelink
