#include "shell/call_router.h"

#include "shell/permissions.h"

namespace morvanta {

void route_page_call(Dispatcher& dispatcher, const PluginHandler& plugins, std::string command, json::Value args,
                     Responder respond) {
  if (!is_plugin_command(command)) return dispatcher.handle_call(std::move(command), std::move(args), std::move(respond));
  if (!is_permitted_plugin_command(command)) return respond(answer_error(plugin_command_refused(command)));
  plugins(std::move(command), std::move(args), std::move(respond));
}

}  // namespace morvanta
