#pragma once
// What the client keeps across runs in "tubelink_cache.json": discovered client
// versions, carried player data, and the stored logins.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "common/utc_time.h"
#include "tubelink/client_kind.h"

namespace tubelink {

// Cache-file times: every year 0000 to 9999 reads.
using TimePoint = morvanta::UtcTime;

template <class T>
struct CacheEntry {
  std::optional<TimePoint> last_update;
  std::optional<TimePoint> retry_at;
  std::optional<std::string> failed_version;
  std::optional<T> data;
  bool operator==(const CacheEntry&) const = default;
};

struct ClientData {
  std::string version;
  bool operator==(const ClientData&) const = default;
};

struct DeobfData {
  std::string js_url;
  std::string sig_fn;
  std::string nsig_fn;
  std::string sts;
  bool operator==(const DeobfData&) const = default;
};

struct OauthToken {
  std::string access_token;
  std::string refresh_token;
  TimePoint expires_at;
  bool operator==(const OauthToken&) const = default;
};

struct AuthCookie {
  std::string cookie;
  std::optional<std::string> channel_syncid;
  std::optional<std::string> user_syncid;
  std::optional<std::string> session_index;
  bool operator==(const AuthCookie&) const = default;
};

struct CacheData {
  std::map<ClientKind, CacheEntry<ClientData>> clients;
  CacheEntry<DeobfData> deobf;
  std::optional<OauthToken> oauth_token;
  std::optional<AuthCookie> auth_cookie;
  bool operator==(const CacheData&) const = default;
};

// Reads the object or array form; any error rejects the whole text.
tl::expected<CacheData, std::string> parse_cache_data(std::string_view text);
// Compact JSON; only client entries that hold a version are written. Fails when a
// time cannot be written as RFC 3339 (a year after 9999).
tl::expected<std::string, std::string> write_cache_data_text(const CacheData& data);

class CacheStorage {
 public:
  virtual ~CacheStorage() = default;
  virtual void write(std::string_view text) = 0;
  virtual std::optional<std::string> read() = 0;
};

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
