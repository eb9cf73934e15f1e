/*
 * Runs a command's body so that an escaping exception becomes an error answer led by the command's
 * name, rather than ending the program.
 */
#include "app/command_registry.h"

namespace morvanta {

CommandResult not_available(Invocation& call) { return answer_error(call.name() + " is not available in this build"); }

CommandResult run_command(const CommandEntry& entry, Invocation& call) noexcept {
  try {
    return entry.run(call);
  } catch (const std::exception& e) {
    return answer_error(call.name() + " failed: " + e.what());
  } catch (...) {
    return answer_error(call.name() + " failed");
  }
}

}  // namespace morvanta
