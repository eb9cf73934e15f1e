// Feeds arbitrary bytes through the CSV import into a scratch library of its own, and its
// answer through the JSON writer. A 0x1F byte separates the CSV text from the
// playlist name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "db/database.h"
#include "spotify_import/csv_import.h"

using namespace morvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t cut = text.find('\x1f');
  std::string_view name = cut == std::string_view::npos ? std::string_view("Fuzz") : text.substr(cut + 1);
  std::string_view csv = text.substr(0, cut);
  // A fresh library for every input: memory stays flat over a long run, and an input does
  // what it does whatever ran before it.
  auto library = Database::open(":memory:");
  if (!library) std::abort();
  if (auto imported = spotify_import::import_spotify_csv(**library, csv, name))
    (void)spotify_import::playlist_import_to_json(*imported);
  return 0;
}
