#pragma once
// Routes one page call, whichever front door it came through: "plugin:" commands are
// checked against the permission list and handed to the front door's plugins; every
// other name goes to the commands.

#include <string>

#include "shell/invoke_call.h"

namespace morvanta {

// `plugins` is called only with permitted plugin commands.
void route_page_call(const InvokeHandler& commands, const InvokeHandler& plugins, std::string command,
                     json::Value args, InvokeResponder respond);

}  // namespace morvanta
