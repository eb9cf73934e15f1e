// Command entries of the cloud account.

#include <array>
#include <string>
#include <string_view>

#include "app/command_registry.h"
#include "app/oauth_callback_server.h"
#include "common/json_read.h"
#include "common/json_write.h"
#include "platform/open_url.h"
#include "common/warning_log.h"

namespace morvanta {

namespace {

// The hosted backend's sign-in pages are https; plain http only to this machine's
// loopback address, where the tests' stand-in backend listens.
bool is_sign_in_address(std::string_view address) {
  if (address.starts_with("https://")) return address.size() > 8;
  constexpr std::string_view kLoopback = "http://127.0.0.1";
  if (!address.starts_with(kLoopback)) return false;
  std::string_view rest = address.substr(kLoopback.size());
  if (rest.starts_with(':')) {
    std::size_t digits = 1;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 1) return false;
    rest.remove_prefix(digits);
  }
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

CommandResult start_oauth_login(Invocation& call) {
  auto address = call.required("authUrl", json::read_string);
  if (!address) return answer_error(address.error());
  if (!is_sign_in_address(*address)) return answer_error("sign-in address must be https: " + *address);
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
