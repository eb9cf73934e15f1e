// Command entries of the online music features.

#include <array>

#include "app/command_registry.h"

namespace morvanta {

namespace {

constexpr std::array kCommands{
    CommandEntry{"search_music", RunMode::Task, not_available},
    CommandEntry{"import_spotify_playlist", RunMode::Task, not_available},
    CommandEntry{"import_spotify_csv", RunMode::Task, not_available},
    CommandEntry{"get_smart_radio", RunMode::Task, not_available},
    CommandEntry{"download_track", RunMode::Task, not_available},
    CommandEntry{"get_lyrics", RunMode::Task, not_available},
};

}  // namespace

std::span<const CommandEntry> online_commands() { return kCommands; }

}  // namespace morvanta
