#include "ytmusic/audio_extractor.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "common/fnv1a.h"
#include "common/service_id.h"
#include "common/utf8_text.h"
#include "platform/child_process.h"

namespace morvanta {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 13> kPrimaryArgs{
    "--js-runtimes",  "node", "--js-runtimes", "deno", "--concurrent-fragments", "4", "--socket-timeout", "12", "-f",
    "bestaudio[ext=m4a]/bestaudio[acodec^=mp4a]/bestaudio", "--no-playlist", "--no-part", "--quiet"};
constexpr std::array<std::string_view, 9> kFallbackArgs{
    "--concurrent-fragments", "4", "--socket-timeout", "12", "-f", "bestaudio[ext=m4a]/bestaudio", "--no-playlist",
    "--no-part", "--quiet"};

// Looked for in this order after a run; m4a is the one asked for first.
constexpr std::array<std::string_view, 7> kResultExtensions{"m4a", "mp3", "ogg", "flac", "wav", "webm", "opus"};
// What a failed run may leave behind.
constexpr std::array<std::string_view, 5> kLeftoverExtensions{"m4a", "webm", "opus", "mp3", "ogg"};

constexpr std::string_view kDefaultFailure = "Audio extraction failed";
// yt-dlp with --quiet writes a few lines; more than this is a run gone wrong.
constexpr std::size_t kMaxOutputBytes = 1 << 20;

fs::path output_file(const fs::path& outDir, std::string_view baseName, std::string_view ext) {
  return outDir / (std::string(baseName) + "." + std::string(ext));
}

void remove_leftovers(const fs::path& outDir, std::string_view baseName) {
  for (auto ext : kLeftoverExtensions) {
    fs::path file = output_file(outDir, baseName, ext);
    std::error_code ec;
    if (!fs::exists(file, ec)) continue;
    auto size = fs::file_size(file, ec);
    if (ec || size <= kLeftoverMaxBytes) fs::remove(file, ec);
  }
}

std::optional<ExtractedAudio> find_result(const fs::path& outDir, std::string_view baseName) {
  for (auto ext : kResultExtensions) {
    fs::path file = output_file(outDir, baseName, ext);
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (!ec && size > kLeftoverMaxBytes) return ExtractedAudio{file, std::string(ext), ext == "m4a" ? 140u : 160u};
  }
  return std::nullopt;
}

// A base name is one file name: no separators, no control characters, not "." or "..".
bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxBaseNameBytes) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
}

std::vector<std::string> command_line(std::span<const std::string_view> set, const std::string& outputTemplate,
                                      const std::string& watchUrl) {
  std::vector<std::string> args(set.begin(), set.end());
  args.push_back("-o");
  args.push_back(outputTemplate);
  args.push_back("--");
  args.push_back(watchUrl);
  return args;
}

std::string seconds_text(std::chrono::milliseconds limit) {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
}

constexpr std::string_view kStagingPrefix = ".incomplete-";
constexpr std::size_t kStagingHashDigits = 16;

// Removes the folder's entries whose names match; failures are ignored.
void remove_matching(const fs::path& dir, const std::function<bool(std::string_view)>& matches) {
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (matches(it->path().filename().string())) found.push_back(it->path());
  for (const auto& file : found) fs::remove(file, ec);
}

// Everything a run under this staging name wrote: its output files and the pieces
// yt-dlp keeps beside them (fragments, its .ytdl state), also those of a killed run.
void remove_staged(const fs::path& outDir, std::string_view baseName) {
  const std::string prefix = staging_name(baseName) + ".";
  remove_matching(outDir, [&](std::string_view name) { return name.starts_with(prefix); });
}

