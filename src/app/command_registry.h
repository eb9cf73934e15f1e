#pragma once
// The fixed registry of the page's 31 commands and the dispatcher that runs them:
// synchronous commands at once on the event-loop thread, the eight asynchronous
// ones as detached tasks on the task pool.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/invocation.h"
#include "common/task_pool.h"

namespace morvanta {

enum class RunMode { AtOnce, Task };

struct CommandEntry {
  std::string_view name;
  RunMode mode;
  CommandResult (*run)(Invocation& call);
};

// The registry's rows, grouped by the module that owns their bodies.
std::span<const CommandEntry> library_commands();
std::span<const CommandEntry> playback_commands();
std::span<const CommandEntry> online_commands();
std::span<const CommandEntry> account_commands();

// The placeholder answer of a command whose body is not part of this build.
CommandResult not_available(Invocation& call);

// Runs the entry's body; an exception that escapes it is answered as an error text.
CommandResult run_command(const CommandEntry& entry, Invocation& call) noexcept;

using Responder = std::function<void(CommandResult)>;

// Tasks hold the shell and the managed state, never the dispatcher: both must outlive the pool.
class Dispatcher {
 public:
  Dispatcher(AppHandle& app, const ManagedState& managed, TaskPool& pool);

  // False when no registered command has this exact name; the call is then dropped.
  bool dispatch_command(std::string name, json::Value args, Responder respond);

  // A page call from a front door: an unknown name is answered "Command {} not found".
  void handle_call(std::string name, json::Value args, Responder respond);

  const CommandEntry* find(std::string_view name) const;

 private:
  AppHandle& app_;
  const ManagedState& managed_;
  TaskPool& pool_;
};

// The shell's answer to a call that no command handled.
std::string command_not_found(std::string_view name);

}  // namespace morvanta
