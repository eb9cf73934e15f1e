/*
 * Decides which plugin commands the page may invoke by looking for the full name in a fixed table.
 * The prefix test and the table test are independent, and neither calls the other. A caller needs
 * the prefix test first: a system command is absent from the table too, so the table alone would
 * make it look refused. The refusal text is built separately and takes no part in the decision.
 * The table is constant, so the functions share no changing state and can run on several threads
 * at once.
 */
#include "shell/permissions.h"

#include <algorithm>
#include <array>

namespace morvanta {
namespace {

// The union of the grants for "main": the core plugins' default sets, the window's
// close/minimize/toggle_maximize/start_dragging, and the default sets of dialog,
// process, shell and updater.
constexpr std::array<std::string_view, 111> kPermitted = {
    // app
    "plugin:app|version", "plugin:app|name", "plugin:app|shell_version", "plugin:app|identifier",
    "plugin:app|bundle_type", "plugin:app|register_listener", "plugin:app|remove_listener",
    "plugin:app|supports_multiple_windows",
    // event
    "plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit", "plugin:event|emit_to",
    // image
    "plugin:image|new", "plugin:image|from_bytes", "plugin:image|from_path", "plugin:image|rgba",
    "plugin:image|size",
    // menu
    "plugin:menu|append", "plugin:menu|create_default", "plugin:menu|get", "plugin:menu|insert",
    "plugin:menu|is_checked", "plugin:menu|is_enabled", "plugin:menu|items", "plugin:menu|new",
    "plugin:menu|popup", "plugin:menu|prepend", "plugin:menu|remove", "plugin:menu|remove_at",
    "plugin:menu|set_accelerator", "plugin:menu|set_as_app_menu", "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu", "plugin:menu|set_as_windows_menu_for_nsapp", "plugin:menu|set_checked",
    "plugin:menu|set_enabled", "plugin:menu|set_icon", "plugin:menu|set_text", "plugin:menu|text",
    // path
    "plugin:path|basename", "plugin:path|dirname", "plugin:path|extname", "plugin:path|is_absolute",
    "plugin:path|join", "plugin:path|normalize", "plugin:path|resolve", "plugin:path|resolve_directory",
    "plugin:path|resolve_external_bin",
    // resources
    "plugin:resources|close",
    // tray
    "plugin:tray|get_by_id", "plugin:tray|new", "plugin:tray|remove_by_id", "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template", "plugin:tray|set_icon_templated", "plugin:tray|set_icon_with_as_template",
    "plugin:tray|set_menu", "plugin:tray|set_native_icon", "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_show_menu_on_right_click", "plugin:tray|set_temp_dir_path", "plugin:tray|set_title",
    "plugin:tray|set_tooltip", "plugin:tray|set_visible", "plugin:tray|show_menu",
    // webview
    "plugin:webview|get_all_webviews", "plugin:webview|webview_position", "plugin:webview|webview_size",
    "plugin:webview|internal_toggle_devtools",
    // window: the read-only queries, then the four the page's title bar needs
    "plugin:window|activity_name", "plugin:window|available_monitors", "plugin:window|current_monitor",
    "plugin:window|cursor_position", "plugin:window|get_all_windows", "plugin:window|inner_position",
    "plugin:window|inner_size", "plugin:window|internal_toggle_maximize", "plugin:window|is_always_on_top",
    "plugin:window|is_closable", "plugin:window|is_decorated", "plugin:window|is_enabled",
    "plugin:window|is_focused", "plugin:window|is_fullscreen", "plugin:window|is_maximizable",
    "plugin:window|is_maximized", "plugin:window|is_minimizable", "plugin:window|is_minimized",
    "plugin:window|is_resizable", "plugin:window|is_visible", "plugin:window|monitor_from_point",
    "plugin:window|outer_position", "plugin:window|outer_size", "plugin:window|primary_monitor",
    "plugin:window|scale_factor", "plugin:window|scene_identifier", "plugin:window|theme", "plugin:window|title",
    "plugin:window|close", "plugin:window|minimize", "plugin:window|toggle_maximize",
    "plugin:window|start_dragging",
    // dialog (ask and confirm go through message)
    "plugin:dialog|message", "plugin:dialog|open", "plugin:dialog|save",
    // process
    "plugin:process|exit", "plugin:process|restart",
    // shell (link opening)
    "plugin:shell|open",
    // updater
    "plugin:updater|check", "plugin:updater|download", "plugin:updater|install",
    "plugin:updater|download_and_install",
};

}  // namespace

// The span points at static storage and stays valid for the whole run. The array's length is
// written by hand and has to follow the list: a name added without raising 111 does not compile,
// whereas a name removed without lowering it leaves an empty entry at the end, which would then
// match an empty command name.
std::span<const std::string_view> permitted_plugin_commands() { return kPermitted; }

// Looks at the prefix alone, case included, so "plugin:" by itself and a name with an unknown
// plugin pass as well. True means that the table has to be asked, not that the command is granted.
bool is_plugin_command(std::string_view name) { return name.starts_with(kPluginPrefix); }

// The whole name has to be equal, with no wildcards or grants for a whole plugin:
// "plugin:window|close" is found, "plugin:window|set_title" and "window|close" are not.
bool is_permitted_plugin_command(std::string_view name) {
  // A linear search, so the table can stay grouped by plugin and needs no sorting.
  return std::find(kPermitted.begin(), kPermitted.end(), name) != kPermitted.end();
}

// Checks nothing itself, so it is for a name that has already failed the table test. The name goes
// in front unchanged, as in "plugin:window|set_title not allowed: ...".
std::string plugin_command_refused(std::string_view name) {
  return std::string(name) + " not allowed: the window \"main\" has no permission for this command";
}

}  // namespace morvanta
