#pragma once
// The one-shot loopback server that receives the browser's sign-in redirect and hands
// its parameters to the page. It neither decodes nor checks what it forwards: the page
// decides whether a callback belongs to a sign-in it started.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvanta {

inline constexpr std::uint16_t kOAuthCallbackPort = 43821;
inline constexpr std::size_t kOAuthRequestLimit = 8192;
inline constexpr int kOAuthConnectionBudget = 3;

// Called on the server's thread with the redirect's parameter text.
using OAuthCallbackDelivery = std::function<void(std::string payload)>;

// The text after the path's first "?" up to its next "?" or its end; "" without a "?".
std::string oauth_callback_payload(std::string_view path);

// The second piece of the request's first line; "/" when the line has only one
// piece, "" when it has none.
std::string oauth_request_path(std::string_view request);

// The full HTTP answer carrying `page`.
std::string oauth_http_answer(std::string_view page);

extern const std::string_view kOAuthRedirectPage;
extern const std::string_view kOAuthSuccessPage;

// Listens on 127.0.0.1:`port` (0: any free port) and serves on a detached thread of
// its own until the "/token" callback arrives or the connection budget is spent.
// Answers the port listened on, or nothing, with nothing started, when the port
// cannot be taken (an earlier server still holds it).
std::optional<std::uint16_t> start_oauth_callback_server(std::uint16_t port, OAuthCallbackDelivery deliver);

}  // namespace morvanta
