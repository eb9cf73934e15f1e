/*
 * Describes each kind of YouTube client to the service, both in the JSON context and in the HTTP
 * headers. A fixed table indexed by ClientKind supplies the values that do not change, while the
 * query and client state supply language, region, visitor data, hosts and web versions. For a
 * request, build_client_context gathers the values, write_request_context prints them into the
 * body, and prepare_request makes the URL and headers. Body and headers must describe the same
 * client, so both take the kind from their caller.
 */
#include "client/request_context.h"

#include <fmt/format.h>

#include "common/json_write.h"
#include "tubelink/client.h"

namespace tubelink {

namespace json = morvanta::json;

namespace {

// Optional text is stored as an empty view, which the code below takes to mean that the member is
// left out of the JSON.
struct KindTable {
  std::string_view clientName;
  std::string_view clientNumber;
  std::string_view clientScreen;
  std::string_view deviceModel;
  std::string_view osName;
  std::string_view osVersion;
  std::optional<std::uint8_t> androidSdkVersion;
  std::string_view platform;
  std::string_view originalUrl;
  bool request;
  std::string_view embedUrl;
};

// The rows must stay in the order of the ClientKind enumerators, because table() uses the
// enumerator's value as the index without a bounds check.
constexpr KindTable kKinds[] = {
    {"WEB", "1", "", "", "", "", std::nullopt, "DESKTOP", kYoutubeOrigin, true, ""},
    {"WEB_REMIX", "67", "", "", "", "", std::nullopt, "DESKTOP", kMusicOrigin, true, ""},
    {"MWEB", "2", "", "", "", "", std::nullopt, "MOBILE", kMobileOrigin, true, ""},
    {"TVHTML5", "7", "WATCH", "SmartTV", "", "", std::nullopt, "TV", "", true, "https://www.youtube.com/tv"},
    {"ANDROID", "3", "", "", "Android", "11", std::uint8_t{30}, "MOBILE", "", false, ""},
    {"IOS", "5", "", "iPhone16,2", "iPhone", "18.2.1.22C161", std::nullopt, "MOBILE", "", false, ""},
};

// The app versions go into both the context's clientVersion and the user agent, so one change here
// updates both.
constexpr std::string_view kAndroidVersion = "19.44.38";
constexpr std::string_view kIosVersion = "20.03.02";

const KindTable& table(ClientKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string_view client_kind_name(ClientKind kind) {
  // Indexed by the enumerator's value like kKinds, so a new kind needs an entry at the same
  // position in both arrays.
  static constexpr std::string_view kNames[] = {"desktop", "desktop_music", "mobile", "tv", "android", "ios"};
  return kNames[static_cast<std::size_t>(kind)];
}

std::optional<ClientKind> client_kind_from_name(std::string_view name) {
  // Tries each kind until its name matches exactly, including case; "tv" matches at i = 3. The
  // bound must equal the number of names, or a kind is missed or the array is read past its end.
  for (std::uint8_t i = 0; i < 6; ++i)
    if (client_kind_name(static_cast<ClientKind>(i)) == name) return static_cast<ClientKind>(i);
  return std::nullopt;
}

std::string user_agent_for(const ClientState& state, ClientKind kind) {
  switch (kind) {
    case ClientKind::Desktop:
    case ClientKind::DesktopMusic:
      return state.user_agent;
    case ClientKind::Mobile:
      return std::string(kMobileUserAgent);
    case ClientKind::Tv:
      return std::string(kTvUserAgent);
    case ClientKind::Android:
      // The Android version repeats the osVersion in the table, as the iPhone model below repeats
      // deviceModel. Change them together, or the header and the body describe different devices.
      return fmt::format("com.google.android.youtube/{} (Linux; U; Android {}) gzip", kAndroidVersion, "11");
    case ClientKind::Ios:
      return fmt::format("com.google.ios.youtube/{} ({}; U; CPU iOS {} like Mac OS X)", kIosVersion, "iPhone16,2",
                         "18_2_1");
  }
  return state.user_agent;
}

// The result ends in a slash so that an endpoint can be appended directly. The configured sites
// should have no trailing slash, or the URL gets two in a row.
std::string api_base(const ClientState& state, ClientKind kind) {
  switch (kind) {
    case ClientKind::Desktop:
    case ClientKind::Tv:
      return state.sites.youtube + "/youtubei/v1/";
    case ClientKind::DesktopMusic:
      return state.sites.music + "/youtubei/v1/";
    case ClientKind::Mobile:
      return state.sites.mobile + "/youtubei/v1/";
    case ClientKind::Android:
    case ClientKind::Ios:
      return state.sites.app_api + "/youtubei/v1/";
  }
  return {};
}

// Visitor data and kind should be the ones given to prepare_request for the same attempt, so that
// body and headers agree.
ClientContext build_client_context(const TubeLinkQuery& query, ClientKind kind, std::string_view visitor_data,
                                   bool unlocalized) {
  const KindTable& t = table(kind);
  ClientContext context;
  ClientInfo& c = context.client;
  // An unlocalized request overrides just language and country; time zone and offset still come
  // from the query.
  c.hl = unlocalized ? LanguageCode::En : query.language;
  c.gl = unlocalized ? CountryCode::Us : query.country;
  c.timeZone = query.timezone.value_or("UTC");
  c.utcOffsetMinutes = query.utcOffsetMinutes;
  // Web versions come from get_client_version, which prepare_request also asks for the version
  // header. The app kinds use the constants above.
  if (is_web_kind(kind))
    c.clientVersion = get_client_version(query.client->state(), kind);
  else
    c.clientVersion = std::string(kind == ClientKind::Android ? kAndroidVersion : kIosVersion);
  c.clientName = t.clientName;
  c.clientScreen = t.clientScreen;
  c.deviceModel = t.deviceModel;
  c.osName = t.osName;
  c.osVersion = t.osVersion;
  c.androidSdkVersion = t.androidSdkVersion;
  c.platform = t.platform;
  c.originalUrl = t.originalUrl;
  c.visitorData = visitor_data;
  context.request = t.request;
  if (!t.embedUrl.empty()) context.thirdPartyEmbedUrl = std::string(t.embedUrl);
  return context;
}

// Appends the "context" member without the braces of the outer object, which the caller opens
// before and closes after. It must be the first member, as its key is written with `first` set.
void write_request_context(std::string& out, const ClientContext& context) {
  const ClientInfo& c = context.client;
  // `first` must be true for the first member of each object, since it suppresses the separating
  // comma. That is why clientName and embedUrl pass it.
  auto text = [&](std::string_view key, std::string_view value, bool first = false) {
    json::write_key(out, key, first);
    json::write_string(out, value);
  };
  auto text_if = [&](std::string_view key, std::string_view value) {
    if (!value.empty()) text(key, value);
  };
  json::write_key(out, "context", true);
  out += "{\"client\":{";
  text("clientName", c.clientName, true);
  text("clientVersion", c.clientVersion);
  text_if("clientScreen", c.clientScreen);
  text_if("deviceModel", c.deviceModel);
  text_if("osName", c.osName);
  text_if("osVersion", c.osVersion);
  if (c.androidSdkVersion) {
    json::write_key(out, "androidSdkVersion");
    json::write_u64(out, *c.androidSdkVersion);
  }
  text("platform", c.platform);
  text_if("originalUrl", c.originalUrl);
  text("visitorData", c.visitorData);
  text("hl", language_code_text(c.hl));
  text("gl", country_code_text(c.gl));
  text("timeZone", c.timeZone);
  json::write_key(out, "utcOffsetMinutes");
  json::write_i64(out, c.utcOffsetMinutes);
  // Closes "client" while "context" stays open. The literals that follow start with a comma
  // because they are further members of "context".
  out += '}';
  if (context.request) out += ",\"request\":{\"internalExperimentFlags\":[],\"useSsl\":true}";
  out += ",\"user\":{\"lockedSafetyMode\":false}";
  if (context.thirdPartyEmbedUrl) {
    out += ",\"thirdParty\":{";
    text("embedUrl", *context.thirdPartyEmbedUrl, true);
    out += '}';
  }
  out += '}';
}

// Sets the method, URL and headers only; the caller adds the body afterwards. Fails if
// authorisation fails or a header value is not acceptable.
tl::expected<morvanta::http::Request, TubeLinkError> prepare_request(const TubeLinkQuery& query, ClientKind kind,
                                                                     std::string_view endpoint,
                                                                     std::string_view visitor_data) {
  ClientState& state = query.client->state();
  morvanta::http::Request request;
  request.method = "POST";
  // For DesktopMusic and the endpoint "next" this gives the music site followed by
  // "/youtubei/v1/next?prettyPrint=false".
  request.url = api_base(state, kind) + std::string(endpoint) + "?prettyPrint=false";

  std::string_view origin = kind == ClientKind::Desktop || kind == ClientKind::Tv ? kYoutubeOrigin : kMusicOrigin;
  if (is_web_kind(kind)) {
    request.header("Origin", std::string(origin));
    request.header("Referer", kind == ClientKind::Tv ? std::string(origin) + "/tv" : std::string(origin));
    if (kind != ClientKind::Tv) request.header("Cookie", std::string(kConsentCookie));
  }
  // The header carries the client's number from the table, whereas the JSON context carries its
  // name; both come from the same row.
  request.header("X-YouTube-Client-Name", std::string(table(kind).clientNumber));
  if (is_web_kind(kind)) request.header("X-YouTube-Client-Version", get_client_version(state, kind));
  if (!is_web_kind(kind)) request.header("X-Goog-Api-Format-Version", "2");
  request.header("Content-Type", "application/json");
  request.header("User-Agent", user_agent_for(state, kind));
  if (query.visitorData)
    request.header("X-Goog-EOM-Visitor-Id", *query.visitorData);
  else if (!visitor_data.empty())
    request.header("X-Goog-EOM-Visitor-Id", std::string(visitor_data));

  std::optional<std::string> login_cookie;
  // Login is used only on explicit request. If it fails, the error is returned and the request is
  // not sent without credentials instead.
  if (query.auth == true) {
    auto authorised = authorise(state, kind, request);
    if (!authorised) return tl::unexpected(std::move(authorised.error()));
    login_cookie = std::move(*authorised);
  }
  if (kind == ClientKind::Desktop || kind == ClientKind::DesktopMusic || kind == ClientKind::Mobile)
    request.header("Cookie", login_cookie.value_or(std::string(kConsentCookie)));

  // Runs after all headers are set, so values from the query and the login are checked too. One
  // value with other characters, such as a line break, rejects the whole request; the error names
  // the header but not its value.
  for (const auto& h : request.headers)
    if (!morvanta::http::is_visible_ascii(h.value))
      return tl::unexpected(
          error_from_http({morvanta::http::HttpError::Kind::Builder, "invalid header value for " + h.name, 0}));
  return request;
}

}  // namespace tubelink
