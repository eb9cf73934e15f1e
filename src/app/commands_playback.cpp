// Command entries of the playback engine.

#include <array>

#include "app/command_registry.h"

namespace morvanta {

namespace {

constexpr std::array kCommands{
    CommandEntry{"prefetch_track", RunMode::Task, not_available},
    CommandEntry{"play_track", RunMode::Task, not_available},
    CommandEntry{"pause_playback", RunMode::AtOnce, not_available},
    CommandEntry{"resume_playback", RunMode::AtOnce, not_available},
    CommandEntry{"seek_playback", RunMode::AtOnce, not_available},
    CommandEntry{"set_volume", RunMode::AtOnce, not_available},
    CommandEntry{"set_eq_bands", RunMode::AtOnce, not_available},
    CommandEntry{"set_bit_perfect", RunMode::AtOnce, not_available},
    CommandEntry{"get_playback_state", RunMode::AtOnce, not_available},
};

}  // namespace

std::span<const CommandEntry> playback_commands() { return kCommands; }

}  // namespace morvanta
