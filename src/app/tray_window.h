#pragma once
// Closing to the tray, the tray icon's click and the second-instance hand-over. Every
// handler runs on the event-loop thread.

#include <string>
#include <vector>

#include "app/window_control.h"
#include "shell/tray_icon_event.h"

namespace morvanta {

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

}  // namespace morvanta
