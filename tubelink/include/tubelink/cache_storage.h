#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tubelink {

// Where the cache file's text is kept between runs.
class CacheStorage {
 public:
  virtual ~CacheStorage() = default;
  virtual void write(std::string_view text) = 0;
  virtual std::optional<std::string> read() = 0;
};

}  // namespace tubelink
