#pragma once
// A copy of a damaged database file, kept beside it before anything else happens to it.

#include <filesystem>
#include <optional>
#include <string>

#include <tl/expected.hpp>

namespace morvanta {

// Where the damage is: in the file, or in its write-ahead log (which SQLite would read only
// up to the damage).
enum class DamagedPart { File, Log };

struct DamagedCopy {
  std::filesystem::path file;
  std::optional<std::filesystem::path> log;  // the damaged log as it is, kept apart
};

// Copies the file to "<name>-damaged-<time of the last write, UTC>.db" beside it; a copy of
// the same state kept by an earlier run is kept as it is. With damage in the file, its log is
// folded into the copy where SQLite can still read it. With damage in the log, the file is
// copied as it is and the log, byte for byte, to "<name>-damaged-<time>.wal", a name SQLite
// never opens as a log (it would drop the frames from the damage on). The caller holds the
// file still (no writer, no copy of the log into the file) while this runs.
tl::expected<DamagedCopy, std::string> keep_damaged_copy(const std::filesystem::path& file,
                                                         DamagedPart part = DamagedPart::File);

}  // namespace morvanta
