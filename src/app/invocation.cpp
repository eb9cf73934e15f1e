/*
 * Supplies the app state and the error texts of a call; for an absent key, the header's required()
 * wraps missing_key_detail in arg_error.
 */
#include "app/invocation.h"

namespace morvanta {

tl::expected<std::shared_ptr<const AppState>, std::string> Invocation::state() const {
  auto state = managed_.get();
  if (!state)
    return tl::unexpected("state not managed for field `state` on command `" + name_ +
                          "`. You must call `.manage()` before using this command");
  // The caller becomes a co-owner, so the state stays alive while it holds this result.
  return state;
}

std::string Invocation::arg_error(std::string_view key, std::string_view detail) const {
  return "invalid args `" + std::string(key) + "` for command `" + name_ + "`: " + std::string(detail);
}

std::string Invocation::missing_key_detail(std::string_view key) const {
  return "command " + name_ + " missing required key " + std::string(key);
}

}  // namespace morvanta
