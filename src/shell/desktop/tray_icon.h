#pragma once
// The tray icon: an AppIndicator (StatusNotifierItem) with a fixed menu. The
// indicator library neither reports a left click (the protocol's Activate) nor carries
// a tooltip, so both are spoken on its D-Bus connection here.

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "shell/tray_icon_event.h"
#include "shell/tray_menu_entry.h"

namespace morvanta::desktop {

struct TrayOptions {
  std::string id;  // the indicator's id
  std::vector<TrayMenuEntry> menu;
  std::string tooltip;
  std::span<const unsigned char> iconPng;  // empty: no image
  std::filesystem::path iconDir;          // where the image is written for the tray host to read
  std::function<void(std::string_view id)> onMenu;
  std::function<void(const TrayIconEvent&)> onIcon;
};

class TrayIcon {
 public:
  // Fails only when the menu cannot be built.
  static tl::expected<std::unique_ptr<TrayIcon>, std::string> build(TrayOptions options);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  struct State;

 private:
  explicit TrayIcon(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace morvanta::desktop
