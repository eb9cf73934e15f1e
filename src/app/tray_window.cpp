#include "app/tray_window.h"

#include "audio_engine/audio_engine.h"
#include "platform/memory_trim.h"

namespace morvanta {
namespace {

void show_and_focus(const MainWindowLookup& main_window) {
  WindowControl* window = main_window();
  if (!window) return;
  (void)window->show();
  (void)window->focus();
}

}  // namespace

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
  if (event.kind == TrayIconEvent::Kind::Click && event.button == MouseButton::Left &&
      event.state == ButtonState::Up)
    show_and_focus(main_window);
}

TrayMenuHandler::TrayMenuHandler(std::shared_ptr<AudioEngine> engine, AppHandle& app, MainWindowLookup main_window)
    : engine_(std::move(engine)), app_(app), main_window_(std::move(main_window)) {}

void TrayMenuHandler::on_tray_menu_event(std::string_view id) const {
  if (id == "toggle") {
    // A closed channel means the engine thread has ended; nothing to tell anyone.
    if (engine_) (void)engine_->send(audio_command::TogglePause{});
  } else if (id == "show") {
    show_and_focus(main_window_);
  } else if (id == "quit") {
    app_.exit(0);
  }
}

}  // namespace morvanta
