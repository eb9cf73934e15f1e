// Runs under Xvfb with a session bus (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <thread>

#include <sys/wait.h>

#include "app/tray_window.h"
#include "app/window_control.h"
#include "shell/desktop/edge_resize.h"
#include "shell/assets.h"
#include "recording_app.h"
#include "shell/permissions.h"
#include "temp_dir.h"
#include "test_page_shell.h"
#include "update_fixtures.h"

using namespace morvanta;
using morvanta::test_support::RecordingApp;
using morvanta::test_support::TempDir;
using morvanta::test_support::TestPageShell;
using morvanta::test_support::page_with_script;

namespace {

// Starts GTK once, ahead of all tests. gtk_init_check returns false without a display, where
// gtk_init would end the process, so the failure is reported with its hint and GoogleTest does not
// go on to run the tests.
class GtkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display: run under xvfb-run"; }
};
// The initialiser registers the environment during static initialisation, before the tests start.
// GoogleTest owns the object and deletes it, so nothing here may.
const auto* const gtk_environment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// Each call's outcome as the page sees it: {"ok": answer} or {"err": text}.
constexpr const char* kSettle = R"JS(
const settle = (p) => p.then((ok) => ({ ok }), (err) => ({ err }));
)JS";

// What a dispatcher without managed state answers, settled like the page does.
json::Value dispatcher_answer(const std::string& command) {
  RecordingApp app;
  ManagedState managed;
  TaskPool pool(1);
  Dispatcher dispatcher(app, managed, pool);
  // The answer may come from another thread, so a promise carries it and get blocks until it is
  // there.
  std::promise<CommandResult> answer;
  dispatcher.handle_call(command, json::Object{}, [&](CommandResult r) { answer.set_value(std::move(r)); });
  CommandResult r = answer.get_future().get();
  // A successful answer is JSON text and is parsed, while an error stays plain text. This gives
  // the same two shapes that settle produces in the page.
  if (r) return json::Object{{"ok", *json::parse(*r)}};
  return json::Object{{"err", r.error()}};
}

// A missing or non-string value becomes a marker text, so a wrong answer fails the comparison
// instead of dereferencing null.
std::string text_of(const json::Value* v) { return v && v->is_string() ? v->as_string() : "<not a string>"; }
std::string text_of(const json::Value& v) { return text_of(&v); }

}  // namespace

