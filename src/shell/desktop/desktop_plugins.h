#pragma once
// The desktop's plugin commands (window, dialog, link opening, process, updater, app),
// called only with commands the permission list allows.

#include <functional>
#include <string>

#include "common/task_pool.h"
#include "shell/desktop/desktop_shell.h"
#include "shell/invoke_call.h"
#include "shell/package_info.h"
#include "shell/updater/updater.h"

namespace morvanta::desktop {

// What the process commands ask of the program: both run on the main thread.
struct ProcessControl {
  std::function<void()> restart;
  std::function<void(int code)> exit;
};

class DesktopPlugins {
 public:
  DesktopPlugins(DesktopShell& shell, TaskPool& pool, const Updater& updater, PackageInfo package,
                 ProcessControl process);

  void handle(std::string command, json::Value args, InvokeResponder respond);

 private:
  void window_command(std::string_view name, InvokeResponder& respond);
  void open_dialog(const json::Value& args, InvokeResponder respond);
  void updater_command(std::string_view name, InvokeResponder respond);

  DesktopShell& shell_;
  TaskPool& pool_;
  const Updater& updater_;
  PackageInfo package_;
  ProcessControl process_;
};

// True for the addresses the link-opening command hands to the default browser.
bool is_openable_link(std::string_view address);

}  // namespace morvanta::desktop
