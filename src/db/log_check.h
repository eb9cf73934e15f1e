#pragma once
// Reads a write-ahead log's frames and their checksums the way SQLite's recovery does, before
// SQLite opens it, to tell damage inside the log from a last write cut short.

#include <filesystem>
#include <optional>
#include <string>

namespace morvanta {

// Why the log at `log` would lose committed changes: a frame failing its checksum (or a
// damaged header) with a whole commit of the log's current salt after it, which SQLite
// would drop with everything from the bad frame on. Nothing for a missing, empty or whole
// log, or one that only ends in bad or short frames (a torn last write, the normal crash
// case); frames of an earlier salt, left from before the log was restarted, are no damage.
std::optional<std::string> find_log_damage(const std::filesystem::path& log);

}  // namespace morvanta
