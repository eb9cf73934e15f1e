#include "db/folder_scan.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>
#include <unordered_set>

#include <fmt/format.h>
#include <sodium.h>

#include "common/ascii_text.h"
#include "common/fnv1a.h"
#include "db/directory_walk.h"
#include "db/local_path.h"
#include "db/ordered_reads.h"
#include "db/savepoint.h"
#include "db/tag_reader.h"
#include "db/track_upsert.h"
#include "common/utf8_text.h"

namespace morvanta {

namespace {

// The tier family goes by the extension alone, never by the stream inside.
struct FormatRule {
  std::string_view extension;
  AudioFormat format;
  bool lossless;
};

constexpr std::array<FormatRule, 8> kFormats{{
    {"flac", AudioFormat::Flac, true},
    {"wav", AudioFormat::Wav, true},
    {"alac", AudioFormat::Mp4, true},
    {"m4a", AudioFormat::Mp4, false},
    {"mp3", AudioFormat::Mpeg, false},
    {"ogg", AudioFormat::Ogg, false},
    {"opus", AudioFormat::Opus, false},
    {"aiff", AudioFormat::Aiff, true},
}};

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
  return out;
}

const FormatRule* format_rule(std::string_view extension) {
  for (const FormatRule& rule : kFormats)
    if (rule.extension == extension) return &rule;
  return nullptr;
}

std::string quality_tier(const FormatRule& rule, const AudioFileInfo& info) {
  if (!rule.lossless) return "HIGH";
  bool hi_res = (info.sampleRate && *info.sampleRate >= 48001) || (info.bitsPerSample && *info.bitsPerSample >= 24);
  return hi_res ? "HI-RES" : "LOSSLESS";
}

std::string base64(std::string_view data) {
  std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// A path's file name split at its last "."; a name whose only "." leads has no extension.
struct NameParts {
  std::string_view stem;
  std::optional<std::string_view> extension;
};

NameParts split_file_name(std::string_view path) {
  std::string_view name = path.substr(path.rfind('/') + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, std::nullopt};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::optional<Track> read_local_track(const std::string& path) {
  NameParts name = split_file_name(path);
  if (!name.extension || !is_valid_utf8(*name.extension)) return std::nullopt;
  std::string extension = ascii_lower(*name.extension);
  const FormatRule* rule = format_rule(extension);
  if (!rule) return std::nullopt;
  auto info = read_audio_file(path, rule->format);
  if (!info) return std::nullopt;

  Track t;
  // The id hashes the real bytes: two names that differ only in bytes that are not UTF-8 stay two tracks.
  t.id = local_track_id(path);
  // A stem that is not UTF-8 is shown as its readable text.
  t.title = info->title ? std::move(*info->title) : utf8_lossy(name.stem);
  t.artist = info->artist ? std::move(*info->artist) : "Unknown Artist";
  t.album = info->album ? std::move(*info->album) : "Local Library";
  t.durationMs = info->durationMs;
  if (info->picture) t.coverUrl = cover_data_url(info->picture->mimeType, info->picture->data);
  t.source = "local";
  t.qualityTier = quality_tier(*rule, *info);
  t.codec = ascii_upper(extension);
  t.sampleRate = info->sampleRate;
  if (info->bitsPerSample && *info->bitsPerSample <= 255) t.bitDepth = static_cast<std::uint8_t>(*info->bitsPerSample);
  t.bitrateKbps = info->bitrateKbps;
  t.localPath = local_path_text(path);
  t.isDownloaded = true;
  return t;
}

// Tag reading waits on the disk as much as on the processor; more threads than this gain nothing.
constexpr unsigned kMaxReaderThreads = 16;

// A rescan must not answer a liked file as unliked: the stored flag survives the upsert.
void apply_stored_likes(sql::Connection& conn, std::vector<Track>& tracks) {
  auto liked = conn.query("SELECT id FROM tracks WHERE is_liked = 1 AND source = 'local'", {},
                          [](sql::Statement& s) { return s.column_text(0).value_or(""); });
  if (!liked) return;
  std::unordered_set<std::string> ids(liked->begin(), liked->end());
  for (Track& t : tracks) t.isLiked = ids.contains(t.id);
}

// One commit for the whole batch (a commit per track costs more than reading its tags),
// with the connection held throughout so that no other user's statement joins it. Tracks
// are stored in the files' order as the readers hand them over. Answers the tracks that
// were stored; a failed commit stores and answers nothing.
tl::expected<std::vector<Track>, std::string> store_tracks(Database& db, OrderedReads& reads) {
  auto conn = db.lock();
  Savepoint batch("scan_store", [&conn](std::string_view sql) { return conn->execute(sql); });
  if (auto opened = batch.opened(); !opened) return tl::unexpected(opened.error());
  auto upsert = TrackUpsert::prepare(*conn);
  if (!upsert) return tl::unexpected(upsert.error());
  std::vector<Track> stored;
  while (!reads.done()) {
    std::optional<Track> track = reads.next();
    if (!track) continue;
    auto r = upsert->run(*track);
    if (r) {
      stored.push_back(std::move(*track));
      continue;
    }
    // Some failures (a full disk, an I/O error) end the whole transaction, not just the statement.
    if (sqlite3_get_autocommit(conn->raw())) return tl::unexpected(r.error());
  }
  if (auto released = batch.release(); !released) return tl::unexpected(released.error());
  apply_stored_likes(*conn, stored);
  return stored;
}

}  // namespace

std::string local_track_id(std::string_view path_text) { return fmt::format("local_{:x}", fnv1a_64(path_text)); }

std::string cover_data_url(std::string_view mime_type, std::string_view data) {
  static constexpr std::array<std::string_view, 5> kImageTypes{"image/jpeg", "image/png", "image/gif", "image/webp",
                                                               "image/bmp"};
  std::string mime = ascii_lower(mime_type);
  if (std::find(kImageTypes.begin(), kImageTypes.end(), mime) == kImageTypes.end()) mime = "image/jpeg";
  return fmt::format("data:{};base64,{}", mime, base64(data));
}

tl::expected<std::vector<Track>, std::string> scan_local_music(Database& db, const std::string& folder_path) {
  struct stat st {};
  if (folder_path.find('\0') != std::string::npos || stat(folder_path.c_str(), &st) != 0)
    return tl::unexpected(fmt::format("Folder not found: {}", folder_path));

  std::vector<std::string> files;
  walk_regular_files(folder_path, [&](const std::string& path) { files.push_back(path); });
  OrderedReads reads(files, read_local_track,
                     std::min(std::max(1U, std::thread::hardware_concurrency()), kMaxReaderThreads));
  return store_tracks(db, reads);
}

}  // namespace morvanta
