// Command entries of the cloud account.

#include <array>
#include <string>
#include <string_view>

#include "app/command_registry.h"
#include "app/oauth_callback_server.h"
#include "common/json_read.h"
#include "common/json_write.h"
#include "common/web_address.h"
#include "platform/open_url.h"
#include "common/warning_log.h"

namespace morvanta {

namespace {

CommandResult start_oauth_login(Invocation& call) {
  auto address = call.required("authUrl", json::read_string);
  if (!address) return answer_error(address.error());
  if (!is_https_or_loopback_http(*address)) return answer_error("sign-in address must be https: " + *address);
  // The hosted backend's sign-in pages are https; plain http only to the tests' loopback
  // stand-in.
  AppHandle& app = call.app();
  // Listening before the browser opens, so its return finds the server; a port that
  // an earlier sign-in still holds leaves that server to take the callback.
  start_oauth_callback_server(kOAuthCallbackPort, [&app](std::string payload) {
    std::string text;
    json::write_string(text, payload);
    app.emit("oauth-callback", std::move(text));
    app.bring_main_window_forward();
  });
  if (auto opened = platform::open_in_browser(*address); !opened) warn_once("app", "browser not opened", opened.error());
  return answer_null();
}

constexpr std::array kCommands{
    CommandEntry{"start_oauth_login", RunMode::AtOnce, start_oauth_login},
};

}  // namespace

std::span<const CommandEntry> account_commands() { return kCommands; }

}  // namespace morvanta
