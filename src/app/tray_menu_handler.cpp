#include "app/tray_menu_handler.h"

#include "audio_engine/audio_command.h"
#include "audio_engine/audio_engine.h"

namespace morvanta {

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
