/*
 * Builds the GTK window around a WebKit view, serves the page's files through its own URI scheme
 * and carries messages in both directions. A page call enters at on_script_message, passes the key
 * check and the JSON parser, and reaches the handler; the answer returns through the main loop to
 * the waiting page. Events take the opposite path from emit through the same queue, because WebKit
 * is touched on the main thread alone. Signal callbacks hold a raw pointer to the shared State, so
 * the window and context must go before it does, while queued events hold a weak one.
 */
#include "shell/desktop/desktop_shell.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "shell/desktop/bridge_script.h"
#include "shell/desktop/edge_resize.h"
#include "shell/invoke_key.h"
#include "platform/graphics.h"
#include "platform/memory_trim.h"

namespace morvanta::desktop {

// Lives on the heap at a fixed address, because the signal and scheme callbacks keep a plain
// pointer to it.
struct DesktopShell::State {
  ShellOptions options;
  BridgeHandler handler;
  std::function<bool()> closeHandler;
  // Empty until the first press.
  std::optional<ButtonPress> lastPress;
  // Holds a reference of its own, released by the destructor; the view belongs to the window and
  // goes with it.
  WebKitWebContext* context = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  std::unique_ptr<EdgeResize> edges;
};

namespace {

template <class T>
struct GObjectDeleter {
  void operator()(T* p) const { g_object_unref(p); }
};

// One-shot: G_SOURCE_REMOVE ends the source, and GLib then calls delete_posted, so the function
// must not be freed here too.
gboolean run_posted(gpointer data) {
  auto* fn = static_cast<std::function<void()>*>(data);
  (*fn)();
  return G_SOURCE_REMOVE;
}

// GLib also calls this when a source is removed before it ran, so the captures are freed either
// way.
void delete_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<DesktopShell::State*>(data);
  // The lookup uses only the path, so a query in the address plays no part in it.
  std::optional<Asset> asset = state->options.assets(webkit_uri_scheme_request_get_path(request));
  if (!asset) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The body moves to a heap string that the GBytes owns, so it is served without another copy.
  // The stream holds its own reference, which keeps the bytes alive after the two unrefs below,
  // until WebKit has read them.
  auto* body = new std::string(std::move(asset->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   asset->mime_type.c_str());
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// A property that is missing or not a string reads as empty text, so callers cannot tell these
// cases apart.
std::string js_string(JSCValue* object, const char* property) {
  JSCValue* v = jsc_value_object_get_property(object, property);
  std::string out;
  if (v && jsc_value_is_string(v)) {
    char* s = jsc_value_to_string(v);
    out = s;
    g_free(s);
  }
  if (v) g_object_unref(v);
  return out;
}

// Answers one page call; the reply is "1" + JSON answer or "0" + error text.
void reply_to_page(WebKitScriptMessageReply* reply, JSCContext* context, const InvokeResult& result) {
  std::string text = result ? "1" + *result : "0" + result.error();
  JSCValue* value = jsc_value_new_string(context, text.c_str());
  // Failures go back as an ordinary value too, so the page has to look at the first character to
  // tell an error from an answer.
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// The key is checked before the command and arguments are read. TRUE marks the message as handled,
// even when the reply comes later.
gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto* state = static_cast<DesktopShell::State*>(data);
  JSCContext* context = jsc_value_get_context(message);
  if (!jsc_value_is_object(message)) {
    reply_to_page(reply, context, tl::unexpected(std::string("invalid bridge message")));
    return TRUE;
  }
  if (!invoke_key_matches(state->options.invokeKey, js_string(message, "key"))) {
    reply_to_page(reply, context, tl::unexpected(std::string("invalid invoke key")));
    return TRUE;
  }
  std::string command = js_string(message, "command");
  auto args = json::parse(js_string(message, "args"));
  if (!args) {
    reply_to_page(reply, context, tl::unexpected("invalid JSON arguments: " + args.error()));
    return TRUE;
  }
  // WebKit lends the reply and the context only for this callback. These references keep both
  // until the posted answer releases them, so the handler must answer in the end or the page goes
  // on waiting.
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  // Shared by all copies of the responder: the first exchange returns false and goes on, a later
  // one returns true and stops. Without it a second answer would release the references twice.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  InvokeResponder respond = [reply, context, answered](InvokeResult result) {
    if (answered->exchange(true)) return;
    // The responder may run on any thread, so the use and release of the WebKit objects move to
    // the main one.
    post_to_main([reply, context, result = std::move(result)]() mutable {
      reply_to_page(reply, context, result);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
      // Read first, as the next line empties the result.
      const std::size_t size = result ? result->size() : result.error().size();
      result = std::string();
      platform::trim_after(size);
    });
  };
  state->handler(std::move(command), std::move(*args), std::move(respond));
  return TRUE;
}

// TRUE keeps the window open; FALSE, also the answer when no handler is set, lets GTK destroy it.
gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* state = static_cast<DesktopShell::State*>(data);
  return state->closeHandler && state->closeHandler() ? TRUE : FALSE;
}

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* state = static_cast<DesktopShell::State*>(data);
  // GDK reports a double click as an extra event after the plain presses, and that one is skipped.
  // Root coordinates and the time are kept because a window move has to be started with them.
  // FALSE passes the press on to the page.
  if (event->type == GDK_BUTTON_PRESS)
    state->lastPress = ButtonPress{event->button, static_cast<int>(event->x_root), static_cast<int>(event->y_root),
                                   event->time};
  return FALSE;
}

