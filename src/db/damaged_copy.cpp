#include "db/damaged_copy.h"

#include <sys/stat.h>

#include <ctime>
#include <system_error>

#include <fmt/format.h>

#include "db/sqlite.h"

namespace morvanta {

namespace {

namespace fs = std::filesystem;

fs::path with_suffix(const fs::path& file, const char* suffix) { return fs::path(file.native() + suffix); }

// The file's state is the last write to it or to its log: a copy named after it is a copy
// of that state.
std::time_t last_write(const fs::path& file) {
  std::time_t latest = 0;
  for (const fs::path& part : {file, with_suffix(file, "-wal")}) {
    struct stat st {};
    if (stat(part.c_str(), &st) == 0 && st.st_mtime > latest) latest = st.st_mtime;
  }
  return latest;
}

fs::path copy_name(const fs::path& file) {
  std::time_t written = last_write(file);
  std::tm utc{};
  gmtime_r(&written, &utc);
  return file.parent_path() / fmt::format("{}-damaged-{:04}{:02}{:02}-{:02}{:02}{:02}{}", file.stem().string(),
                                          utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                                          utc.tm_sec, file.extension().string());
}

// Folds the copy's log into it; where its header or log cannot be read the pair stays.
void fold_log_into(const fs::path& copy) {
  auto connection = sql::Connection::open(copy.string(), sql::Connection::OpenMode::ExistingOnly);
  if (!connection) return;
  auto stmt = connection->prepare("PRAGMA journal_mode = DELETE");
  if (stmt) (void)stmt->step();
}

}  // namespace

tl::expected<DamagedCopy, std::string> keep_damaged_copy(const fs::path& file, DamagedPart part) {
  const fs::path copy = copy_name(file);
  DamagedCopy kept{copy, std::nullopt};
  if (part == DamagedPart::Log) kept.log = fs::path(copy).replace_extension(".wal");
  std::error_code ec;
  if (fs::exists(copy, ec)) return kept;
  const fs::path partial = with_suffix(copy, ".partial");
  const fs::path wal = with_suffix(file, "-wal");
  // Folded, the copy's log sits beside it under SQLite's name; kept apart, under its own.
  const fs::path partial_wal = kept.log ? with_suffix(*kept.log, ".partial") : with_suffix(partial, "-wal");
  const fs::path copy_wal = kept.log ? *kept.log : with_suffix(copy, "-wal");
  fs::remove(partial_wal, ec);
  // An empty log (a connection that only read) adds nothing: the copy is then the file as it is.
  const bool has_wal = fs::exists(wal, ec) && fs::file_size(wal, ec) > 0;
  auto failed = [&](const std::error_code& error) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    fs::remove(partial_wal, ignored);
    fs::remove(with_suffix(partial, "-shm"), ignored);
    fs::remove(copy_wal, ignored);
    return tl::unexpected(fmt::format("No copy of it could be kept as \"{}\": {}", copy.string(), error.message()));
  };
  if (!fs::copy_file(file, partial, fs::copy_options::overwrite_existing, ec)) return failed(ec);
  if (has_wal && !fs::copy_file(wal, partial_wal, fs::copy_options::overwrite_existing, ec)) return failed(ec);
  if (has_wal && part == DamagedPart::File) fold_log_into(partial);
  // The log first: the copy never stands without the log it needs.
  if (fs::exists(partial_wal, ec)) {
    fs::rename(partial_wal, copy_wal, ec);
    if (ec) return failed(ec);
  }
  fs::rename(partial, copy, ec);
  if (ec) return failed(ec);
  return kept;
}

}  // namespace morvanta
