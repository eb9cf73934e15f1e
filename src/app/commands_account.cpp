// Command entries of the cloud account.

#include <array>
#include <string>
#include <string_view>

#include "app/command_registry.h"
#include "app/oauth_callback_server.h"
#include "common/json_read.h"
#include "common/json_write.h"
#include "common/web_address.h"
#include "common/warning_log.h"
#include "platform/open_url.h"

namespace morvanta {

namespace {

// The hosted backend's sign-in pages are https; plain http only to the loopback stand-in
// that a run against fakes names.
bool is_sign_in_address(std::string_view address, std::string_view stand_in) {
  auto origin = web_origin(address);
  if (!origin) return false;
  if (origin->starts_with("https://")) return true;
  return !stand_in.empty() && origin == web_origin(stand_in);
}

CommandResult start_oauth_login(Invocation& call) {
  auto address = call.required("authUrl", json::read_string);
  if (!address) return answer_error(address.error());
  auto state = call.state();
  std::string_view stand_in = state ? std::string_view((*state)->services.signIn) : std::string_view();
  if (!is_sign_in_address(*address, stand_in)) return answer_error("sign-in address must be https: " + *address);
  OAuthCallbackServer* server = call.sign_in_server();
  if (!server) return answer_error("start_oauth_login runs only on the event-loop thread");
  AppHandle& app = call.app();
  // Listening before the browser opens, so its return finds the server. A browser sent
  // to a port that another program holds would hand that program the sign-in.
  auto listening = server->listen([&app](std::string payload) {
    std::string text;
    json::write_string(text, payload);
    app.emit("oauth-callback", std::move(text));
    app.bring_main_window_forward();
  });
  if (!listening) return answer_error(listening.error());
  if (auto opened = platform::open_in_browser(*address); !opened) warn_once("app", "browser not opened", opened.error());
  return answer_null();
}

constexpr std::array kCommands{
    CommandEntry{"start_oauth_login", RunMode::AtOnce, start_oauth_login},
};

}  // namespace

std::span<const CommandEntry> account_commands() { return kCommands; }

}  // namespace morvanta