// ".incomplete-", sixteen lower-case hexadecimal digits, a point: no other name.
bool is_staged_file_name(std::string_view name) {
  if (!name.starts_with(kStagingPrefix)) return false;
  name.remove_prefix(kStagingPrefix.size());
  if (name.size() <= kStagingHashDigits || name[kStagingHashDigits] != '.') return false;
  return std::all_of(name.begin(), name.begin() + kStagingHashDigits,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// This run's result moved to its real name.
tl::expected<std::optional<ExtractedAudio>, std::string> take_result(const fs::path& outDir,
                                                                     std::string_view baseName) {
  auto staged = find_result(outDir, staging_name(baseName));
  if (!staged) return std::nullopt;
  fs::path final_path = output_file(outDir, baseName, staged->ext);
  std::error_code ec;
  fs::rename(staged->path, final_path, ec);
  if (ec) return tl::unexpected(std::string(kDefaultFailure) + ": " + ec.message());
  remove_staged(outDir, baseName);
  staged->path = final_path;
  return staged;
}

tl::expected<ExtractedAudio, std::string> stopped() { return tl::unexpected(std::string(kExtractionStoppedText)); }

tl::expected<ExtractedAudio, std::string> run_sets(const MusicService& music, const fs::path& program,
                                                   std::string_view videoId, const fs::path& outDir,
                                                   std::string_view baseName, const StopCheck& stop) {
  const std::string outputTemplate = output_template(outDir, staging_name(baseName));
  const std::string watchUrl = music.extractor.musicSite + "/watch?v=" + std::string(videoId);
  std::string message(kDefaultFailure);
  for (std::span<const std::string_view> set : {std::span<const std::string_view>(kPrimaryArgs),
                                                std::span<const std::string_view>(kFallbackArgs)}) {
    // yt-dlp keeps an output file that exists as already downloaded: what a failed run
    // left must not become the next run's result.
    remove_staged(outDir, baseName);
    auto run = platform::run_child(program, command_line(set, outputTemplate, watchUrl),
                                   {music.extractor.runLimit, kMaxOutputBytes, stop, &music.children});
    if (!run) {
      switch (run.error().kind) {
        case platform::ChildError::Kind::TimedOut:
          return tl::unexpected(std::string(kDefaultFailure) + ": yt-dlp did not finish within " +
                                seconds_text(music.extractor.runLimit) + " seconds and was stopped");
        case platform::ChildError::Kind::OutputTooLarge:
          return tl::unexpected(std::string(kDefaultFailure) + ": yt-dlp wrote more than " +
                                std::to_string(kMaxOutputBytes) + " bytes of output and was stopped");
        case platform::ChildError::Kind::Stopped:
          return stopped();
        case platform::ChildError::Kind::Launch:
          break;
      }
      return tl::unexpected("Failed to launch audio extractor: " + run.error().message);
    }
    if (run->exitCode == 0) {
      auto found = take_result(outDir, baseName);
      if (!found) return tl::unexpected(found.error());
      if (*found) return **found;
      continue;
    }
    if (auto text = extractor_failure_text(run->err); !text.empty())
      message = std::string(kDefaultFailure) + ": " + text;
  }
  return tl::unexpected(message);
}

tl::expected<ExtractedAudio, std::string> run_extractor(const MusicService& music, const fs::path& program,
                                                        std::string_view videoId, const fs::path& outDir,
                                                        std::string_view baseName, const StopCheck& stop) {
  auto result = run_sets(music, program, videoId, outDir, baseName, stop);
  // A failed or stopped run leaves no partial file behind.
  if (!result) remove_staged(outDir, baseName);
  return result;
}

}  // namespace

// A run writes under a hidden staging name and its result is renamed into place, so
// that nothing reading the folder meanwhile (a play probing the stream cache) takes a
// file that is still being written. The name is short and fixed in length (FNV-1a of
// the base name), so it fits wherever the real name fits.
std::string staging_name(std::string_view baseName) {
  char hex[kStagingHashDigits + 1];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a_64(baseName)));
  return std::string(kStagingPrefix) + hex;
}

void remove_staged_leftovers(const fs::path& dir) { remove_matching(dir, is_staged_file_name); }

std::string output_template(const fs::path& outDir, std::string_view baseName) {
  std::string escaped;
  for (char c : (outDir / std::string(baseName)).string()) {
    escaped += c;
    if (c == '%') escaped += '%';
  }
  return escaped + ".%(ext)s";
}

std::string extractor_failure_text(std::string_view standardError) {
  const std::string text = utf8_lossy(standardError);
  std::string_view rest = text;
  while (!rest.empty()) {
    auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find("ERROR:") != std::string_view::npos) return std::string(line);
  }
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  auto first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

tl::expected<ExtractedAudio, std::string> extract_audio(const MusicService& music, std::string_view videoId,
                                                        const fs::path& outDir, std::string_view baseName,
                                                        const StopCheck& stop) {
  if (!is_safe_service_id(videoId)) return tl::unexpected("Invalid YouTube Music video id: " + std::string(videoId));
  if (!is_plain_file_name(baseName)) return tl::unexpected("Invalid file name: " + std::string(baseName));
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) return tl::unexpected(ec.message());
  fs::create_directories(music.engineDir, ec);

  std::string key = (fs::weakly_canonical(outDir, ec) / std::string(baseName)).string();
  if (ec) key = (outDir / std::string(baseName)).lexically_normal().string();
  // Every caller also stops when the program quits.
  const StopCheck caller = [&] { return music.children.ended() || stop_requested(stop); };
  auto work = [&music, videoId = std::string(videoId), outDir, baseName = std::string(baseName)](
                  const StopCheck& runStop) -> tl::expected<ExtractedAudio, std::string> {
    remove_leftovers(outDir, baseName);
    // A finished file of an earlier call is the answer without a run.
    if (auto done = find_result(outDir, baseName)) return *done;
    auto program = ensure_extractor(music, runStop);
    if (!program) return tl::unexpected(program.error());
    auto slot = music.runs.acquire(runStop);
    if (!slot) return stopped();
    return run_extractor(music, *program, videoId, outDir, baseName, runStop);
  };
  return music.extractions.run(key, caller, work, stopped);
}

}  // namespace morvanta
