// Feeds arbitrary bytes through the CSV import into a scratch library, and its
// answer through the JSON writer. A 0x1F byte separates the CSV text from the
// playlist name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "db/database.h"
#include "spotify_import/csv_import.h"

using namespace morvanta;

namespace {

// One in-memory library for the whole run: imports only add playlists and rows to it.
Database& scratch_library() {
  static std::shared_ptr<Database> db = [] {
    auto opened = Database::open(":memory:");
    if (!opened) std::abort();
    return *opened;
  }();
  return *db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t cut = text.find('\x1f');
  std::string_view name = cut == std::string_view::npos ? std::string_view("Fuzz") : text.substr(cut + 1);
  std::string_view csv = text.substr(0, cut);
  if (auto imported = spotify_import::import_spotify_csv(scratch_library(), csv, name))
    (void)spotify_import::playlist_import_to_json(*imported);
  return 0;
}
