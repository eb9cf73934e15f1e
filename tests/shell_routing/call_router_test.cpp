/*
 * Checks where a page's call ends up: permitted plugin commands go to the plugin handler, other
 * plugin names are refused, and the remaining names go to the dispatcher. Most tests run the
 * router in-process through one helper, which records plugin calls and waits for the answer; the
 * last starts morvanta-headless and checks the same refusals over its bridge. Another test pins
 * the permission list itself, so adding or removing a command there means updating the counts
 * here.
 */
#include <gtest/gtest.h>

#include <future>
#include <set>

#include "headless_process.h"
#include "app/dispatcher.h"
#include "shell/call_router.h"
#include "shell/permissions.h"
#include "recording_app.h"
#include "temp_dir.h"

using namespace morvanta;
using morvanta::test_support::RecordingApp;

namespace {

struct Routed {
  CommandResult answer;
  std::vector<std::string> pluginCalls;
};

Routed route(const std::string& command) {
  RecordingApp app;
  ManagedState managed;
  TaskPool pool(1);
  Dispatcher dispatcher(app, managed, pool);
  Routed routed;
  std::promise<CommandResult> answer;
  // Both targets get the call's responder, and whichever side answers fulfils the promise. The
  // plugin side notes the name before it answers, so pluginCalls is complete once the wait below
  // ends.
  route_page_call(
      [&](std::string c, json::Value a, InvokeResponder r) { dispatcher.handle_call(std::move(c), std::move(a), std::move(r)); },
      [&](std::string c, json::Value, InvokeResponder r) {
        routed.pluginCalls.push_back(c);
        r(std::string("\"plugin\""));
      },
      command, json::Object{}, [&](CommandResult r) { answer.set_value(std::move(r)); });
  // Blocks until the responder has run, possibly on the pool's thread. A route that gives no
  // answer would hang the test here.
  routed.answer = answer.get_future().get();
  return routed;
}

}  // namespace

TEST(PermissionList, Holds111DistinctCommandsOfThePlugins) {
  auto list = permitted_plugin_commands();
  EXPECT_EQ(list.size(), 111u);
  EXPECT_EQ(std::set<std::string_view>(list.begin(), list.end()).size(), list.size());
  std::map<std::string, int> per_plugin;
  for (std::string_view name : list) {
    ASSERT_TRUE(name.starts_with("plugin:")) << name;
    // Takes the text between the prefix and the bar: in "plugin:window|title" the bar is at 13, so
    // 13 - 7 = 6 characters give "window".
    per_plugin[std::string(name.substr(7, name.find('|') - 7))]++;
  }
  EXPECT_EQ(per_plugin, (std::map<std::string, int>{{"app", 8}, {"event", 4}, {"image", 5}, {"menu", 22},
                                                    {"path", 9}, {"resources", 1}, {"tray", 16}, {"webview", 4},
                                                    {"window", 32}, {"dialog", 3}, {"process", 2}, {"shell", 1},
                                                    {"updater", 4}}));
}

TEST(CallRouter, SendsPermittedPluginCommandsToThePluginsAndRefusesTheRest) {
  struct Case {
    std::string command;
    bool reachesPlugins;
  };
  // Matching is exact: a trailing space or a capital letter is enough to refuse a name that is
  // otherwise permitted.
  for (const Case& c : std::vector<Case>{
           {"plugin:window|title", true},
           {"plugin:window|start_dragging", true},
           {"plugin:dialog|open", true},
           {"plugin:process|restart", true},
           {"plugin:updater|download_and_install", true},
           {"plugin:event|listen", true},
           {"plugin:window|set_title", false},
           {"plugin:window|set_size", false},
           {"plugin:dialog|ask", false},
           {"plugin:fs|read_file", false},
           {"plugin:window|title ", false},
           {"plugin:Window|title", false},
           {"plugin:", false},
       }) {
    Routed r = route(c.command);
    if (c.reachesPlugins) {
      EXPECT_EQ(r.pluginCalls, std::vector<std::string>{c.command});
      EXPECT_EQ(r.answer, CommandResult("\"plugin\"")) << c.command;
    } else {
      // The error text alone would not show that the plugin handler was left out, so the record of
      // calls is checked too.
      EXPECT_TRUE(r.pluginCalls.empty()) << c.command;
      EXPECT_EQ(r.answer, answer_error(plugin_command_refused(c.command))) << c.command;
    }
  }
}

TEST(CallRouter, SendsEveryOtherNameToTheDispatcher) {
  // An underscore where the colon belongs makes this an ordinary name. The dispatcher's own "not
  // found" text shows who answered.
  Routed unknown = route("plugin_window|title");
  EXPECT_TRUE(unknown.pluginCalls.empty());
  EXPECT_EQ(unknown.answer, answer_error("Command plugin_window|title not found"));
}

TEST(HeadlessRouting, RefusesUnlistedCommandsAndNeedsTheWindowForTheRest) {
  test_support::TempDir data;
  test_support::HeadlessProcess app(MORVANTA_HEADLESS, data.path());
  struct Case {
    const char* command;
    std::string text;
  };
  // Permission is decided before the missing window matters. Both refusals have status 400, so
  // only the text tells them apart.
  for (const Case& c : std::vector<Case>{
           {"plugin:window|set_title", plugin_command_refused("plugin:window|set_title")},
           {"plugin:window|minimize", "plugin:window|minimize needs the desktop window; morvanta-headless has none"},
           {"plugin:dialog|open", "plugin:dialog|open needs the desktop window; morvanta-headless has none"},
       }) {
    auto [status, body] = app.invoke(c.command, "{}");
    EXPECT_EQ(status, 400) << c.command;
    EXPECT_EQ(body, c.text) << c.command;
  }
}
