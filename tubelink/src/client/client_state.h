#pragma once
// Everything a TubeLink client owns; shared by all request tasks. Mutable members
// carry their own locks, and no lock is held across a network request except a
// kind's version entry while that kind's version is being discovered.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "client/visitor_data_pool.h"
#include "common/http_client.h"
#include "tubelink/auth_cookie.h"
#include "tubelink/cache_entry.h"
#include "tubelink/cache_storage.h"
#include "tubelink/client.h"
#include "tubelink/client_data.h"
#include "tubelink/client_kind.h"
#include "tubelink/deobf_data.h"
#include "tubelink/error.h"
#include "tubelink/oauth_token.h"
#include "tubelink/random_source.h"
#include "tubelink/report_sink.h"
#include "tubelink/site_addresses.h"

namespace tubelink {

struct BotguardRecord {
  std::string program;
  std::string version;
  std::filesystem::path snapshot;
};

struct VersionSlot {
  std::mutex lock;
  CacheEntry<ClientData> entry;
};

struct ClientState {
  QueryOptions defaults;
  std::string user_agent{kDefaultUserAgent};
  std::optional<BotguardRecord> botguard;
  std::shared_ptr<const morvanta::http::HttpClient> http;
  std::array<VersionSlot, 4> versions;  // desktop, desktop_music, mobile, tv
  std::shared_mutex deobf_lock;
  CacheEntry<DeobfData> deobf;
  std::shared_mutex oauth_lock;
  std::optional<OauthToken> oauth_token;
  std::shared_mutex cookie_lock;
  std::optional<AuthCookie> auth_cookie;
  std::shared_ptr<VisitorDataPool> visitor_pool;
  std::unique_ptr<CacheStorage> cache;
  std::unique_ptr<ReportSink> reports;
  std::uint32_t http_retries = 2;

  SiteAddresses sites;
  Clock clock;
  Sleeper sleeper;
  RandomSource random;
  std::string oauth_client_id;
  std::string oauth_client_secret;

  VersionSlot& version_slot(ClientKind kind) { return versions[static_cast<std::size_t>(kind)]; }
};

// Client versions (discovered, cached a day, fallbacks for an hour after a failure).
std::string get_client_version(ClientState& state, ClientKind kind);
std::string_view fallback_client_version(ClientKind kind);
// GET with up to retries+1 attempts on time-outs, 429 and 5xx; the body text or an error.
tl::expected<std::string, TubeLinkError> fetch_text_with_retry(ClientState& state,
                                                               const morvanta::http::Request& request);
// Snapshot of everything the cache file holds, written whole.
void write_cache_data(ClientState& state);
// Adds the credentials of the kind to a request being built (a step of prepare_request); the optional text is the login
// cookie for the last Cookie field.
tl::expected<std::optional<std::string>, TubeLinkError> authorise(ClientState& state, ClientKind kind,
                                                                  morvanta::http::Request& request);

}  // namespace tubelink
