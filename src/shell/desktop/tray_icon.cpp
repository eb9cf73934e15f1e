/*
 * Puts an indicator with a menu in the tray and fills in two things its library leaves out, by
 * filtering messages on the shared session bus connection. The build makes the menu, writes the
 * image, creates the indicator and installs the filter last. Menu picks come in as GTK signals,
 * while the filter answers incoming calls on GDBus's thread and sends clicks over to the main
 * thread. GetAll takes two steps: the incoming call's serial is noted, and the outgoing reply to
 * it is rewritten with the tooltip added.
 */
#include "shell/desktop/tray_icon.h"

#include <mutex>
#include <set>

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "common/atomic_file.h"
#include "shell/desktop/desktop_shell.h"

namespace morvanta::desktop {

namespace {
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kItemPathPrefix = "/org/ayatana/NotificationItem/";
}  // namespace

// Owned by the TrayIcon and held weakly by the filter and by posted clicks, so one that comes
// after destruction finds nothing to act on. The options are set before the filter exists and only
// read afterwards, so the mutex guards just pendingGetAll.
struct TrayIcon::State {
  TrayOptions options;
  GtkWidget* menu = nullptr;
  AppIndicator* indicator = nullptr;
  GDBusConnection* bus = nullptr;
  guint filter = 0;
  std::mutex mutex;
  std::set<guint32> pendingGetAll;  // serials of GetAll calls whose answers get the tooltip
};

namespace {

// The path prefix keeps calls to other objects on this shared connection out. g_strcmp0 accepts
// null, so a call sent without an interface compares unequal.
bool is_item_call(GDBusMessage* message, const char* interface, const char* member) {
  const char* path = g_dbus_message_get_path(message);
  return path && g_str_has_prefix(path, kItemPathPrefix) &&
         g_strcmp0(g_dbus_message_get_interface(message), interface) == 0 &&
         g_strcmp0(g_dbus_message_get_member(message), member) == 0;
}

// ToolTip: (icon name, icon pixmaps, title, description).
GVariant* tooltip_value(const std::string& text) {
  // A null for the pixmap array makes it empty. The value is floating, so the container it is put
  // in takes it over.
  return g_variant_new("(sa(iiay)ss)", "", nullptr, text.c_str(), "");
}

bool asks_for_item_property(GDBusMessage* message, const char* property) {
  GVariant* body = g_dbus_message_get_body(message);
  // The type is checked first because g_variant_get may only be used with a format that fits the
  // value. With "&s" the strings point into the body and are not freed.
  if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(ss)"))) return false;
  const char *interface = nullptr, *name = nullptr;
  g_variant_get(body, "(&s&s)", &interface, &name);
  return g_strcmp0(interface, kItemInterface) == 0 && g_strcmp0(name, property) == 0;
}

bool asks_for_all_item_properties(GDBusMessage* message) {
  GVariant* body = g_dbus_message_get_body(message);
  if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(s)"))) return false;
  const char* interface = nullptr;
  g_variant_get(body, "(&s)", &interface);
  return g_strcmp0(interface, kItemInterface) == 0;
}

// A null body sends an empty reply, as Activate needs. The reply takes over a floating body, and
// sending does not consume the local reference, which is dropped at the end.
void send_reply(GDBusConnection* bus, GDBusMessage* call, GVariant* body) {
  GDBusMessage* reply = g_dbus_message_new_method_reply(call);
  if (body) g_dbus_message_set_body(reply, body);
  g_dbus_connection_send_message(bus, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
  g_object_unref(reply);
}

// Runs on GDBus's worker thread: answers what the indicator library cannot.
GDBusMessage* filter_bus(GDBusConnection* bus, GDBusMessage* message, gboolean incoming, gpointer data) {
  // The filter owns the message it gets: returning it lets it pass, while swallowing it takes an
  // unref and a null return.
  auto* weak = static_cast<std::weak_ptr<TrayIcon::State>*>(data);
  auto state = weak->lock();
  if (!state) return message;
  GDBusMessageType type = g_dbus_message_get_message_type(message);

  if (!incoming) {
    if (type != G_DBUS_MESSAGE_TYPE_METHOD_RETURN) return message;
    {
      std::lock_guard lock(state->mutex);
      // Nothing erased means this answers some other call, so it passes unchanged. A serial that
      // is found is used up here, even if the body then has another shape.
      if (!state->pendingGetAll.erase(g_dbus_message_get_reply_serial(message))) return message;
    }
    GVariant* body = g_dbus_message_get_body(message);
    if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(a{sv})"))) return message;
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a{sv}"));
    GVariant* props = g_variant_get_child_value(body, 0);
    GVariantIter iter;
    g_variant_iter_init(&iter, props);
    const char* key = nullptr;
    GVariant* value = nullptr;
    // A GVariant cannot be changed, so the entries are copied into a new dictionary. The key is
    // borrowed, but each value is a new reference and is released every round.
    while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
      g_variant_builder_add(&all, "{sv}", key, value);
      g_variant_unref(value);
    }
    g_variant_unref(props);
    g_variant_builder_add(&all, "{sv}", "ToolTip", tooltip_value(state->options.tooltip));
    // GDBus may have locked an outgoing message by now, so the body is replaced on a copy, which
    // keeps the reply serial the caller matches on.
    GDBusMessage* copy = g_dbus_message_copy(message, nullptr);
    g_object_unref(message);
    if (!copy) return nullptr;
    g_dbus_message_set_body(copy, g_variant_new("(a{sv})", &all));
    return copy;
  }

  if (type != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
  if (is_item_call(message, kItemInterface, "Activate")) {
    // Answered before the click is handled, so the caller does not wait for the main thread.
    send_reply(bus, message, nullptr);
    std::weak_ptr<TrayIcon::State> later = state;
    post_to_main([later] {
      if (auto s = later.lock(); s && s->options.onIcon)
        s->options.onIcon(TrayIconEvent{TrayIconEvent::Kind::Click, MouseButton::Left, ButtonState::Up});
    });
    // Swallowed, or the same call would be answered a second time further on.
    g_object_unref(message);
    return nullptr;
  }
  if (is_item_call(message, kPropertiesInterface, "Get") && asks_for_item_property(message, "ToolTip")) {
    // Get answers with a variant, hence the "(v)" around the tooltip.
    send_reply(bus, message, g_variant_new("(v)", tooltip_value(state->options.tooltip)));
    g_object_unref(message);
    return nullptr;
  }
  if (is_item_call(message, kPropertiesInterface, "GetAll") && asks_for_all_item_properties(message)) {
    std::lock_guard lock(state->mutex);
    // Noted before the call passes on, so its reply cannot go out first. A GetAll with serial 42
    // leaves 42 here, and the return whose reply serial is 42 gets the tooltip.
    state->pendingGetAll.insert(g_dbus_message_get_serial(message));
  }
  return message;
}

void on_menu_item(GtkMenuItem* item, gpointer data) {
  auto* state = static_cast<TrayIcon::State*>(data);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "morvanta-id"));
  if (id && state->options.onMenu) state->options.onMenu(id);
}

// The tray host reads the image by name from a folder; written whole, then renamed.
bool write_icon(const std::filesystem::path& dir, std::span<const unsigned char> png) {
  // The error code is not read: if the folder could not be made, the write below fails and reports
  // it.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  return write_file_atomically(dir / "morvanta.png", bytes, 0644).has_value();
}

}  // namespace

