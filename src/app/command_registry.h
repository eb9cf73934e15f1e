#pragma once
// The fixed registry of the page's 31 commands: each runs at once on the event-loop
// thread or, for the eight asynchronous ones, as a detached task.

#include <span>
#include <string_view>

#include "app/invocation.h"

namespace morvanta {

// AtOnce: on the event-loop thread. Task: on the task pool. LongTask: on the
// dispatcher's own few workers, for work that may take minutes (a download's
// extraction), so that it never holds the task pool's workers.
enum class RunMode { AtOnce, Task, LongTask };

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

}  // namespace morvanta
