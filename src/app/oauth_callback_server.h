#pragma once
// The one-shot loopback server that receives the browser's sign-in redirect and hands
// its parameters to the page. It neither decodes nor checks what it forwards: the page
// decides whether a callback belongs to a sign-in it started.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <tl/expected.hpp>

namespace morvanta {

inline constexpr std::uint16_t kOAuthCallbackPort = 43821;
// The longest request line read, its line end included; a longer one is refused.
inline constexpr std::size_t kOAuthRequestLineLimit = 8192;
// The longest request head read (request line and header fields); a longer one is refused.
inline constexpr std::size_t kOAuthRequestHeadLimit = 65536;
// Well-formed requests other than the callback that one server answers.
inline constexpr int kOAuthConnectionBudget = 3;
// How long a connection may take to send its request head. Connections are served side by
// side, so a silent one delays nobody; the deadline only frees its place.
inline constexpr std::chrono::milliseconds kOAuthConnectionDeadline{5000};
// Connections waiting for their request head at once; the oldest gives way to a new one.
inline constexpr std::size_t kOAuthOpenConnectionLimit = 16;

// Called on the server's thread with the redirect's parameter text.
using OAuthCallbackDelivery = std::function<void(std::string payload)>;

// The text after the path's first "?" up to its next "?" or its end; "" without a "?".
std::string oauth_callback_payload(std::string_view path);

// The path of a well-formed request line (method, path beginning with "/", HTTP version,
// split at white space); nothing for anything else.
std::optional<std::string> oauth_request_path(std::string_view request_line);

// Who asked, as far as the browser's fetch-metadata fields tell. Only the provider's
// redirect and the redirect page's move to "/token" are the browser's own visits of a page
// in a tab; a request without the fields (an older browser, another program) counts as one.
enum class OAuthRequester {
  BrowserVisit,
  PageRequest,  // a page's script or element: a fetch, an image, a style sheet
  FrameVisit,   // a page's frame, which would run the redirect page's script inside it
};

struct OAuthRequest {
  std::string path;
  OAuthRequester requester = OAuthRequester::BrowserVisit;
  bool operator==(const OAuthRequest&) const = default;
};

// The request of a head (request line and header fields, up to the blank line or the end
// of `head`); nothing when its request line is not well-formed.
std::optional<OAuthRequest> oauth_read_request(std::string_view head);

// The full HTTP answer carrying `page`.
std::string oauth_http_answer(std::string_view page);

extern const std::string_view kOAuthRedirectPage;
extern const std::string_view kOAuthSuccessPage;

// The program's sign-in callback server. Each sign-in asks it to listen; it serves on a
// thread of its own until the "/token" callback arrives or the connection budget is spent.
// Only the browser's own visits count against the budget or reach the page; what a page's
// script or element asks for gets the redirect page and nothing more.
// Destroying it stops a server that still waits and joins its thread, so nothing it
// delivers to outlives its owner.
class OAuthCallbackServer {
 public:
  // `port` 0: any free port (tests).
  explicit OAuthCallbackServer(std::uint16_t port = kOAuthCallbackPort);
  ~OAuthCallbackServer();
  OAuthCallbackServer(const OAuthCallbackServer&) = delete;
  OAuthCallbackServer& operator=(const OAuthCallbackServer&) = delete;

  // Makes sure one of our servers listens for the callback: a new one delivering to
  // `deliver`, or the earlier one that still waits (which keeps its own delivery). Answers
  // the port listened on, or an error when another program holds the port.
  tl::expected<std::uint16_t, std::string> listen(OAuthCallbackDelivery deliver);

  // The port a waiting server listens on; nothing while none waits.
  std::optional<std::uint16_t> listening_port() const;

 private:
  void serve(int listener, OAuthCallbackDelivery deliver);
  void stop_serving();

  std::uint16_t port_;
  mutable std::mutex mutex_;
  int listener_ = -1;    // open while a server waits; closed only under mutex_
  std::uint16_t bound_ = 0;
  int wake_ = -1;        // eventfd that ends a waiting server
  std::thread thread_;
};

}  // namespace morvanta
