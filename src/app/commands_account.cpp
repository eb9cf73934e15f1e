// Command entries of the cloud account.

#include <array>

#include "app/command_registry.h"

namespace morvanta {

namespace {

constexpr std::array kCommands{
    CommandEntry{"start_oauth_login", RunMode::AtOnce, not_available},
};

}  // namespace

std::span<const CommandEntry> account_commands() { return kCommands; }

}  // namespace morvanta
