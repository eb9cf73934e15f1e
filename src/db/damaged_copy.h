#pragma once
// A copy of a damaged database file, kept beside it before anything else happens to it.

#include <filesystem>
#include <string>

#include <tl/expected.hpp>

namespace morvanta {

// Copies the file and its write-ahead log, folded into one file where SQLite can still
// read the copy's log, to "<name>-damaged-<time of the last write, UTC>.db" beside it; a
// copy of the same state kept by an earlier run is kept as it is. The caller holds the
// file still (no writer, no copy of the log into the file) while this runs. Answers the
// copy's path.
tl::expected<std::filesystem::path, std::string> keep_damaged_copy(const std::filesystem::path& file);

}  // namespace morvanta
