#pragma once
// The application configuration built into the executable: identity, the window
// "main", the icons, the updater settings and the page's permissions. Assembled from
// constants; nothing is read at run time.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvanta {

struct PackageInfo {
  std::string productName;  // "Morvanta"
  std::string name;         // "morvanta"
  std::string version;      // the running version; the updater compares offers with it
  std::string identifier;   // "com.morvanta.app"; names the data folder
  std::string description;
};

struct WindowConfig {
  std::string label;  // "main"
  std::string url;    // entry of the embedded bundle
  std::string title;
  int width = 0, height = 0;
  int minWidth = 0, minHeight = 0;
  bool center = false;
  bool decorations = true;
  bool resizable = true;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // manifest addresses, tried in order
  std::string pubkey;                  // Base64 of the minisign public-key file
};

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
