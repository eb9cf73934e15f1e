/*
 * Looks the window up on each call, so no pointer is kept.
 */
#include "app/window_control.h"

namespace morvanta {

void show_and_focus(const MainWindowLookup& main_window) {
  WindowControl* window = main_window();
  if (!window) return;
  (void)window->show();
  (void)window->focus();
}

}  // namespace morvanta
