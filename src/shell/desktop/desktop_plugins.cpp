/*
 * Carries out the page's plugin commands on the GTK window, the file dialog, the browser, the
 * process and the updater. A name such as plugin:window|close is split into plugin and command,
 * and the matching branch answers through the responder with JSON text or an error. Window and app
 * commands answer at once, a dialog when the user closes it, and updater commands from a pool
 * task. Window and dialog code calls GTK directly and so belongs on the main thread, while the
 * updater tasks hold this and need the object to outlive them.
 */
#include "shell/desktop/desktop_plugins.h"

#include "common/json_read.h"
#include "common/json_write.h"
#include "platform/open_url.h"
#include "shell/permissions.h"
#include "shell/updater/update_offer.h"
#include "shell/updater/update_progress.h"

namespace morvanta::desktop {
namespace {

std::string json_text(std::string_view s) {
  std::string out;
  json::write_string(out, s);
  return out;
}

std::string json_bool(bool b) { return b ? "true" : "false"; }

InvokeResult answer_null() { return std::string("null"); }
InvokeResult answer_error(std::string text) { return tl::unexpected(std::move(text)); }

std::string not_available_here(std::string_view command) {
  return std::string(command) + " is not available in this shell";
}

// A window that is not yet realised has no GdkWindow and counts as having none of the states.
bool window_state_has(GtkWindow* window, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk && (gdk_window_get_state(gdk) & flag);
}

// The drag must start from a press that is still held, not from an old one.
bool button_held(GtkWindow* window, guint button) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  GdkSeat* seat = gdk ? gdk_display_get_default_seat(gdk_window_get_display(gdk)) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  // GDK has masks for buttons 1 to 5, and this range keeps the shift below within them: button 3
  // shifts by 2, giving GDK_BUTTON3_MASK. A missing window or seat also ends here, through the
  // null pointer.
  if (!pointer || button < 1 || button > 5) return false;
  GdkModifierType mask{};
  gdk_window_get_device_position(gdk, pointer, nullptr, nullptr, &mask);
  return mask & (GDK_BUTTON1_MASK << (button - 1));
}

std::string size_json(int width, int height) {
  std::string out = "{";
  json::write_key(out, "width", true);
  json::write_i64(out, width);
  json::write_key(out, "height");
  json::write_i64(out, height);
  out += '}';
  return out;
}

// Optional members of the dialog's "options" object.
const json::Value* option(const json::Value& args, std::string_view key) {
  const json::Value* options = args.find("options");
  return options ? options->find(key) : nullptr;
}

// A wrong type is not an error: "multiple": 1 reads as false, just as a missing member does.
bool option_flag(const json::Value& args, std::string_view key) {
  const json::Value* v = option(args, key);
  return v && v->is_bool() && v->as_bool();
}

std::string option_text(const json::Value& args, std::string_view key) {
  const json::Value* v = option(args, key);
  return v && v->is_string() ? v->as_string() : std::string();
}

}  // namespace

bool is_openable_link(std::string_view address) {
  auto starts = [&](std::string_view prefix) {
    return address.size() > prefix.size() &&
           g_ascii_strncasecmp(address.data(), prefix.data(), prefix.size()) == 0;
  };
  return starts("http://") || starts("https://") || starts("mailto:") || starts("tel:");
}

DesktopPlugins::DesktopPlugins(DesktopShell& shell, TaskPool& pool, const Updater& updater, PackageInfo package,
                               ProcessControl process)
    : shell_(shell), pool_(pool), updater_(updater), package_(std::move(package)), process_(std::move(process)) {}

void DesktopPlugins::handle(std::string command, json::Value args, InvokeResponder respond) {
  // The grants hold for the bundle's own pages only.
  if (!shell_.shows_local_content()) return respond(answer_error(plugin_command_refused(command)));
  std::string_view full = command;
  // The prefix is cut off without a test, so callers must pass only names that carry it. The
  // pieces below are views into command, which has to stay unchanged while they are used.
  std::string_view rest = full.substr(kPluginPrefix.size());
  auto bar = rest.find('|');
  // Without a bar the whole rest becomes the plugin and the name is empty, so plugin:window is
  // answered as not available.
  std::string_view plugin = rest.substr(0, bar), name = bar == std::string_view::npos ? "" : rest.substr(bar + 1);

  if (plugin == "window") return window_command(name, respond);
  if (plugin == "dialog" && name == "open") return open_dialog(args, std::move(respond));
  if (plugin == "updater") return updater_command(name, std::move(respond));
  if (plugin == "shell" && name == "open") {
    auto path = json::read_string(args.find("path") ? *args.find("path") : json::Value());
    if (!path) return respond(answer_error("invalid args `path` for command `open`: " + path.error()));
    if (!is_openable_link(*path)) return respond(answer_error("only http, https, mailto and tel addresses open"));
    auto opened = platform::open_in_browser(*path);
    return respond(opened ? answer_null() : answer_error(opened.error()));
  }
  if (plugin == "process" && name == "restart") {
    respond(answer_null());
    // After the answer has gone out.
    return post_to_main(process_.restart);
  }
  if (plugin == "process" && name == "exit") {
    const json::Value* code = args.find("code");
    respond(answer_null());
    return process_.exit(code && code->is_integer() ? static_cast<int>(code->as_number()) : 0);
  }
  if (plugin == "app") {
    if (name == "version") return respond(json_text(package_.version));
    if (name == "name") return respond(json_text(package_.productName));
    if (name == "identifier") return respond(json_text(package_.identifier));
  }
  // Also reached when the plugin is known but the name is not, as with plugin:dialog|save.
  respond(answer_error(not_available_here(command)));
}

