#include <re2/re2.h>

#include "client/client_state.h"
#include "client/request_context.h"
#include "common/time.h"
#include "tubelink/cache_data.h"
#include "tubelink/retry_policy.h"
#include "tubelink/version.h"

namespace tubelink {

namespace http = morvanta::http;

namespace {

const re2::RE2& client_version_pattern() {
  static const re2::RE2 pattern(R"re("INNERTUBE_CONTEXT_CLIENT_VERSION":"([\w\d\._-]+?)")re");
  return pattern;
}

tl::expected<std::string, TubeLinkError> version_in(const std::string& text, std::string_view missing) {
  std::string version;
  if (!re2::RE2::PartialMatch(text, client_version_pattern(), &version))
    return tl::unexpected(TubeLinkError::from(ExtractionFailure::invalid_data(std::string(missing))));
  return version;
}

tl::expected<std::string, TubeLinkError> version_from_service_worker(ClientState& state, const std::string& site,
                                                                     std::string_view origin) {
  http::Request request;
  request.url = site + "/sw.js";
  request.header("Origin", std::string(origin))
      .header("Referer", std::string(origin))
      .header("Cookie", std::string(kConsentCookie));
  auto text = fetch_text_with_retry(state, request);
  if (!text) return tl::unexpected(std::move(text.error()));
  return version_in(*text, "Could not find client version in sw.js");
}

tl::expected<std::string, TubeLinkError> client_version_from_page(ClientState& state, std::string url,
                                                                  std::optional<std::string_view> user_agent) {
  http::Request request;
  request.url = std::move(url);
  if (user_agent) request.header("User-Agent", std::string(*user_agent));
  auto text = fetch_text_with_retry(state, request);
  if (!text) return tl::unexpected(std::move(text.error()));
  return version_in(*text, "Could not find client version on html page");
}

tl::expected<std::string, TubeLinkError> discover(ClientState& state, ClientKind kind) {
  const SiteAddresses& sites = state.sites;
  switch (kind) {
    case ClientKind::Desktop:
      if (auto v = version_from_service_worker(state, sites.youtube, kYoutubeOrigin)) return v;
      return client_version_from_page(state, sites.youtube + "/results?search_query=", std::nullopt);
    case ClientKind::DesktopMusic:
      if (auto v = version_from_service_worker(state, sites.music, kMusicOrigin)) return v;
      return client_version_from_page(state, sites.music, std::nullopt);
    case ClientKind::Mobile:
      if (auto v = version_from_service_worker(state, sites.mobile, kMusicOrigin)) return v;
      return client_version_from_page(state, sites.mobile + "/results?search_query=", kMobileUserAgent);
    case ClientKind::Tv:
      return client_version_from_page(state, sites.youtube + "/tv", kTvUserAgent);
    default:
      return tl::unexpected(TubeLinkError::other("no version to discover for an app client"));
  }
}

bool is_timeout(const http::HttpError& error) { return error.is_timeout(); }

}  // namespace

std::string_view fallback_client_version(ClientKind kind) {
  switch (kind) {
    case ClientKind::Desktop:
      return "2.20241216.05.00";
    case ClientKind::DesktopMusic:
      return "1.20241216.01.00";
    case ClientKind::Mobile:
      return "2.20241217.07.00";
    case ClientKind::Tv:
      return "7.20241211.14.00";
    default:
      return {};
  }
}

std::string get_client_version(ClientState& state, ClientKind kind) {
  using namespace std::chrono;
  std::string version;
  {
    VersionSlot& slot = state.version_slot(kind);
    std::lock_guard lock(slot.lock);
    CacheEntry<ClientData>& entry = slot.entry;
    const system_clock::time_point now = state.clock();
    if (entry.data && entry.last_update.value_or(system_clock::time_point{}) > now - hours(24))
      return entry.data->version;
    if (entry.retry_at && now <= *entry.retry_at && entry.failed_version == kLibraryVersion)
      return std::string(fallback_client_version(kind));

    auto found = discover(state, kind);
    if (found) {
      entry.data = ClientData{*found};
      entry.last_update = morvanta::UtcTime(now).whole_seconds();
      entry.retry_at.reset();
      entry.failed_version.reset();
      version = std::move(*found);
    } else {
      entry.retry_at = morvanta::UtcTime(now).whole_seconds() + hours(1);
      entry.failed_version = std::string(kLibraryVersion);
      version = std::string(fallback_client_version(kind));
    }
  }
  write_cache_data(state);
  return version;
}

tl::expected<std::string, TubeLinkError> fetch_text_with_retry(ClientState& state, const http::Request& request) {
  for (std::uint32_t attempt = 0;; ++attempt) {
    auto response = state.http->send(request);
    bool last = attempt >= state.http_retries;
    bool retry = response ? (response->status == 429 || (response->status >= 500 && response->status <= 599))
                          : is_timeout(response.error());
    if (retry && !last) {
      state.sleeper(std::chrono::milliseconds(retry_delay_ms(attempt, state.random)));
      continue;
    }
    if (!response) return tl::unexpected(error_from_http(response.error()));
    if (response->status >= 400 && response->status <= 599) {
      std::string message = read_error_response(http::decode_body_text(*response)).value_or("");
      return tl::unexpected(TubeLinkError::http_status(response->status, std::move(message)));
    }
    return http::decode_body_text(*response);
  }
}

void write_cache_data(ClientState& state) {
  CacheData data;
  for (ClientKind kind : kWebClientKinds) {
    VersionSlot& slot = state.version_slot(kind);
    std::lock_guard lock(slot.lock);
    if (slot.entry.data) data.clients[kind] = slot.entry;
  }
  {
    std::shared_lock lock(state.deobf_lock);
    data.deobf = state.deobf;
  }
  {
    std::shared_lock oauth(state.oauth_lock);
    std::shared_lock cookie(state.cookie_lock);
    data.oauth_token = state.oauth_token;
    data.auth_cookie = state.auth_cookie;
  }
  auto text = write_cache_data_text(data);
  if (text && state.cache) state.cache->write(*text);
}

}  // namespace tubelink
