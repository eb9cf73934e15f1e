/*
 * Finds a page call's entry by name in the four command groups and runs it where its mode says,
 * handing the result to the responder. handle_call answers unknown names and tidies the arguments
 * before dispatch_command, which looks the name up again and either runs the body before returning
 * or queues it on a pool. A queued call's responder therefore runs on a worker thread.
 */
#include "app/dispatcher.h"

namespace morvanta {

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

Dispatcher::Dispatcher(AppHandle& app, const ManagedState& managed, TaskPool& pool, std::uint16_t signInPort)
    : app_(app), managed_(managed), pool_(pool), signInServer_(signInPort) {}

const CommandEntry* Dispatcher::find(std::string_view name) const {
  for (auto group : {library_commands(), playback_commands(), online_commands(), account_commands()})
    for (const CommandEntry& entry : group)
      if (entry.name == name) return &entry;
  return nullptr;
}

void Dispatcher::handle_call(std::string name, json::Value args, Responder respond) {
  if (!find(name)) return respond(answer_error(command_not_found(name)));
  // The page's argument object is a map: a key given twice counts once, with its last value.
  json::collapse_duplicate_keys(args);
  dispatch_command(std::move(name), std::move(args), std::move(respond));
}

bool Dispatcher::dispatch_command(std::string name, json::Value args, Responder respond) {
  const CommandEntry* entry = find(name);
  if (!entry) return false;
  if (entry->mode == RunMode::AtOnce) {
    // Only this path passes the sign-in server; an invocation built in a task gets none.
    Invocation call(std::move(name), std::move(args), app_, managed_, &signInServer_);
    respond(run_command(*entry, call));
    return true;
  }
  TaskPool& pool = entry->mode == RunMode::LongTask ? longTasks_ : pool_;
  // The task owns the name, arguments and responder by move, since the caller's frame is gone when
  // it runs; mutable lets it move them on.
  pool.spawn([&app = app_, &managed = managed_, entry, name = std::move(name), args = std::move(args),
              respond = std::move(respond)]() mutable {
    Invocation call(std::move(name), std::move(args), app, managed);
    respond(run_command(*entry, call));
  });
  return true;
}

}  // namespace morvanta
