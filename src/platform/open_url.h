#pragma once
// Opening an address in the user's default browser.

#include <string>

#include <tl/expected.hpp>

namespace morvanta::platform {

// Starts `xdg-open` with the address as its one argument (an argument list, never a
// shell) and does not wait for it; the child is reaped in the background. Fails only
// when the program cannot be started.
tl::expected<void, std::string> open_in_browser(const std::string& address);

}  // namespace morvanta::platform
