#pragma once
// Runs the registry's commands: synchronous ones at once on the event-loop thread, the
// asynchronous ones as detached tasks on the task pool, long ones on the dispatcher's
// own few workers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/app_handle.h"
#include "app/command_registry.h"
#include "app/managed_state.h"
#include "app/oauth_callback_server.h"
#include "common/json_value.h"
#include "common/task_pool.h"

namespace morvanta {

using Responder = std::function<void(CommandResult)>;

// Workers for long tasks. Few, so that downloads leave yt-dlp turns to plays and
// prefetches; further ones wait in the queue.
inline constexpr std::size_t kLongTaskWorkers = 2;

// Tasks hold the shell and the managed state, never the dispatcher: both must outlive the
// pools. Going away, the dispatcher waits for its long tasks. It owns the sign-in
// callback server, whose thread reaches the shell: it goes before the shell does.
class Dispatcher {
 public:
  // `signInPort`: where the sign-in callback server listens (0: any free port, for tests).
  Dispatcher(AppHandle& app, const ManagedState& managed, TaskPool& pool,
             std::uint16_t signInPort = kOAuthCallbackPort);

  // False when no registered command has this exact name; the call is then dropped.
  bool dispatch_command(std::string name, json::Value args, Responder respond);

  // A page call from a front door: an unknown name is answered "Command {} not found".
  void handle_call(std::string name, json::Value args, Responder respond);

  const CommandEntry* find(std::string_view name) const;

  const OAuthCallbackServer& sign_in_server() const { return signInServer_; }

 private:
  AppHandle& app_;
  const ManagedState& managed_;
  TaskPool& pool_;
  TaskPool longTasks_{kLongTaskWorkers};
  OAuthCallbackServer signInServer_;
};

// The shell's answer to a call that no command handled.
std::string command_not_found(std::string_view name);

}  // namespace morvanta
