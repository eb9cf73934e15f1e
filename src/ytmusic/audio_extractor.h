#pragma once
// Audio extraction with yt-dlp: the executable is fetched into the extractor folder on
// first need, then run as a child process that writes outDir/baseName.<ext>.
//
//   auto audio = extract_audio(music, "dQw4w9WgXcQ", cacheDir, "dQw4w9WgXcQ");
//   // audio->path, audio->ext ("m4a"), audio->kbps (140)

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "common/stop_check.h"
#include "ytmusic/extracted_audio.h"
#include "ytmusic/music_service.h"

namespace morvanta {

// The executable counts only above this size; smaller files are fetched again.
inline constexpr std::uintmax_t kExtractorMinBytes = 1000000;
// An output file of this size or less is a leftover of a failed run.
inline constexpr std::uintmax_t kLeftoverMaxBytes = 8192;
// The longest base name whose output file (".opus" and the like appended) still fits
// the file systems' 255-byte name limit. Staging names are short and fixed in length.
inline constexpr std::size_t kMaxBaseNameBytes = 255 - std::string_view(".opus").size();

// The release asset saved as bin/yt-dlp, and the digest list published beside it.
#if defined(__aarch64__)
inline constexpr std::string_view kExtractorAsset = "yt-dlp_linux_aarch64";
#else
inline constexpr std::string_view kExtractorAsset = "yt-dlp_linux";
#endif
inline constexpr std::string_view kExtractorChecksums = "SHA2-256SUMS";

// The digest a "sha256sum" list gives for exactly this file name ("<hex>  <name>" or
// "<hex> *<name>"), lower-cased, or nothing.
std::optional<std::string> listed_digest(std::string_view list, std::string_view name);

// The answer of a call that stopped early: its caller gave up, or the program quits.
inline constexpr std::string_view kExtractionStoppedText = "Audio extraction stopped before it finished";

// bin/yt-dlp, fetched from the latest release when missing (one fetch at a time) and
// written only after its SHA-256 matches the list of the same release. A caller
// waiting for another's fetch leaves when its stop check says so.
tl::expected<std::filesystem::path, std::string> ensure_extractor(const MusicService& music,
                                                                  const StopCheck& stop = {});

// Runs yt-dlp for the video (its id checked first) into outDir/baseName.<ext>: written
// under a hidden staging name (.incomplete-<hash>.<ext>), renamed when complete. A
// finished file already there is answered without a run. A call for an output that
// another call is extracting waits for it and shares its result. At most
// kExtractionRuns runs at once; a call whose stop check turns true (a play that a newer
// one overtook) leaves, and the run is killed once no caller wants it.
tl::expected<ExtractedAudio, std::string> extract_audio(const MusicService& music, std::string_view videoId,
                                                        const std::filesystem::path& outDir,
                                                        std::string_view baseName, const StopCheck& stop = {});

// The hidden name, without extension, under which a run for this base name writes.
std::string staging_name(std::string_view baseName);

// Removes every file that runs cut short by the program's end left in the folder (for
// start-up, before any run).
void remove_staged_leftovers(const std::filesystem::path& dir);

// yt-dlp's -o value: outDir/baseName.%(ext)s with every other "%" doubled.
std::string output_template(const std::filesystem::path& outDir, std::string_view baseName);

// The message of a failed run: the first standard-error line holding "ERROR:", else
// the whole text trimmed; empty when there is nothing to say.
std::string extractor_failure_text(std::string_view standardError);

}  // namespace morvanta