// Actions fall out of the chain to the null answer at the end; queries and failures return with
// their own answer, so respond runs once either way.
void DesktopPlugins::window_command(std::string_view name, InvokeResponder& respond) {
  GtkWindow* window = shell_.window();
  if (name == "minimize") {
    gtk_window_iconify(window);
  } else if (name == "toggle_maximize" || name == "internal_toggle_maximize") {
    if (window_state_has(window, GDK_WINDOW_STATE_MAXIMIZED))
      gtk_window_unmaximize(window);
    else
      gtk_window_maximize(window);
  } else if (name == "close") {
    gtk_window_close(window);  // a close request: the window-event handler decides
  } else if (name == "start_dragging") {
    // The page's call arrives later than the press, so the stored press supplies the button, root
    // position and time for the drag, and the pointer is asked again whether that button is still
    // down.
    auto press = shell_.last_button_press();
    if (!press || !button_held(window, press->button))
      return respond(answer_error("no mouse button is pressed in the window"));
    gtk_window_begin_move_drag(window, static_cast<gint>(press->button), press->rootX, press->rootY, press->time);
  } else if (name == "title") {
    return respond(json_text(gtk_window_get_title(window) ? gtk_window_get_title(window) : ""));
  } else if (name == "is_maximized") {
    return respond(json_bool(window_state_has(window, GDK_WINDOW_STATE_MAXIMIZED)));
  } else if (name == "is_minimized") {
    return respond(json_bool(window_state_has(window, GDK_WINDOW_STATE_ICONIFIED)));
  } else if (name == "is_fullscreen") {
    return respond(json_bool(window_state_has(window, GDK_WINDOW_STATE_FULLSCREEN)));
  } else if (name == "is_visible") {
    return respond(json_bool(gtk_widget_get_visible(GTK_WIDGET(window))));
  } else if (name == "is_focused") {
    return respond(json_bool(gtk_window_is_active(window)));
  } else if (name == "is_decorated") {
    return respond(json_bool(gtk_window_get_decorated(window)));
  } else if (name == "is_resizable") {
    return respond(json_bool(gtk_window_get_resizable(window)));
  } else if (name == "scale_factor") {
    std::string out;
    json::write_f64(out, gtk_widget_get_scale_factor(GTK_WIDGET(window)));
    return respond(out);
  } else if (name == "inner_size" || name == "outer_size") {
    // GTK measures in logical pixels, so the size is multiplied into device pixels: 1320 by 840 at
    // scale 2 is reported as 2640 by 1680.
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    int w = 0, h = 0;
    gtk_window_get_size(window, &w, &h);
    return respond(size_json(w * scale, h * scale));
  } else {
    return respond(answer_error(not_available_here("plugin:window|" + std::string(name))));
  }
  respond(answer_null());
}

// Shows the chooser and returns without waiting. The later answer is null on cancel, a string for
// a single choice, or an array when multiple was asked for, even if it holds one path.
void DesktopPlugins::open_dialog(const json::Value& args, InvokeResponder respond) {
  bool directory = option_flag(args, "directory");
  bool multiple = option_flag(args, "multiple");
  std::string title = option_text(args, "title");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.empty() ? nullptr : title.c_str(), shell_.window(),
      directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple);
  if (std::string start = option_text(args, "defaultPath"); !start.empty())
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.c_str());

  // Keeps the responder on the heap until the user answers, since this function's locals are gone
  // by then; the signal's data pointer carries it.
  struct Pending {
    InvokeResponder respond;
    bool multiple;
  };
  auto* pending = new Pending{std::move(respond), multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                     // Takes the record back into ownership, so it is freed when the callback
                     // ends.
                     std::unique_ptr<Pending> p(static_cast<Pending*>(data));
                     std::string answer = "null";
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
                       std::string list = "[";
                       for (GSList* f = files; f; f = f->next) {
                         if (list.size() > 1) list += ',';
                         json::write_string(list, static_cast<const char*>(f->data));
                       }
                       list += ']';
                       if (p->multiple)
                         answer = list;
                       else if (files)
                         answer = json_text(static_cast<const char*>(files->data));
                       // The list and the names in it belong to the caller, and the answer has
                       // copied what it needs by now.
                       g_slist_free_full(files, g_free);
                     }
                     p->respond(answer);
                     // Drops the reference from gtk_file_chooser_native_new, which kept the dialog
                     // alive until its response.
                     g_object_unref(d);
                   }),
                   pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void DesktopPlugins::updater_command(std::string_view name, InvokeResponder respond) {
  if (name == "check") {
    return pool_.spawn([this, respond = std::move(respond)] {
      auto offer = updater_.check();
      // The result has two layers: the outer one holds an error, and the inner one is empty when
      // there is no update, which is answered with null.
      if (!offer) return respond(answer_error(offer.error()));
      respond(*offer ? write_update_offer(**offer) : std::string("null"));
    });
  }
  if (name == "download_and_install") {
    return pool_.spawn([this, respond = std::move(respond)] {
      // Checks again instead of taking an offer from the page, so what is installed comes from the
      // updater's own answer at this moment.
      auto offer = updater_.check();
      if (!offer) return respond(answer_error(offer.error()));
      if (!*offer) return respond(answer_error("no update is available"));
      auto installed = updater_.download_and_install(**offer, [this](const UpdateProgress& progress) {
        // Progress reaches the page as events while the call is still pending; its own answer
        // follows once the installation ends.
        shell_.emit("updater://progress", write_update_progress(progress));
      });
      respond(installed ? answer_null() : answer_error(installed.error()));
    });
  }
  respond(answer_error(not_available_here("plugin:updater|" + std::string(name))));
}

}  // namespace morvanta::desktop
