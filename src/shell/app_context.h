#pragma once
// The application configuration built into the executable: identity, the window
// "main", the icons, the updater settings and the page's permissions. Assembled from
// constants; nothing is read at run time.

#include <span>
#include <string_view>
#include <vector>

#include "shell/package_info.h"
#include "shell/updater_config.h"
#include "shell/window_config.h"

namespace morvanta {

struct AppContext {
  PackageInfo package;
  WindowConfig window;
  UpdaterConfig updater;
  // PNG bytes of the default window icon (also the tray's); empty when there is none.
  std::span<const unsigned char> defaultWindowIcon;
  // Every size of the window icon (PNG), for the window manager to pick from.
  std::vector<std::span<const unsigned char>> windowIcons;
  std::span<const std::string_view> permissions;  // "plugin:<plugin>|<command>"
};

AppContext build_app_context();

}  // namespace morvanta