TEST(DesktopBridge, AnswersCommandsThroughTheDispatcherAndThePlugins) {
  TempDir data;
  TestPageShell t(data.path(), page_with_script(std::string(kSettle) + R"JS(
    const b = window.__MORVANTA_BRIDGE__;
    Promise.all([
      settle(b.invoke('plugin:window|title')),
      settle(b.invoke('plugin:app|version')),
      settle(b.invoke('get_Playlists')),
      settle(b.invoke('get_playlists')),
      settle(b.invoke('plugin:window|set_title', { title: 'x' })),
      settle(b.invoke('plugin:process|restart')),
      settle(b.invoke('plugin:shell|open', { path: 'file:///etc/passwd' })),
    ]).then(report);
  )JS"));
  ASSERT_TRUE(t.wait_for_reports(1));
  // Promise.all keeps the order of the calls however they settle, so an index below is the call's
  // place in the script.
  const auto& r = t.reports[0].as_array();
  ASSERT_EQ(r.size(), 7u);
  for (const json::Value& answer : r) ASSERT_TRUE(answer.find("ok") || answer.find("err"));
  EXPECT_EQ(text_of(r[0].find("ok")), "Morvanta");
  EXPECT_EQ(text_of(r[1].find("ok")), "0.1.10");
  EXPECT_EQ(text_of(r[2].find("err")), "Command get_Playlists not found");
  // The dispatcher's own answer comes back unchanged.
  EXPECT_EQ(r[3], dispatcher_answer("get_playlists"));
  EXPECT_EQ(text_of(r[4].find("err")), plugin_command_refused("plugin:window|set_title"));
  EXPECT_TRUE(r[5].find("ok") && r[5].find("ok")->is_null());
  EXPECT_EQ(text_of(r[6].find("err")), "only http, https, mailto and tel addresses open");
  // The restart is counted apart from the answer to the call, so it may still be on its way when
  // the report arrives.
  EXPECT_TRUE(t.run_until([&] { return t.restarts == 1; }));
}

TEST(DesktopBridge, HandsAnAnswerOverAsItsTextForThePageToRead) {
  TempDir data;
  // invokeText resolves to pieces of text, which joined awaits one after another and puts together
  // before settle wraps the result.
  TestPageShell t(data.path(), page_with_script(std::string(kSettle) + R"JS(
    const b = window.__MORVANTA_BRIDGE__;
    const joined = async (pieces) => { let text = ''; for await (const piece of pieces) text += piece; return text; };
    Promise.all([
      settle(b.invokeText('plugin:app|version').then(joined)),
      settle(b.invokeText('get_Playlists')),
    ]).then(report);
  )JS"));
  ASSERT_TRUE(t.wait_for_reports(1));
  const auto& r = t.reports[0].as_array();
  ASSERT_EQ(r.size(), 2u);
  // The joined text is raw JSON, so the version keeps its quotes; the error below is plain text
  // and has none.
  EXPECT_EQ(text_of(r[0].find("ok")), "\"0.1.10\"");
  EXPECT_EQ(text_of(r[1].find("err")), "Command get_Playlists not found");
}

TEST(DesktopBridge, RefusesCallsWithoutTheRunsKey) {
  TempDir data;
  // Posts straight to the WebKit message handler, past the bridge object: once with a wrong key,
  // once without a key and once with a message that is not an object. The refusals come back as
  // resolved values, since a rejection would make Promise.all reject and the page would never
  // report.
  TestPageShell t(data.path(), page_with_script(std::string(kSettle) + R"JS(
    const channel = window.webkit.messageHandlers.morvanta;
    Promise.all([
      channel.postMessage({ key: '0'.repeat(32), command: 'report', args: '{"value":"forged"}' }),
      channel.postMessage({ command: 'report', args: '{"value":"forged"}' }),
      channel.postMessage('report'),
    ]).then(report);
  )JS"));
  ASSERT_TRUE(t.wait_for_reports(1));
  // The first two messages name the command report, so if one had been carried out it would show
  // up as an additional entry.
  ASSERT_EQ(t.reports.size(), 1u) << "a forged call reached the handler";
  const auto& r = t.reports[0].as_array();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(text_of(r[0]), "0invalid invoke key");
  EXPECT_EQ(text_of(r[1]), "0invalid invoke key");
  EXPECT_EQ(text_of(r[2]), "0invalid bridge message");
}

TEST(DesktopBridge, DeliversEventsFromOtherThreadsToListeners) {
  TempDir data;
  // The first listener is removed before anything is emitted, so a 'dropped' entry would show that
  // stop does not work. The page reports ready after the second listener is in place, which keeps
  // the test from emitting too early.
  TestPageShell t(data.path(), page_with_script(R"JS(
    const b = window.__MORVANTA_BRIDGE__;
    const seen = [];
    const stop = b.listen('ping', (p) => seen.push(['dropped', p]));
    stop();
    b.listen('ping', (p) => { seen.push(p); if (seen.length === 2) report(seen); });
    report('ready');
  )JS"));
  ASSERT_TRUE(t.wait_for_reports(1));
  // This thread sits in join without running the main loop, so emit has to return without waiting
  // for the page; delivery happens in the wait below.
  std::thread([&] {
    t.shell().emit("ping", R"({"n":1,"text":"caf\u00e9 \"quoted\""})");
    t.shell().emit("other", "1");
    t.shell().emit("ping", "[2]");
  }).join();
  ASSERT_TRUE(t.wait_for_reports(2));
  const auto& seen = t.reports[1].as_array();
  // Nothing listens to other, so it must not take one of the two places.
  ASSERT_EQ(seen.size(), 2u);
  // The payload goes out with a JSON escape for the accented letter and comes back as its two
  // UTF-8 bytes.
  EXPECT_EQ(text_of(seen[0].find("text")), "caf\xc3\xa9 \"quoted\"");
  EXPECT_EQ(seen[1], json::Value(json::Array{json::Value(2)}));
}

// Minimising is an ask to a window manager: openbox runs for the object's life.
class WindowManager {
 public:
  WindowManager() {
    const gchar* argv[] = {"openbox", "--sm-disable", nullptr};
    // DO_NOT_REAP_CHILD leaves the process for the destructor to wait for; otherwise GLib would
    // reap it and waitpid would find no child.
    g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                              G_SPAWN_STDERR_TO_DEV_NULL),
                  nullptr, nullptr, &pid_, nullptr);
  }
  ~WindowManager() {
    // With a pid of 0 nothing was started, and kill(0, ...) would signal the test's own process
    // group.
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // True once it manages the screen.
  bool running() const {
    guchar* data = nullptr;
    gint length = 0;
    // A window manager that follows the freedesktop conventions sets this property on the root
    // window. Its presence is the whole answer, so the data is freed unread, and g_free accepts
    // null.
    gboolean found = gdk_property_get(gdk_get_default_root_window(),
                                      gdk_atom_intern_static_string("_NET_SUPPORTING_WM_CHECK"),
                                      gdk_atom_intern_static_string("WINDOW"), 0, 1, FALSE, nullptr, nullptr, &length,
                                      &data);
    g_free(data);
    return found && length > 0;
  }

 private:
  GPid pid_ = 0;
};

// Closed to the tray or minimised, the page still gets every event as it comes.
TEST(DesktopBridge, AHiddenPageGetsEveryEvent) {
  // Declared before the shell, so the window is gone before openbox is stopped.
  WindowManager wm;
  TempDir data;
  // seen is a property of window so that evaluate can reach it from outside the script.
  TestPageShell t(data.path(), page_with_script(R"JS(
    const b = window.__MORVANTA_BRIDGE__;
    window.seen = [];
    b.listen('playback-state', (p) => seen.push(p));
    b.listen('track-ended', () => seen.push('ended'));
    report('ready');
  )JS"));
  ASSERT_TRUE(t.run_until([&] { return wm.running(); })) << "openbox did not start";
  ASSERT_TRUE(t.wait_for_reports(1));
  auto emit_all = [&](const std::vector<std::pair<std::string, std::string>>& events) {
    for (const auto& [name, payload] : events) t.shell().emit(name, payload);
    // The marker task is posted after the events, and waiting for it keeps the main loop turning
    // before the caller looks at the page.
    bool delivered = false;
    desktop::post_to_main([&] { delivered = true; });
    return t.run_until([&] { return delivered; });
  };
  auto seen = [&] { return t.evaluate("JSON.stringify(seen)"); };
  GtkWindow* window = t.shell().window();
  GtkWidget* widget = GTK_WIDGET(window);
  auto iconified = [&] {
    GdkWindow* w = gtk_widget_get_window(widget);
    // A widget has no GdkWindow until it is realised, hence the null check.
    return w && (gdk_window_get_state(w) & GDK_WINDOW_STATE_ICONIFIED) != 0;
  };
  struct Way {
    const char* name;
    std::function<void()> hide, show;
    std::function<bool()> hidden;
  };
  // Hiding unmaps the widget directly, while minimising takes effect when the window manager acts
  // on it, so each way brings its own test for being hidden.
  for (const Way& way : std::vector<Way>{
           {"closed to the tray", [&] { gtk_widget_hide(widget); }, [&] { gtk_widget_show(widget); },
            [&] { return !gtk_widget_get_mapped(widget); }},
           {"minimised", [&] { gtk_window_iconify(window); }, [&] { gtk_window_deiconify(window); }, iconified},
       }) {
    SCOPED_TRACE(way.name);
    // Empties the list left by the previous way. The trailing text gives evaluate a known result,
    // which shows that the script ran.
    ASSERT_EQ(t.evaluate("seen = []; 'cleared'"), "cleared");
    way.hide();
    ASSERT_TRUE(t.run_until(way.hidden));
    // Two states in a row on either side of track-ended show that a hidden page gets neither
    // merged nor reordered events: a list with only the latest state would lack 1 and 3.
    ASSERT_TRUE(emit_all({{"playback-state", "1"}, {"playback-state", "2"}, {"track-ended", "null"},
                          {"playback-state", "3"}, {"playback-state", "4"}}));
    EXPECT_TRUE(t.run_until([&] { return seen() == R"([1,2,"ended",3,4])"; })) << seen();
    way.show();
    // After showing the window the new events must follow the earlier ones directly, with nothing
    // lost or delivered twice.
    ASSERT_TRUE(emit_all({{"playback-state", "5"}, {"playback-state", "6"}}));
    EXPECT_TRUE(t.run_until([&] { return seen() == R"([1,2,"ended",3,4,5,6])"; })) << seen();
  }
}

TEST(DesktopBridge, ARemotePageGetsNoBridge) {
  TempDir data;
  TestPageShell t(data.path(), page_with_script("report('loaded');"));
  ASSERT_TRUE(t.wait_for_reports(1));
  WebKitWebView* view = t.shell().web_view();
  // Loads the given text under a remote base address, so the page counts as remote without a
  // network request.
  webkit_web_view_load_html(view, "<p>remote</p>", "https://example.invalid/");
  // Both conditions are needed: right after the call the view may not be loading yet while it
  // still shows the old page.
  ASSERT_TRUE(t.run_until([&] { return !webkit_web_view_is_loading(view) && !t.shell().shows_local_content(); }));
  std::string answer =
      t.evaluate("typeof window.__MORVANTA_BRIDGE__ + ',' + typeof (window.webkit && window.webkit.messageHandlers.morvanta)");
  // The answer is two type names joined by a comma, and the part before the comma is the type of
  // the bridge object.
  EXPECT_EQ(answer.substr(0, answer.find(',')), "undefined");
}

// Version 0.1.11 offered to an installed 0.1.10, signed with a key made for the test.
struct UpdateRelease {
  explicit UpdateRelease(std::string package) {
    // The package has to be in place first, because the manifest carries a signature over
    // server.package.
    server.package = std::move(package);
    server.manifest = test_support::manifest_for("0.1.11", server.url("/package"),
                                                 release.sign(keys.path(), server.package));
    // Known old content lets a test see that the install replaced the file.
    test_support::write_file(executable, "old");
  }
  UpdaterOptions options() const {
    return UpdaterOptions{.endpoints = {server.url("/latest.json")},
                          .pubkey = release.pubkey_setting(),
                          .currentVersion = "0.1.10",
                          .executable = executable};
  }

  // Members are initialised in this order, and it matters: release writes its keys into the keys
  // directory and executable is a path inside install, so both directories must exist first.
  TempDir keys, install;
  test_support::KeyPair release{keys.path(), "release"};
  test_support::UpdateServer server;
  std::filesystem::path executable = install.path() / "morvanta";
};

TEST(DesktopBridge, UpdatesThroughTheUpdaterPluginWithProgressEvents) {
  TempDir data;
  UpdateRelease update(std::string(100000, 'p'));
  // The answer to the install call may arrive before the last progress event, so the page also
  // waits for Finished before it reports.
  TestPageShell t(data.path(), page_with_script(std::string(kSettle) + R"JS(
    const b = window.__MORVANTA_BRIDGE__;
    const progress = [];
    let finished;
    const done = new Promise((resolve) => { finished = resolve; });
    b.listen('updater://progress', (p) => { progress.push(p.event); if (p.event === 'Finished') finished(); });
    (async () => {
      const offer = await settle(b.invoke('plugin:updater|check'));
      const installed = await settle(b.invoke('plugin:updater|download_and_install'));
      await done;
      report({ offer, installed, first: progress[0], last: progress[progress.length - 1],
               middle: progress.slice(1, -1).every((e) => e === 'Progress') });
    })();
  )JS"),
                  update.options());
  ASSERT_TRUE(t.wait_for_reports(1));
  const json::Value& r = t.reports[0];
  // Checks the outer members first, because the lines below follow these pointers without testing
  // them.
  ASSERT_TRUE(r.find("offer") && r.find("offer")->find("ok") && r.find("installed")) << "update failed";
  EXPECT_EQ(text_of(r.find("offer")->find("ok")->find("version")), "0.1.11");
  EXPECT_EQ(text_of(r.find("offer")->find("ok")->find("currentVersion")), "0.1.10");
  EXPECT_TRUE(r.find("installed")->find("ok") && r.find("installed")->find("ok")->is_null());
  EXPECT_EQ(text_of(r.find("first")), "Started");
  EXPECT_EQ(text_of(r.find("last")), "Finished");
  EXPECT_EQ(*r.find("middle"), json::Value(true));
  // The executable held "old" before, so equal bytes show that the downloaded package took its
  // place.
  EXPECT_EQ(test_support::read_file(update.executable), update.server.package);
}

// The program's own page offers the update found at start-up and installs it from its button.
TEST(DesktopPage, InstallsTheOfferedUpdateFromTheTopBarAndRelaunches) {
  TempDir data;
  UpdateRelease update(std::string(300000, 'q'));
  TestPageShell t(data.path(), test_support::AssetLoader(load_asset), update.options());
  // A JavaScript expression that the calls below extend. It finds the button by its title, which
  // names the offered version.
  const std::string button = "document.querySelector('[title=\"Update to v0.1.11\"]')";
  // Until the page has drawn the button the query gives null; the optional chaining turns that
  // into an empty text, so polling goes on without a script error.
  ASSERT_TRUE(t.run_until([&] { return t.evaluate(button + "?.textContent ?? ''") == "Update v0.1.11"; }))
      << "the top bar offers no update";
  // click returns nothing, so the trailing text is there to show that the script got past it.
  EXPECT_EQ(t.evaluate(button + ".click(); 'pressed'"), "pressed");
  ASSERT_TRUE(t.run_until([&] { return t.restarts == 1; })) << "no relaunch after the install";
  EXPECT_EQ(test_support::read_file(update.executable), update.server.package);
  // The relaunch is asked for before the page has drawn its last state.
  EXPECT_TRUE(t.run_until([&] {
    return t.evaluate(button + ".textContent + ',' + " + button + ".disabled") == "Updating 100%,true";
  })) << t.evaluate(button + ".textContent");
}

TEST(DesktopBridge, ConfirmBoxesAreNativeDialogs) {
  TempDir data;
  TestPageShell t(data.path(), page_with_script("report([confirm('Delete the playlist?'), confirm('Again?')]);"));
  // Answers the native dialogs as they come up: OK, then Cancel.
  struct Answers {
    std::vector<std::string> texts;
  } answers;
  // The dialogs run on the main loop, so a timer on the same loop can play the user. The plus sign
  // turns the lambda into the plain function pointer GLib takes, which is why it captures nothing
  // and gets its state through the data pointer.
  guint timer = g_timeout_add(50, +[](gpointer data) -> gboolean {
    auto* a = static_cast<Answers*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
      if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
      gchar* text = nullptr;
      // g_object_get hands over a copy of the text, which has to be freed here.
      g_object_get(w->data, "text", &text, nullptr);
      a->texts.emplace_back(text ? text : "");
      g_free(text);
      // The text was added just above, so a size of 1 means this is the first dialog and it gets
      // OK; later ones get Cancel.
      gtk_dialog_response(GTK_DIALOG(w->data), a->texts.size() == 1 ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
      // The response may take the dialog down, so the walk stops here instead of going on through
      // the list.
      break;
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
  }, &answers);
  bool reported = t.wait_for_reports(1);
  // Removed before the assertion can return from the test, since the timer holds a pointer to the
  // local answers.
  g_source_remove(timer);
  ASSERT_TRUE(reported);
  EXPECT_EQ(answers.texts, (std::vector<std::string>{"Delete the playlist?", "Again?"}));
  EXPECT_EQ(t.reports[0], json::Value(json::Array{json::Value(true), json::Value(false)}));
}

TEST(DesktopBridge, MarkedDragRegionsMoveAndMaximiseTheWindow) {
  TempDir data;
  // The scripted presses carry the click count in detail: 1 on the marked bar starts a drag and 2
  // toggles maximising. A press on the button inside the bar or on the unmarked element must cause
  // no call, so four presses give two calls.
  TestPageShell t(data.path(), page_with_script(R"JS(
    document.body.insertAdjacentHTML('beforeend',
      '<header id="bar" data-morvanta-drag-region><button id="inside">x</button></header><div id="plain"></div>');
    const press = (id, detail) => document.getElementById(id).dispatchEvent(
      new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0, detail }));
    press('inside', 1);
    press('plain', 1);
    press('bar', 1);
    press('bar', 2);
    report('pressed');
  )JS"));
  ASSERT_TRUE(t.wait_for_reports(1));
  // The result is not checked here because the comparison below shows which calls came if the wait
  // runs out.
  t.run_until([&] { return t.pluginCalls.size() >= 2; }, std::chrono::seconds(5));
  EXPECT_EQ(t.pluginCalls, (std::vector<std::string>{"plugin:window|start_dragging", "plugin:window|toggle_maximize"}));
}

TEST(DesktopBridge, OpensNewWindowLinksOfTheWebSchemesInTheBrowser) {
  TempDir data;
  // Three of the six links should open. ftp is not an accepted scheme, same has no new-window
  // target, and the click on handled is already cancelled by the page's own listener.
  TestPageShell t(data.path(), page_with_script(R"JS(
    document.body.insertAdjacentHTML('beforeend', `
      <a id="https" target="_blank" href="https://example.invalid/a">a</a>
      <a id="mail" target="_blank" href="mailto:someone@example.invalid">m</a>
      <a id="tel" target="_blank" href="tel:+15550100">t</a>
      <a id="ftp" target="_blank" href="ftp://example.invalid/f">f</a>
      <a id="same" href="https://example.invalid/same">s</a>
      <a id="handled" target="_blank" href="https://example.invalid/handled">h</a>`);
    document.getElementById('handled').addEventListener('click', (e) => e.preventDefault());
    // Whatever the shell leaves alone must not navigate the test page away.
    window.addEventListener('click', (e) => e.preventDefault());
    for (const id of ['https', 'mail', 'tel', 'ftp', 'same', 'handled']) document.getElementById(id).click();
    report('clicked');
  )JS"));
  ASSERT_TRUE(t.wait_for_reports(1));
  t.run_until([&] { return t.openedLinks.size() >= 3; }, std::chrono::seconds(5));
  EXPECT_EQ(t.openedLinks, (std::vector<std::string>{"https://example.invalid/a", "mailto:someone@example.invalid",
                                                     "tel:+15550100"}));
}

// Answers the folder dialogs as they come up: the first chooses `folder`, the next is cancelled.
struct FolderDialogAnswers {
  std::filesystem::path folder;
  std::vector<std::string> titles;
  std::vector<bool> directoryMode;
  // The dialog that has been found but not yet answered, or null while looking for the next one.
  GtkWidget* pending = nullptr;
  // Counts the timer calls spent waiting for the folder. The hundredth answers anyway, which at 50
  // ms apiece is about five seconds.
  int ticks = 0;
};

// Needs at least two timer calls per dialog: one finds a visible chooser, records it and sets its
// folder, and a later one answers it. It keeps itself scheduled on each path, so the test has to
// remove the timer.
gboolean answer_folder_dialog(gpointer data) {
  auto* a = static_cast<FolderDialogAnswers*>(data);
  if (a->pending) {
    // The chooser changes folder asynchronously; answer once it shows the one set.
    if (a->titles.size() == 1) {
      gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(a->pending));
      // The current folder can be null, so it is tested before the comparison.
      bool there = current && a->folder == current;
      g_free(current);
      if (!there && ++a->ticks < 100) return G_SOURCE_CONTINUE;
    }
    // The title was recorded when the dialog was found, so a size of 1 means the first one is
    // pending and is accepted. The second is cancelled without waiting for its folder.
    gtk_dialog_response(GTK_DIALOG(a->pending), a->titles.size() == 1 ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    a->pending = nullptr;
    return G_SOURCE_CONTINUE;
  }
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    // Skips other windows, and choosers that still exist but are not on screen.
    if (!GTK_IS_FILE_CHOOSER_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    a->titles.emplace_back(gtk_window_get_title(GTK_WINDOW(w->data)));
    a->directoryMode.push_back(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(w->data)) ==
                               GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(w->data), a->folder.c_str());
    a->pending = GTK_WIDGET(w->data);
    a->ticks = 0;
    break;
  }
  g_list_free(windows);
  return G_SOURCE_CONTINUE;
}

TEST(DesktopBridge, TheFolderDialogAnswersThePathOrNull) {
  TempDir data, music;
  // The second call starts after the first has settled, so the two dialogs never stand open
  // together and the order of the answers is fixed.
  TestPageShell t(data.path(), page_with_script(std::string(kSettle) + R"JS(
    const b = window.__MORVANTA_BRIDGE__;
    const options = { options: { directory: true, multiple: false, title: 'Select Local Hi-Res / Lossless Music Folder' } };
    (async () => report([await settle(b.invoke('plugin:dialog|open', options)),
                         await settle(b.invoke('plugin:dialog|open', options))]))();
  )JS"));
  FolderDialogAnswers answers;
  answers.folder = music.path();
  guint timer = g_timeout_add(50, answer_folder_dialog, &answers);
  bool reported = t.wait_for_reports(1);
  g_source_remove(timer);
  ASSERT_TRUE(reported);
  EXPECT_EQ(answers.titles, (std::vector<std::string>(2, "Select Local Hi-Res / Lossless Music Folder")));
  EXPECT_EQ(answers.directoryMode, (std::vector<bool>{true, true}));
  const auto& r = t.reports[0].as_array();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(text_of(r[0].find("ok")), music.path().string());
  ASSERT_TRUE(r[1].find("ok"));
  // Cancelling counts as a successful answer of null, not as an error.
  EXPECT_TRUE(r[1].find("ok")->is_null());
}

TEST(DesktopWindow, ClosingHidesTheWindowAndKeepsIt) {
  TempDir data;
  TestPageShell t(data.path(), page_with_script("report('loaded');"));
  ASSERT_TRUE(t.wait_for_reports(1));
  GtkWindow* window = t.shell().window();

  // A thin WindowControl over the test's own GTK window, so that the program's window handlers act
  // on something the test can look at.
  struct Control final : WindowControl {
    GtkWindow* w;
    explicit Control(GtkWindow* w) : w(w) {}
    Status unminimize() override { gtk_window_deiconify(w); return {}; }
    Status show() override { gtk_widget_show(GTK_WIDGET(w)); return {}; }
    Status focus() override { gtk_window_present(w); return {}; }
    Status hide() override { gtk_widget_hide(GTK_WIDGET(w)); return {}; }
  } control(window);
  // The handler hides the window through control and returns preventClose, which tells the shell
  // whether to keep the window.
  t.shell().set_close_handler([&] { return on_window_event(control, WindowEvent::CloseRequested).preventClose; });

  // GObject sets window to null if the object goes away, so the checks below can tell a destroyed
  // window from a hidden one without touching freed memory.
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  gtk_window_close(window);
  // Ends on either outcome, destroyed or hidden; the assertion that follows tells them apart.
  t.run_until([&] { return !window || !gtk_widget_get_visible(GTK_WIDGET(window)); });
  ASSERT_NE(window, nullptr) << "the window was destroyed";
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(window)));
  // Stands for starting the program a second time, which has to bring the hidden window back.
  on_second_instance([&]() -> WindowControl* { return &control; }, {"--ignored"}, "/");
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window)));
  // window is a local variable, so GObject must forget its address before the test returns and the
  // shell's window is destroyed.
  g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
}

