// morvanta: the desktop program. The GTK main loop is the event-loop thread: it runs
// setup, the window, tray and second-instance handlers and every synchronous command.

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>

#include <glib-unix.h>

#include "app/dispatcher.h"
#include "app/engine_events.h"
#include "app/setup.h"
#include "app/tray_menu_handler.h"
#include "app/tray_window.h"
#include "app/window_control.h"
#include "platform/memory_trim.h"
#include "platform/relaunch.h"
#include "shell/app_context.h"
#include "shell/call_router.h"
#include "shell/desktop/desktop_plugins.h"
#include "shell/desktop/desktop_shell.h"
#include "shell/desktop/single_instance.h"
#include "shell/desktop/tray_icon.h"
#include "shell/invoke_key.h"
#include "shell/updater/updater.h"

namespace morvanta {
namespace {

// 8 × 1,048,576 = 8,388,608 bytes, the 8 MiB that the thread-creation error text names.
constexpr std::size_t kContextStack = 8u << 20;

// Made before the shell, because the dispatcher needs an AppHandle and the shell's call handler
// needs the dispatcher; attach() closes that circle.
class DesktopApp final : public AppHandle {
 public:
  void attach(desktop::DesktopShell* shell) { shell_ = shell; }
  void emit(std::string_view event, std::string payload_json) override {
    // An event emitted before attach() is dropped, not queued.
    if (shell_) shell_->emit(event, std::move(payload_json));
  }
  void post(std::function<void()> fn) override { desktop::post_to_main(std::move(fn)); }
  void bring_main_window_forward() override {
    // GTK is touched only from its own loop, so the work is posted; shell_ is tested when the
    // closure runs, not when it is queued.
    desktop::post_to_main([this] {
      if (!shell_) return;
      gtk_widget_show(GTK_WIDGET(shell_->window()));
      gtk_window_present(shell_->window());
    });
  }
  void exit(int code) override {
    // Stored before the quit is posted, so run() finds the code once gtk_main() returns. With
    // several calls, the last one stored wins.
    exit_code_ = code;
    desktop::post_to_main([] { gtk_main_quit(); });
  }
  int exit_code() const { return exit_code_; }

 private:
  desktop::DesktopShell* shell_ = nullptr;
  std::atomic<int> exit_code_{0};
};

// Calls GTK directly without posting, so its methods belong on the event-loop thread. These GTK
// calls report no result, hence the default Status each time.
class GtkWindowControl final : public WindowControl {
 public:
  explicit GtkWindowControl(GtkWindow* window) : window_(window) {}
  Status unminimize() override {
    gtk_window_deiconify(window_);
    return {};
  }
  Status show() override {
    gtk_widget_show(GTK_WIDGET(window_));
    return {};
  }
  Status focus() override {
    gtk_window_present(window_);
    return {};
  }
  Status hide() override {
    gtk_widget_hide(GTK_WIDGET(window_));
    return {};
  }

