/*
 * Builds a real desktop shell around a single page and lets a test watch what the page asks for. A
 * bridge call first meets the handler given to the shell: reports are stored there, while other
 * commands go through the routing to the dispatcher or the plugins. What the page did ends up in
 * public members that tests read directly. Reports arrive only while the GTK main loop turns, so a
 * test constructs the shell, then waits through the helpers that run the loop. The callbacks hold
 * a pointer to the object, so it must stay where it was built.
 */
#pragma once
// A DesktopShell serving one hand-written test page through the same scheme handler
// and bridge as the program, with the program's routing and state events behind it.
// The page reports through the command "report"; tests run the GTK main loop until it has.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "app/dispatcher.h"
#include "app/engine_events.h"
#include "common/json_value.h"
#include "recording_app.h"
#include "shell/app_context.h"
#include "shell/call_router.h"
#include "shell/desktop/desktop_plugins.h"
#include "shell/desktop/desktop_shell.h"
#include "shell/invoke_key.h"
#include "shell/updater/updater.h"

namespace morvanta::test_support {

inline std::string page_with_script(const std::string& script) {
  // The script is pasted in as it stands, so a closing script tag inside it, even in a string,
  // would cut it short. It shares a scope with the constant `report` and can't declare that name
  // again.
  return "<!doctype html><html><head><title>test</title></head><body style=\"background:#123\">"
         "<h1 style=\"color:#fff\">Test page</h1><script>\n"
         "const report = (value) => window.__MORVANTA_BRIDGE__.invoke('report', {value});\n" +
         script + "\n</script></body></html>";
}

using AssetLoader = std::function<std::optional<Asset>(std::string_view path)>;

class TestPageShell {
 public:
  TestPageShell(const std::filesystem::path& data_dir, std::string page_html, UpdaterOptions updater = {})
      : TestPageShell(data_dir,
                      [html = std::move(page_html)](std::string_view path) -> std::optional<Asset> {
                        // The match is exact: a page that asks for a style sheet or image gets no
                        // asset.
                        if (path == "/index.html") return Asset{"text/html", html};
                        return std::nullopt;
                      },
                      std::move(updater)) {}

  // Serves whatever `assets` answers, the program's own page among them.
  TestPageShell(const std::filesystem::path& data_dir, AssetLoader assets, UpdaterOptions updater = {})
      : key_(new_invoke_key()), assets_(std::move(assets)), pool_(2), dispatcher_(app_, managed_, pool_),
        updater_(std::move(updater)) {
    WindowConfig window = build_app_context().window;
    shell_ = std::make_unique<desktop::DesktopShell>(
        desktop::ShellOptions{.window = window,
                              .dataDir = data_dir,
                              .icons = {},
                              .invokeKey = key_,
                              .assets = [this](std::string_view path) { return assets_(path); }},
        [this](std::string command, json::Value args, InvokeResponder respond) {
          if (command == "report") {
            // The key must match the shorthand `{value}` in the page's helper. A call without it
            // still adds a default value, so the number of reports keeps step with the number of
            // calls.
            const json::Value* v = args.find("value");
            reports.push_back(v ? *v : json::Value());
            return respond(answer_null());
          }
          route_page_call(
              [this](std::string c, json::Value a, InvokeResponder r) {
                dispatcher_.handle_call(std::move(c), std::move(a), std::move(r));
              },
              [this](std::string c, json::Value a, InvokeResponder r) {
                // Recorded before `c` is moved from, and before the link check, so an intercepted
                // open is listed here too.
                pluginCalls.push_back(c);
                // Tests never start the user's browser; the plugin itself judges other addresses.
                const json::Value* path = a.find("path");
                if (c == "plugin:shell|open" && path && path->is_string() &&
                    desktop::is_openable_link(path->as_string())) {
                  openedLinks.push_back(path->as_string());
                  return r(answer_null());
                }
                plugins_->handle(std::move(c), std::move(a), std::move(r));
              },
              std::move(command), std::move(args), std::move(respond));
        });
    // Built after the shell because it takes a reference to it. A restart is only counted and an
    // exit goes to the recording app, so neither goes through the process running the test.
    plugins_ = std::make_unique<desktop::DesktopPlugins>(
        *shell_, pool_, updater_, build_app_context().package,
        desktop::ProcessControl{.restart = [this] { ++restarts; }, .exit = [this](int code) { app_.exit(code); }});
  }

  // Runs the main loop until `done` holds or the time is up; answers `done()`.
  bool run_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    // The iteration doesn't block, so the deadline is checked even when no events come. The 2 ms
    // sleep happens only when nothing was dispatched, which avoids a busy loop without slowing a
    // burst of events.
    while (!done() && std::chrono::steady_clock::now() < end)
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
    return done();
  }
  // `n` counts from construction, not from this call: after one report, waiting for the next takes
  // 2.
  bool wait_for_reports(std::size_t n) { return run_until([&] { return reports.size() >= n; }); }

  // The text of what `script` evaluates to in the page ("error" when it throws).
  std::string evaluate(const std::string& script) {
    std::string answer;
    bool done = false;
    // A lambda passed as a C callback can't capture, so both pointers travel through the single
    // user data argument.
    struct Result {
      std::string* answer;
      bool* done;
    } result{&answer, &done};
    webkit_web_view_evaluate_javascript(
        shell_->web_view(), script.c_str(), -1, nullptr, nullptr, nullptr,
        +[](GObject* v, GAsyncResult* res, gpointer out) {
          auto* r = static_cast<Result*>(out);
          // Null means the evaluation failed.
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(v), res, nullptr);
          char* s = value ? jsc_value_to_string(value) : g_strdup("error");
          *r->answer = s;
          // Both branches above yield a string allocated by GLib, hence one `g_free` for either.
          g_free(s);
          if (value) g_object_unref(value);
          *r->done = true;
        },
        &result);
    run_until([&] { return done; });
    return answer;
  }

  desktop::DesktopShell& shell() { return *shell_; }
  RecordingApp& app() { return app_; }
  const std::string& key() const { return key_; }

  std::vector<json::Value> reports;
  std::vector<std::string> pluginCalls;  // permitted plugin commands, in arrival order
  std::vector<std::string> openedLinks;
  int restarts = 0;

 private:
  // Members are built in this order and destroyed in reverse: the dispatcher needs the app, state
  // and pool before it, and the plugins must go before the shell they refer to.
  std::string key_;
  AssetLoader assets_;
  RecordingApp app_;
  ManagedState managed_;
  TaskPool pool_;
  Dispatcher dispatcher_;
  Updater updater_;
  std::unique_ptr<desktop::DesktopShell> shell_;
  std::unique_ptr<desktop::DesktopPlugins> plugins_;
};

}  // namespace morvanta::test_support