// The page's alert and confirm boxes become native message dialogs.
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* state = static_cast<DesktopShell::State*>(data);
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  // Other kinds, such as prompts, are left to WebKit's own handling.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  // The page's text goes through "%s", so a percent sign in it is shown and not read as a format.
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(state->window), GTK_DIALOG_MODAL,
                                          confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                          confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
                                          webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), state->options.window.title.c_str());
  // Runs a nested main loop until the user answers, so posted functions and events still run
  // meanwhile. Closing the box gives a response other than OK and counts as cancel.
  gint response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  if (confirm) webkit_script_dialog_confirm_set_confirmed(dialog, response == GTK_RESPONSE_OK);
  return TRUE;
}

WebKitWebContext* new_web_context(const std::filesystem::path& data_dir) {
  std::string base = (data_dir / "webkit").string();
  std::string cache = (data_dir / "webkit" / "cache").string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", base.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  // The page's files come from the program itself, so WebKit's caching would mostly cost memory.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Makes pages of the scheme count as a secure origin, which some web features demand; the next
  // call lets the scheme take part in cross-origin requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  return context;
}

// An icon that cannot be read leaves the window without it.
void set_window_icons(GtkWindow* window, const std::vector<std::span<const unsigned char>>& pngs) {
  GList* pixbufs = nullptr;
  for (std::span<const unsigned char> png : pngs) {
    // The stream reads the PNG bytes in place, so they must stay valid until the image is decoded.
    GInputStream* stream = g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr);
    if (GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr)) pixbufs = g_list_append(pixbufs, pixbuf);
    g_object_unref(stream);
  }
  if (!pixbufs) return;
  // The default list also covers later windows, such as the message dialogs. GTK takes its own
  // references, so the list is freed afterwards.
  gtk_window_set_default_icon_list(pixbufs);
  gtk_window_set_icon_list(window, pixbufs);
  g_list_free_full(pixbufs, g_object_unref);
}

// Name and payload travel as arguments and are never pasted into the script, so quotes in them
// need no escaping. Both must be valid UTF-8, as GVariant strings require.
void deliver_event(DesktopShell::State& state, const std::string& name, const std::string& payload) {
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "name", "s", name.c_str());
  g_variant_dict_insert(&args, "payload", "s", payload.c_str());
  // Fire and forget: an event the page cannot take is dropped.
  webkit_web_view_call_async_javascript_function(state.view, kDeliverEventBody.data(),
                                                 static_cast<gssize>(kDeliverEventBody.size()),
                                                 g_variant_dict_end(&args), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr);
}

}  // namespace

// Default priority keeps posted work from waiting behind GTK's redraws, as idle priority would.
// Sources of equal priority run in the order they were added.
void post_to_main(std::function<void()> fn) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(fn)), delete_posted);
}

