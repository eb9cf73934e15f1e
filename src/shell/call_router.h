#pragma once
// Routes one page call, whichever front door it came through: "plugin:" commands are
// checked against the permission list and handed to the front door's plugins; every
// other name goes to the command dispatcher.

#include <functional>
#include <string>

#include "app/command_registry.h"

namespace morvanta {

// A front door's plugins: called only with permitted plugin commands.
using PluginHandler = std::function<void(std::string command, json::Value args, Responder respond)>;

void route_page_call(Dispatcher& dispatcher, const PluginHandler& plugins, std::string command, json::Value args,
                     Responder respond);

}  // namespace morvanta
