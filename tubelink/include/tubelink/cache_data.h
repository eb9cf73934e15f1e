#pragma once
// What the client keeps across runs in "tubelink_cache.json": discovered client
// versions, carried player data, and the stored logins.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "tubelink/auth_cookie.h"
#include "tubelink/cache_entry.h"
#include "tubelink/client_data.h"
#include "tubelink/client_kind.h"
#include "tubelink/deobf_data.h"
#include "tubelink/oauth_token.h"

namespace tubelink {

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

}  // namespace tubelink
