#pragma once
// The shell and plugin commands the page may invoke ("plugin:<plugin>|<command>"),
// granted to the window "main" for content served from the embedded bundle. The
// system's own commands are not in the list and are open to the page.

#include <span>
#include <string>
#include <string_view>

namespace morvanta {

inline constexpr std::string_view kPluginPrefix = "plugin:";

// Every permitted full name, plugin by plugin.
std::span<const std::string_view> permitted_plugin_commands();

bool is_plugin_command(std::string_view name);
bool is_permitted_plugin_command(std::string_view name);

// The shell's refusal of a plugin command outside the list.
std::string plugin_command_refused(std::string_view name);

}  // namespace morvanta
