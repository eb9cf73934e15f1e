// Fetching yt-dlp: the latest release's asset, checked against the digest list of the
// same release tag before anything is written.

#include <sodium.h>

#include <system_error>

#include "common/ascii_text.h"
#include "common/atomic_file.h"
#include "common/http_client.h"
#include "common/version.h"
#include "common/web_address.h"
#include "ytmusic/audio_extractor.h"

namespace morvanta {

namespace {

// A missing file sets ec, so it counts as unusable just like one that is too small. Exactly
// kExtractorMinBytes is still too small, because the comparison is strict.
bool is_usable_extractor(const std::filesystem::path& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  return !ec && size > kExtractorMinBytes;
}

// A digest list names a few dozen files.
constexpr std::size_t kChecksumListMaxBytes = 1 << 20;

bool is_success(std::uint16_t status) { return status >= 200 && status <= 299; }

// 404 gives "404 Not Found"; a code without a known phrase still gets a text through the fallback.
std::string status_text(std::uint16_t status) {
  return std::to_string(status) + " " + std::string(http::reason_phrase(status).value_or("<unknown status code>"));
}

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // Two digits per digest byte plus the terminating NUL that sodium_bin2hex writes: 32 * 2 + 1 =
  // 65.
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

// The folder address of a release asset: everything before its last path segment.
std::string release_folder(std::string_view asset_url) {
  // The query goes first, since a slash inside it would otherwise be taken for the last path
  // separator: ".../v1/yt-dlp_linux?x=a/b" becomes ".../v1/". Without any slash, npos + 1 wraps to
  // 0 and the result is empty.
  asset_url = asset_url.substr(0, asset_url.find_first_of("?#"));
  return std::string(asset_url.substr(0, asset_url.rfind('/') + 1));
}

// Fails closed: a list that cannot be fetched, answers with an error status or lacks the asset is
// reported as a mismatch too, so the caller writes nothing.
tl::expected<void, std::string> verify_checksum(const http::HttpClient& client, const std::string& folder,
                                                std::string_view body, const StopCheck& stop) {
  auto mismatch = [](const std::string& why) {
    return tl::unexpected("Downloaded yt-dlp engine does not match its published checksum: " + why);
  };
  http::Request request;
  request.url = folder + std::string(kExtractorChecksums);
  request.https_redirects_only = true;
  request.max_body_bytes = kChecksumListMaxBytes;
  request.stop_requested = stop;
  auto list = client.send(request);
  if (!list) return mismatch("the checksum list could not be fetched: " + list.error().display());
  if (!is_success(list->status)) return mismatch("the checksum list answered HTTP " + status_text(list->status));
  auto digest = listed_digest(list->body, kExtractorAsset);
  if (!digest) return mismatch("the checksum list has no line for " + std::string(kExtractorAsset));
  // Both sides are lower-case hexadecimal, so plain string equality is enough. A malformed digest
  // in the list simply never matches.
  if (*digest != sha256_hex(body)) return mismatch("its SHA-256 differs");
  return {};
}

// One download of the release's asset, checked and written whole; given up once no
// caller wants it any more.
tl::expected<std::filesystem::path, std::string> fetch_extractor(const MusicService& music,
                                                                 const std::filesystem::path& path,
                                                                 const StopCheck& stop) {
  auto client = http::HttpClient::create({"Morvanta/" + std::string(kAppVersion), music.extractor.fetchLimit, {}});
  if (!client) return tl::unexpected(client.error().display());
  // sodium_init answers 1 when the library is already initialised, so only a negative value is a
  // failure and repeated fetches pass.
  if (sodium_init() < 0) return tl::unexpected(std::string("libsodium could not be initialised"));

  // The latest release's asset redirects to its tagged address; the digest list is
  // taken from the same tag. Only https addresses are followed: the program is run.
  http::Request request;
  request.url = music.extractor.releaseSite + "/yt-dlp/yt-dlp/releases/latest/download/" + std::string(kExtractorAsset);
  // The redirect is taken by hand so that request.url ends up holding the tagged address. If it
  // kept the "latest" one, a release published between the two requests could pair this asset with
  // another release's list.
  request.follow_redirects = false;
  request.https_redirects_only = true;
  request.max_body_bytes = music.extractor.maxDownloadBytes;
  request.stop_requested = stop;
  auto answer = (*client)->send(request);
  // A direct 2xx answer skips this block and is used as it is; a 3xx without a target falls
  // through to the status check below and fails there.
  if (answer && answer->status >= 300 && answer->status <= 399 && !answer->redirect.empty()) {
    if (!is_https_or_loopback_http(answer->redirect))
      return tl::unexpected("Failed to download yt-dlp engine: refusing the redirect to " + answer->redirect +
                            ": not an https address");
    request.url = answer->redirect;
    request.follow_redirects = true;
    answer = (*client)->send(request);
  }
  if (!answer && answer.error().kind == http::HttpError::Kind::TooLarge)
    return tl::unexpected("Failed to download yt-dlp engine: the download is larger than " +
                          std::to_string(music.extractor.maxDownloadBytes) + " bytes");
  if (!answer) return tl::unexpected("Failed to download yt-dlp engine: " + answer.error().display());
  if (!is_success(answer->status)) return tl::unexpected("yt-dlp download HTTP " + status_text(answer->status));

  if (auto verified = verify_checksum(**client, release_folder(request.url), answer->body, stop); !verified)
    return tl::unexpected(verified.error());
  // This must stay after the verification: later calls accept the file by its size alone. Mode
  // 0755 makes it executable.
  if (auto written = write_file_atomically(path, answer->body, 0755); !written) return tl::unexpected(written.error());
  return path;
}

}  // namespace

// The first line with the name wins, and the whole name must match: "AB12  yt-dlp_linux" gives
// "ab12" for "yt-dlp_linux", while a line for "yt-dlp_linux_aarch64" is passed over. A last line
// without a newline is read too.
std::optional<std::string> listed_digest(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    auto end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    auto gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) continue;
    std::string_view digest = line.substr(0, gap);
    std::string_view rest = line.substr(gap);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.starts_with('*')) rest.remove_prefix(1);
    if (rest == name) return ascii_lower(digest);
  }
  return std::nullopt;
}

tl::expected<std::filesystem::path, std::string> ensure_extractor(const MusicService& music, const StopCheck& stop) {
  const auto path = music.engineDir / "yt-dlp";
  if (is_usable_extractor(path)) return path;
  auto stopped = []() -> tl::expected<std::filesystem::path, std::string> {
    return tl::unexpected(std::string(kExtractionStoppedText));
  };
  // Runs on SingleFlight's own thread and may outlast its callers, hence the copies of path and
  // stopped. The reference to music holds because installs is its member and waits for its runs
  // when destroyed.
  auto fetch = [&music, path, stopped](const StopCheck& fetchStop) -> tl::expected<std::filesystem::path, std::string> {
    // Written by the fetch this caller just missed.
    if (is_usable_extractor(path)) return path;
    auto fetched = fetch_extractor(music, path, fetchStop);
    // An interrupted download comes back as an ordinary error, so the stop check is asked again to
    // answer with the stopped text. A fetch that succeeded is kept even if the stop came
    // meanwhile.
    if (!fetched && stop_requested(fetchStop)) return stopped();
    return fetched;
  };
  return music.installs.run(path.string(), stop, fetch, stopped);
}

}  // namespace morvanta
