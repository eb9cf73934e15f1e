#pragma once
// The tray menu, closing to the tray and the second-instance hand-over. Every handler
// runs on the event-loop thread; the shell gives them its main window through
// WindowControl, so they know nothing of the toolkit.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "app/app_handle.h"
#include "shell/tray_icon_event.h"
#include "shell/tray_menu_entry.h"

namespace morvanta {

class AudioEngine;

// The shell's operations on one window; each answers the shell's success or error.
class WindowControl {
 public:
  using Status = tl::expected<void, std::string>;
  virtual ~WindowControl() = default;
  virtual Status unminimize() = 0;
  virtual Status show() = 0;
  virtual Status focus() = 0;
  virtual Status hide() = 0;
};

// Looks up the window labelled "main"; null when there is none.
using MainWindowLookup = std::function<WindowControl*()>;

inline constexpr std::array<TrayMenuEntry, 3> kTrayMenu = {{
    {"show", "Open Morvanta"},
    {"toggle", "Play / Pause"},
    {"quit", "Quit Morvanta"},
}};

inline constexpr std::string_view kTrayTooltip = "Morvanta \u2014 Hi-Res Music Player";

// The launch's arguments and working directory are ignored.
void on_second_instance(const MainWindowLookup& main_window, const std::vector<std::string>& args,
                        const std::string& cwd);

enum class WindowEvent { CloseRequested, Other };

struct WindowEventOutcome {
  bool preventClose = false;
};

// A close request hides the window, trims memory and cancels the close.
WindowEventOutcome on_window_event(WindowControl& window, WindowEvent event);

// A left click, at the button's release, shows and focuses the main window.
void on_tray_icon_event(const MainWindowLookup& main_window, const TrayIconEvent& event);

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
