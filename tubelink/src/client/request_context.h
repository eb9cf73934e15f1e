#pragma once
// The request context that opens every InnerTube body, and the request builder
// (URL and headers in their fixed order) for each client kind.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/client_state.h"
#include "common/http_client.h"
#include "tubelink/client_kind.h"
#include "tubelink/country_code.h"
#include "tubelink/error.h"
#include "tubelink/language.h"

namespace tubelink {

inline constexpr std::string_view kConsentCookie = "SOCS=CAISAiAD";
inline constexpr std::string_view kYoutubeOrigin = "https://www.youtube.com";
inline constexpr std::string_view kMusicOrigin = "https://music.youtube.com";
inline constexpr std::string_view kMobileOrigin = "https://m.youtube.com";
inline constexpr std::string_view kMobileUserAgent =
    "Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.6778.135 Mobile "
    "Safari/537.36";
inline constexpr std::string_view kTvUserAgent =
    "Mozilla/5.0 (SMART-TV; Linux; Tizen 5.0) AppleWebKit/538.1 (KHTML, like Gecko) Version/5.0 NativeTVAds "
    "Safari/538.1";

struct ClientInfo {
  std::string clientName;
  std::string clientVersion;
  std::string clientScreen;
  std::string deviceModel;
  std::string osName;
  std::string osVersion;
  std::optional<std::uint8_t> androidSdkVersion;
  std::string platform;
  std::string originalUrl;
  std::string visitorData;
  LanguageCode hl = LanguageCode::En;
  CountryCode gl = CountryCode::Us;
  std::string timeZone;
  std::int16_t utcOffsetMinutes = 0;
};

struct ClientContext {
  ClientInfo client;
  bool request = false;  // {"internalExperimentFlags":[],"useSsl":true}, web kinds only
  std::optional<std::string> thirdPartyEmbedUrl;
};

ClientContext build_client_context(const TubeLinkQuery& query, ClientKind kind, std::string_view visitor_data,
                                   bool unlocalized);
// Writes `"context":{...}` (no surrounding braces) compactly.
void write_request_context(std::string& out, const ClientContext& context);

std::string user_agent_for(const ClientState& state, ClientKind kind);
// The base address requests of this kind go to (a test server in tests).
std::string api_base(const ClientState& state, ClientKind kind);

// POST request for the endpoint, without body.
tl::expected<morvanta::http::Request, TubeLinkError> prepare_request(const TubeLinkQuery& query, ClientKind kind,
                                                                     std::string_view endpoint,
                                                                     std::string_view visitor_data);

}  // namespace tubelink
