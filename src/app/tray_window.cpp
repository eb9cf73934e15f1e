/*
 * Turns window, tray icon and second-launch events into calls on the main window. The status of
 * each call is dropped, so a failed step does not keep the next from running.
 */
#include "app/tray_window.h"

#include "platform/memory_trim.h"

namespace morvanta {

void on_second_instance(const MainWindowLookup& main_window, const std::vector<std::string>&, const std::string&) {
  WindowControl* window = main_window();
  if (!window) return;
  (void)window->unminimize();
  (void)window->show();
  (void)window->focus();
}

WindowEventOutcome on_window_event(WindowControl& window, WindowEvent event) {
  if (event != WindowEvent::CloseRequested) return {};
  (void)window.hide();
  platform::trim_working_set();
  return {.preventClose = true};
}

void on_tray_icon_event(const MainWindowLookup& main_window, const TrayIconEvent& event) {
  // Press and release are told apart so that one click acts once.
  if (event.kind == TrayIconEvent::Kind::Click && event.button == MouseButton::Left &&
      event.state == ButtonState::Up)
    show_and_focus(main_window);
}

}  // namespace morvanta
