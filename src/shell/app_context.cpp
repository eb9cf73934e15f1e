/*
 * Fills one AppContext from literals and build-time constants, with the icons and permissions kept
 * as views of data held elsewhere.
 */
#include "shell/app_context.h"

#include "common/version.h"
#include "shell/app_config_data.h"
#include "shell/permissions.h"

namespace morvanta {

AppContext build_app_context() {
  AppContext ctx;
  ctx.package = {
      .productName = "Morvanta",
      .name = "morvanta",
      .version = std::string(kAppVersion),
      .identifier = "com.morvanta.app",
      .description = "Morvanta - Ultra-lightweight C++ music player with YouTube Music, Hi-Res/Lossless local "
                     "playback, Offline Downloads, and Annual Wrapped",
  };
  ctx.window = {
      .label = "main",
      .url = "index.html",
      .title = "Morvanta",
      .width = 1320,
      .height = 840,
      .minWidth = 960,
      .minHeight = 640,
      .center = true,
      .decorations = false,
      .resizable = true,
  };
  for (std::string_view endpoint : configured_update_endpoints()) ctx.updater.endpoints.emplace_back(endpoint);
  ctx.updater.pubkey = std::string(configured_update_pubkey());
  // These spans copy no bytes, so the icon data must outlive the context. The larger icon appears
  // twice, as the default and as the second entry of the window's list.
  ctx.defaultWindowIcon = icon_png_128();
  ctx.windowIcons = {icon_png_32(), icon_png_128()};
  ctx.permissions = permitted_plugin_commands();
  return ctx;
}

}  // namespace morvanta
