#pragma once
// The tray menu and what its entries do; runs on the event-loop thread.

#include <array>
#include <memory>
#include <string_view>

#include "app/app_handle.h"
#include "app/window_control.h"
#include "shell/tray_menu_entry.h"

namespace morvanta {

class AudioEngine;

inline constexpr std::array<TrayMenuEntry, 3> kTrayMenu = {{
    {"show", "Open Morvanta"},
    {"toggle", "Play / Pause"},
    {"quit", "Quit Morvanta"},
}};

inline constexpr std::string_view kTrayTooltip = "Morvanta \u2014 Hi-Res Music Player";

class TrayMenuHandler {
 public:
  // `engine` may be null when the program runs without one.
  TrayMenuHandler(std::shared_ptr<AudioEngine> engine, AppHandle& app, MainWindowLookup main_window);

  void on_tray_menu_event(std::string_view id) const;

 private:
  std::shared_ptr<AudioEngine> engine_;
  AppHandle& app_;
  MainWindowLookup main_window_;
};

}  // namespace morvanta