DesktopShell::DesktopShell(ShellOptions options, BridgeHandler handler) : state_(std::make_shared<State>()) {
  State& s = *state_;
  s.options = std::move(options);
  s.handler = std::move(handler);
  const WindowConfig& cfg = s.options.window;

  s.context = new_web_context(s.options.dataDir);
  // Must come before the page is loaded, or WebKit would not know the scheme.
  webkit_web_context_register_uri_scheme(s.context, kScheme, serve_asset, &s, nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::string script_text = bridge_user_script(s.options.invokeKey);
  // The script contains the invoke key, so it is injected only into pages of the own scheme, and
  // only into the top frame.
  const gchar* allow[] = {"morvanta://*/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(script_text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // The part after "::" must equal kMessageHandlerName. Connecting before registering leaves no
  // moment in which a message finds no receiver.
  g_signal_connect(content, "script-message-with-reply-received::morvanta", G_CALLBACK(on_script_message), &s);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandlerName, nullptr);

  // The context and content manager can be set only at construction, hence g_object_new.
  s.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", s.context, "user-content-manager",
                                        content, nullptr));
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(s.view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Without a GPU, WebKit's GL compositing runs on Mesa's software rasteriser and redraws the
  // whole window at each frame: a core's worth while anything moves. Painting in software only
  // what changed costs a few percent.
  if (!platform::gpu_render_node_available())
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  s.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(s.window);
  gtk_widget_set_name(s.window, cfg.label.c_str());
  gtk_window_set_title(window, cfg.title.c_str());
  gtk_window_set_default_size(window, cfg.width, cfg.height);
  GdkGeometry hints{};
  hints.min_width = cfg.minWidth;
  hints.min_height = cfg.minHeight;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, cfg.resizable);
  gtk_window_set_decorated(window, cfg.decorations);
  if (cfg.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  set_window_icons(window, s.options.icons);
  gtk_container_add(GTK_CONTAINER(s.window), GTK_WIDGET(s.view));
  g_signal_connect(s.window, "delete-event", G_CALLBACK(on_delete_event), &s);
  g_signal_connect(s.view, "button-press-event", G_CALLBACK(on_button_press), &s);
  g_signal_connect(s.view, "script-dialog", G_CALLBACK(on_script_dialog), &s);
  // With decorations the window manager offers the edges itself, and a fixed-size window needs
  // none.
  if (!cfg.decorations && cfg.resizable) s.edges = std::make_unique<EdgeResize>(window, GTK_WIDGET(s.view));

  std::string url = std::string(kPageOrigin) + cfg.url;
  webkit_web_view_load_uri(s.view, url.c_str());
  gtk_widget_show_all(s.window);
  gtk_window_present(window);
}

// The edge watcher goes first because it needs the window and view alive; the window then takes
// the view with it, and the context follows.
DesktopShell::~DesktopShell() {
  state_->edges.reset();
  if (state_->window) gtk_widget_destroy(state_->window);
  if (state_->context) g_object_unref(state_->context);
}

GtkWindow* DesktopShell::window() const { return GTK_WINDOW(state_->window); }
WebKitWebView* DesktopShell::web_view() const { return state_->view; }
const WindowConfig& DesktopShell::config() const { return state_->options.window; }

void DesktopShell::emit(std::string_view event, std::string payload_json) {
  // An event still queued when the shell is gone finds no state and is dropped. The name is copied
  // because the caller's view may end before the task runs.
  std::weak_ptr<State> weak = state_;
  post_to_main([weak, name = std::string(event), payload = std::move(payload_json)]() mutable {
    if (auto state = weak.lock()) deliver_event(*state, name, payload);
  });
}

// Read without a lock by the close request, so set it on the main thread.
void DesktopShell::set_close_handler(std::function<bool()> handler) { state_->closeHandler = std::move(handler); }

std::optional<ButtonPress> DesktopShell::last_button_press() const { return state_->lastPress; }

bool DesktopShell::shows_local_content() const {
  const gchar* uri = webkit_web_view_get_uri(state_->view);
  return uri && g_str_has_prefix(uri, kPageOrigin);
}

}  // namespace morvanta::desktop
