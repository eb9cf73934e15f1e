/*
 * Sends a page call to one of two handlers by its name and answers a refused plugin command
 * itself, so the responder goes down one path only.
 */
#include "shell/call_router.h"

#include "shell/permissions.h"

namespace morvanta {

void route_page_call(const InvokeHandler& commands, const InvokeHandler& plugins, std::string command,
                     json::Value args, InvokeResponder respond) {
  if (!is_plugin_command(command)) return commands(std::move(command), std::move(args), std::move(respond));
  if (!is_permitted_plugin_command(command)) return respond(tl::unexpected(plugin_command_refused(command)));
  plugins(std::move(command), std::move(args), std::move(respond));
}

}  // namespace morvanta
