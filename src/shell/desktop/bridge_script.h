#pragma once
#include <string>
#include <string_view>

namespace morvanta::desktop {

// The name of the script message handler the page's bridge posts to.
inline constexpr const char* kMessageHandlerName = "morvanta";

// The user script that defines window.__MORVANTA_BRIDGE__ (invoke, listen) with this
// run's invoke key, opens target="_blank" links of the web's schemes in the browser,
// and moves the window from elements marked with the attribute data-morvanta-drag-region.
std::string bridge_user_script(std::string_view invoke_key);

// The function body (arguments `name`, `payload`: JSON text) that hands one event to
// the page's listeners.
inline constexpr std::string_view kDeliverEventBody =
    "const b = window.__MORVANTA_BRIDGE__; if (b) b.__deliver(name, payload);";

}  // namespace morvanta::desktop