tl::expected<std::unique_ptr<TrayIcon>, std::string> TrayIcon::build(TrayOptions options) {
  auto state = std::make_shared<State>();
  state->options = std::move(options);

  state->menu = gtk_menu_new();
  if (!state->menu) return tl::unexpected(std::string("cannot create the tray menu"));
  // A new widget is floating; sinking it gives the state a reference of its own, which the
  // destructor drops.
  g_object_ref_sink(state->menu);
  for (const TrayMenuEntry& entry : state->options.menu) {
    std::string text(entry.text);
    GtkWidget* item = gtk_menu_item_new_with_label(text.c_str());
    if (!item) return tl::unexpected("cannot create the tray menu entry " + std::string(entry.id));
    // Copied by length, so the id needs no terminator, and freed together with the item.
    g_object_set_data_full(G_OBJECT(item), "morvanta-id", g_strndup(entry.id.data(), entry.id.size()), g_free);
    g_signal_connect(item, "activate", G_CALLBACK(on_menu_item), state.get());
    gtk_menu_shell_append(GTK_MENU_SHELL(state->menu), item);
  }
  gtk_widget_show_all(state->menu);

  // From here on nothing fails the build: without an icon the program runs on.
  bool has_image = !state->options.iconPng.empty() && write_icon(state->options.iconDir, state->options.iconPng);
  // The name has to match the file write_icon made, "morvanta.png" without its extension, which is
  // looked up in the theme path set below.
  state->indicator = app_indicator_new(state->options.id.c_str(), has_image ? "morvanta" : "",
                                       APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (state->indicator) {
    if (has_image) app_indicator_set_icon_theme_path(state->indicator, state->options.iconDir.c_str());
    app_indicator_set_title(state->indicator, state->options.tooltip.c_str());
    app_indicator_set_menu(state->indicator, GTK_MENU(state->menu));
    // An indicator starts out passive, so this makes it show, once its icon, title and menu are
    // set.
    app_indicator_set_status(state->indicator, APP_INDICATOR_STATUS_ACTIVE);
  }
  // The same shared session connection the indicator library speaks on.
  state->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // The filter gets a weak pointer of its own on the heap, which the last argument deletes when
  // the filter is dropped. A strong one would keep the state alive as long as the filter.
  if (state->bus)
    state->filter = g_dbus_connection_add_filter(
        state->bus, filter_bus, new std::weak_ptr<State>(state),
        [](gpointer p) { delete static_cast<std::weak_ptr<State>*>(p); });
  return std::unique_ptr<TrayIcon>(new TrayIcon(std::move(state)));
}

TrayIcon::~TrayIcon() {
  if (state_->bus) {
    // Removal does not wait for a filter call already running on the other thread; such a call has
    // locked the state and keeps it until it returns.
    if (state_->filter) g_dbus_connection_remove_filter(state_->bus, state_->filter);
    g_object_unref(state_->bus);
  }
  if (state_->indicator) g_object_unref(state_->indicator);
  if (state_->menu) g_object_unref(state_->menu);
}

}  // namespace morvanta::desktop
