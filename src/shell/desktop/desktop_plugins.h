#pragma once
// The desktop's plugin commands (window, dialog, link opening, process, updater, app),
// called only with commands the permission list allows.

#include <functional>
#include <string>

#include "app/app_handle.h"
#include "app/command_registry.h"
#include "common/task_pool.h"
#include "shell/app_context.h"
#include "shell/desktop/desktop_shell.h"
#include "shell/updater/updater.h"

namespace morvanta::desktop {

class DesktopPlugins {
 public:
  DesktopPlugins(DesktopShell& shell, AppHandle& app, TaskPool& pool, const Updater& updater, PackageInfo package,
                 std::function<void()> restart);

  void handle(std::string command, json::Value args, Responder respond);

 private:
  void window_command(std::string_view name, Responder& respond);
  void open_dialog(const json::Value& args, Responder respond);
  void updater_command(std::string_view name, Responder respond);

  DesktopShell& shell_;
  AppHandle& app_;
  TaskPool& pool_;
  const Updater& updater_;
  PackageInfo package_;
  std::function<void()> restart_;
};

// True for the addresses the link-opening command hands to the default browser.
bool is_openable_link(std::string_view address);

}  // namespace morvanta::desktop
