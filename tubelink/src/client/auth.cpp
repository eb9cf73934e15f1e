#include <fmt/format.h>

#include "client/client_state.h"
#include "client/request_context.h"
#include "common/json_read.h"
#include "common/json_value.h"
#include "common/json_write.h"
#include "util/sha1.h"

namespace tubelink {

namespace http = morvanta::http;
namespace json = morvanta::json;

namespace {

struct TokenAnswer {
  std::string access_token;
  std::uint32_t expires_in = 0;
  std::optional<std::string> refresh_token;
};

struct TokenError {
  std::string error;
  std::string description;
};

// The only member of that name; a repeated key rejects the form.
const json::Value* member(const json::Value& object, std::string_view key, bool& duplicate) {
  const json::Value* found = nullptr;
  for (const auto& [name, value] : object.as_object()) {
    if (name != key) continue;
    if (found) duplicate = true;
    found = &value;
  }
  return found;
}

std::optional<TokenAnswer> read_token_answer(const json::Value& root) {
  if (!root.is_object()) return std::nullopt;
  bool duplicate = false;
  const json::Value* access = member(root, "access_token", duplicate);
  const json::Value* expires = member(root, "expires_in", duplicate);
  const json::Value* refresh = member(root, "refresh_token", duplicate);
  if (duplicate || !access || !expires) return std::nullopt;
  auto access_text = json::read_string(*access);
  auto seconds = json::read_u32(*expires);
  if (!access_text || !seconds) return std::nullopt;
  TokenAnswer answer{*access_text, *seconds, std::nullopt};
  if (refresh && !refresh->is_null()) {
    auto text = json::read_string(*refresh);
    if (!text) return std::nullopt;
    answer.refresh_token = *text;
  }
  return answer;
}

std::optional<TokenError> read_token_error(const json::Value& root) {
  if (!root.is_object()) return std::nullopt;
  bool duplicate = false;
  const json::Value* error = member(root, "error", duplicate);
  const json::Value* description = member(root, "error_description", duplicate);
  if (duplicate || !error) return std::nullopt;
  auto error_text = json::read_string(*error);
  if (!error_text) return std::nullopt;
  TokenError out{*error_text, ""};
  if (description) {
    auto text = json::read_string(*description);
    if (!text) return std::nullopt;
    out.description = *text;
  }
  return out;
}

TubeLinkError body_error(std::string message) {
  return error_from_http({http::HttpError::Kind::Decode, std::move(message), 0});
}

tl::expected<OauthToken, TubeLinkError> refresh_token(ClientState& state, const OauthToken& token) {
  http::Request request;
  request.method = "POST";
  request.url = state.sites.youtube + "/o/oauth2/token";
  request.header("User-Agent", std::string(kTvUserAgent))
      .header("Origin", std::string(kYoutubeOrigin))
      .header("Referer", std::string(kYoutubeOrigin) + "/tv")
      .header("Content-Type", "application/json");
  std::string body = "{";
  json::write_key(body, "client_id", true);
  json::write_string(body, state.oauth_client_id);
  json::write_key(body, "client_secret");
  json::write_string(body, state.oauth_client_secret);
  json::write_key(body, "refresh_token");
  json::write_string(body, token.refresh_token);
  json::write_key(body, "grant_type");
  json::write_string(body, "refresh_token");
  body += '}';
  request.body = std::move(body);

  auto response = state.http->send(request);
  if (!response) return tl::unexpected(error_from_http(response.error()));
  auto root = json::parse(http::decode_body_text(*response));
  if (!root) return tl::unexpected(body_error(root.error()));

  if (auto answer = read_token_answer(*root)) {
    OauthToken fresh;
    fresh.access_token = std::move(answer->access_token);
    fresh.refresh_token = answer->refresh_token.value_or(token.refresh_token);
    fresh.expires_at =
        std::chrono::floor<std::chrono::seconds>(state.clock()) + std::chrono::seconds(answer->expires_in);
    {
      std::unique_lock lock(state.oauth_lock);
      state.oauth_token = fresh;
    }
    write_cache_data(state);
    return fresh;
  }
  if (auto error = read_token_error(*root)) {
    if (error->error == "invalid_grant") {
      {
        std::unique_lock lock(state.oauth_lock);
        state.oauth_token.reset();
      }
      write_cache_data(state);
    }
    return tl::unexpected(
        TubeLinkError::from(AuthFailure::refresh(fmt::format("{}: {}", error->error, error->description))));
  }
  return tl::unexpected(body_error("data did not match any variant of untagged enum OauthTokenResponse"));
}

std::optional<std::string_view> sapisid(std::string_view cookie) {
  constexpr std::string_view kName = "SAPISID=";
  while (true) {
    std::size_t end = cookie.find(';');
    std::string_view piece = cookie.substr(0, end);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
    if (piece.starts_with(kName)) return piece.substr(kName.size());
    if (end == std::string_view::npos) return std::nullopt;
    cookie.remove_prefix(end + 1);
  }
}

std::string_view site_origin(ClientKind kind) {
  switch (kind) {
    case ClientKind::DesktopMusic:
      return kMusicOrigin;
    case ClientKind::Mobile:
      return kMobileOrigin;
    default:
      return kYoutubeOrigin;
  }
}

}  // namespace

tl::expected<std::optional<std::string>, TubeLinkError> authorise(ClientState& state, ClientKind kind,
                                                                  http::Request& request) {
  if (kind == ClientKind::Tv) {
    std::optional<OauthToken> token;
    {
      std::shared_lock lock(state.oauth_lock);
      token = state.oauth_token;
    }
    if (!token) return tl::unexpected(TubeLinkError::from(AuthFailure::no_login()));
    if (token->expires_at < state.clock() + std::chrono::seconds(60)) {
      auto fresh = refresh_token(state, *token);
      if (!fresh) return tl::unexpected(std::move(fresh.error()));
      token = std::move(*fresh);
    }
    request.header("Authorization", "Bearer " + token->access_token);
    return std::optional<std::string>{};
  }
  if (kind == ClientKind::Android || kind == ClientKind::Ios) return std::optional<std::string>{};

  std::optional<AuthCookie> login;
  {
    std::shared_lock lock(state.cookie_lock);
    login = state.auth_cookie;
  }
  if (!login) return tl::unexpected(TubeLinkError::from(AuthFailure::no_login()));
  if (auto id = sapisid(login->cookie)) {
    auto now = std::chrono::duration_cast<std::chrono::seconds>(state.clock().time_since_epoch()).count();
    std::string hash = sha1_hex(fmt::format("{} {} {}", now, *id, site_origin(kind)));
    request.header("Authorization", fmt::format("SAPISIDHASH {}_{}", now, hash));
  }
  if (login->session_index) request.header("X-Goog-AuthUser", *login->session_index);
  if (login->channel_syncid) request.header("X-Goog-PageId", *login->channel_syncid);
  return std::optional<std::string>(login->cookie);
}

}  // namespace tubelink