TEST(DesktopWindow, TheConfiguredSizeHoldsItsMinimum) {
  TempDir data;
  TestPageShell t(data.path(), page_with_script("report('loaded');"));
  ASSERT_TRUE(t.wait_for_reports(1));
  GtkWindow* window = t.shell().window();
  int w = 0, h = 0;
  gtk_window_get_size(window, &w, &h);
  EXPECT_EQ(w, 1320);
  EXPECT_EQ(h, 840);
  EXPECT_STREQ(gtk_window_get_title(window), "Morvanta");
  EXPECT_FALSE(gtk_window_get_decorated(window));
  // Asks for less than the minimum in both directions, so the window should settle at 960 by 640
  // and not at 400 by 300.
  gtk_window_resize(window, 400, 300);
  // The resize takes effect while the main loop runs. The wait ends when the width leaves 1320 or
  // after two seconds, and the checks below decide.
  t.run_until([&] {
    gtk_window_get_size(window, &w, &h);
    return w != 1320;
  }, std::chrono::seconds(2));
  gtk_window_get_size(window, &w, &h);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 640);
}

TEST(EdgeResize, FindsTheEdgeUnderThePointer) {
  struct Case {
    double x, y;
    std::optional<GdkWindowEdge> edge;
  };
  // In a window of 1000 by 800 the border is six pixels wide. On the left x = 5 still belongs to
  // it and 6 does not; on the right it begins at 1000 - 6 = 994, so 993 is inside the page. Where
  // two borders meet, the corner is the answer.
  for (const Case& c : std::vector<Case>{
           {0, 0, GDK_WINDOW_EDGE_NORTH_WEST},
           {5, 400, GDK_WINDOW_EDGE_WEST},
           {6, 400, std::nullopt},
           {500, 400, std::nullopt},
           {999, 2, GDK_WINDOW_EDGE_NORTH_EAST},
           {500, 1, GDK_WINDOW_EDGE_NORTH},
           {994, 400, GDK_WINDOW_EDGE_EAST},
           {993, 400, std::nullopt},
           {500, 799, GDK_WINDOW_EDGE_SOUTH},
           {0, 799, GDK_WINDOW_EDGE_SOUTH_WEST},
           {999, 799, GDK_WINDOW_EDGE_SOUTH_EAST},
       }) {
    EXPECT_EQ(desktop::edge_at(c.x, c.y, 1000, 800), c.edge) << c.x << "," << c.y;
  }
}