 private:
  // Borrowed without taking a reference; the window must outlive this object.
  GtkWindow* window_;
};

// The context is built on a thread of its own with an 8 MiB stack.
AppContext build_context_on_own_thread() {
  // Lives on the caller's stack and is written by the new thread; nothing here reads it until
  // pthread_join has returned.
  struct Job {
    AppContext context;
    std::string failure;
    bool failed = false;
  } job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  int rc = pthread_create(
      &thread, &attr,
      [](void* data) -> void* {
        auto* j = static_cast<Job*>(data);
        // An exception leaving a thread's start function would terminate the process, so its text
        // is carried back through the job.
        try {
          j->context = build_app_context();
        } catch (const std::exception& e) {
          j->failed = true;
          j->failure = e.what();
        }
        return nullptr;
      },
      &job);
  // The attributes matter only while the thread is being created, so they can go before the join.
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal("unable to create thread with 8MiB stack");
  pthread_join(thread, nullptr);
  if (job.failed) {
    std::fprintf(stderr, "the generated application context panicked during creation: %s\n", job.failure.c_str());
    std::exit(101);
  }
  return std::move(job.context);
}

// Leaves out the program name: argc 3 gives two strings. Needs argc of at least 1.
std::vector<std::string> arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

int run(int argc, char** argv) {
  std::string key = new_invoke_key();
  AppContext ctx = build_context_on_own_thread();
  // Resolved now: an installed update replaces this file, and a relaunch runs the new one.
  std::filesystem::path executable = platform::own_executable();

  std::error_code ec;
  // The arguments are copied before gtk_init_check, which may remove GTK's own options from argv.
  // With `ec`, an unreadable working directory gives an empty path instead of an exception.
  Launch launch{arguments(argc, argv), std::filesystem::current_path(ec).string()};
  std::unique_ptr<desktop::SingleInstance> instance;
  // Settled before GTK starts, so a second launch ends without opening a window. An error is only
  // printed and the program runs on with `instance` null, which is why later uses test it.
  auto acquired = desktop::SingleInstance::acquire(desktop::instance_socket_path(ctx.package.identifier), launch);
  if (!acquired) {
    std::fprintf(stderr, "single instance: %s\n", acquired.error().c_str());
  } else if (std::holds_alternative<desktop::SingleInstance::HandedOver>(*acquired)) {
    return 0;
  } else if (auto* unanswered = std::get_if<desktop::SingleInstance::NotAnswered>(&*acquired)) {
    std::fprintf(stderr, "%s\n", unanswered->message.c_str());
    return 1;
  } else {
    instance = std::move(std::get<std::unique_ptr<desktop::SingleInstance>>(*acquired));
  }

  if (!gtk_init_check(&argc, &argv)) fatal("error while running Morvanta", "cannot open the display");

  DesktopApp app;
  ManagedState managed;
  TaskPool pool(16);
  Dispatcher dispatcher(app, managed, pool);
  Updater updater(UpdaterOptions{.endpoints = ctx.updater.endpoints,
                                 .pubkey = ctx.updater.pubkey,
                                 .currentVersion = ctx.package.version,
                                 .executable = executable});

  // Declared ahead of the shell because the call handler captures it by reference, yet filled
  // after it because the plugins need the shell. No plugin command may be routed in between.
  std::unique_ptr<desktop::DesktopPlugins> plugins;
  desktop::DesktopShell shell(
      desktop::ShellOptions{.window = ctx.window,
                            .dataDir = resolve_app_folders().data,
                            .icons = ctx.windowIcons,
                            .invokeKey = key,
                            .assets = load_asset},
      [&](std::string command, json::Value args, InvokeResponder respond) {
        route_page_call(
            [&](std::string c, json::Value a, InvokeResponder r) {
              dispatcher.handle_call(std::move(c), std::move(a), std::move(r));
            },
            [&](std::string c, json::Value a, InvokeResponder r) {
              plugins->handle(std::move(c), std::move(a), std::move(r));
            },
            std::move(command), std::move(args), std::move(respond));
      });
  app.attach(&shell);

  // The instance is released first; a new process that found it still held could hand over its
  // launch and end. If relaunch returns, its text is printed and this process ends with 1.
  auto restart = [&] {
    if (instance) instance->release();
    std::fprintf(stderr, "%s\n", platform::relaunch(executable, argv).c_str());
    std::_Exit(1);
  };
  plugins = std::make_unique<desktop::DesktopPlugins>(
      shell, pool, updater, ctx.package,
      desktop::ProcessControl{.restart = restart, .exit = [&](int code) { app.exit(code); }});

  GtkWindowControl main_window(shell.window());
  // Never yields null here. It refers to locals of run(), which stay alive because the process
  // ends through _Exit without leaving the function.
  MainWindowLookup lookup = [&]() -> WindowControl* { return &main_window; };
  shell.set_close_handler([&] { return on_window_event(main_window, WindowEvent::CloseRequested).preventClose; });
  if (instance) instance->serve([&](Launch l) { on_second_instance(lookup, l.args, l.cwd); });

  // GLib calls this from the main loop, not inside the signal handler, so ordinary code may run.
  // G_SOURCE_CONTINUE keeps the source installed for a repeated signal.
  auto quit_on_signal = +[](gpointer data) -> gboolean {
    static_cast<DesktopApp*>(data)->exit(0);
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGINT, quit_on_signal, &app);
  g_unix_signal_add(SIGTERM, quit_on_signal, &app);

  // Both outlive the posted closure that fills them, since the tray's callbacks use them for as
  // long as the loop runs.
  std::unique_ptr<TrayMenuHandler> menu_handler;
  std::unique_ptr<desktop::TrayIcon> tray;
  // Runs once gtk_main() is turning. The order matters: setup registers the state, the menu
  // handler takes its engine from that state, and the tray comes last so that its menu callback
  // finds a handler.
  desktop::post_to_main([&] {
    if (auto r = setup_app(app, managed); !r) fatal("error while running Morvanta", r.error());
    auto state = managed.get();
    menu_handler = std::make_unique<TrayMenuHandler>(state ? state->engine : nullptr, app, lookup);
    auto built = desktop::TrayIcon::build(desktop::TrayOptions{
        .id = "morvanta",
        .menu = {kTrayMenu.begin(), kTrayMenu.end()},
        .tooltip = std::string(kTrayTooltip),
        .iconPng = ctx.defaultWindowIcon,
        .iconDir = std::filesystem::path(g_get_user_runtime_dir()) / ctx.package.identifier / "icons",
        .onMenu = [&](std::string_view id) { menu_handler->on_tray_menu_event(id); },
        .onIcon = [&](const TrayIconEvent& e) { on_tray_icon_event(lookup, e); },
    });
    if (!built) fatal("error while running Morvanta", built.error());
    tray = std::move(*built);
  });

  gtk_main();
  // Given up as soon as the loop has ended, so a launch during the remaining shutdown is not
  // handed to a process that no longer handles it.
  if (instance) instance->release();
  // Answers still queued on the session bus (the tray's own "Quit Morvanta") go out first.
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  // _Exit does not flush stdio buffers, so pending output would be lost without this.
  std::fflush(stdout);
  // Called explicitly because _Exit runs no destructors that could do it.
  stop_child_processes(managed);
  // Worker and engine threads may be mid-task; the process ends without waiting for them.
  std::_Exit(app.exit_code());
}

}  // namespace
}  // namespace morvanta

int main(int argc, char** argv) {
  // Comes before run(), which starts the context thread and the task pool.
  morvanta::platform::bound_heap_arenas();
  return morvanta::run(argc, argv);
}
