#pragma once
// The user's folders: application data and music.

#include <filesystem>
#include <optional>
#include <string_view>

namespace morvanta::platform {

// $XDG_DATA_HOME/<bundle id>, or ~/.local/share/<bundle id>; nothing when no home is known.
std::optional<std::filesystem::path> app_data_dir(std::string_view bundle_id);
// The XDG music folder; nothing when the user has none.
std::optional<std::filesystem::path> music_dir();

}  // namespace morvanta::platform
