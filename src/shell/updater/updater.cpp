/*
 * Finds an update through the configured endpoints and installs its package. Both the manifest and
 * the package go through one fetch helper, which bounds size and time and returns the body in
 * memory. Installation then runs in a fixed order: decode the key, download, verify the signature
 * over the downloaded bytes, and write those same bytes over the executable. A failure at an
 * earlier step returns before the executable is touched.
 */
#include "shell/updater/updater.h"

#include "common/atomic_file.h"
#include "common/http_client.h"
#include "common/web_address.h"
#include "shell/updater/minisign.h"

namespace morvanta {
namespace {


// Returns the body of a 200 answer, or an error that names the address. Progress is optional; the
// manifest fetch passes none.
tl::expected<std::string, std::string> fetch(const std::string& url, std::chrono::seconds timeout, std::size_t limit,
                                             const std::function<void(const UpdateProgress&)>* progress = nullptr) {
  if (!is_https_or_loopback_http(url)) return tl::unexpected("refusing to fetch " + url + ": not an https address");
  http::ClientOptions options;
  options.user_agent = "morvanta-updater";
  options.timeout = timeout;
  auto client = http::HttpClient::create(options);
  if (!client) return tl::unexpected(url + ": " + client.error().message);
  http::Request request;
  request.url = url;
  request.https_redirects_only = true;
  request.max_body_bytes = limit;
  // Makes Started precede the first chunk and be sent once; a download that delivers no part
  // reports neither event.
  bool started = false;
  if (progress)
    request.on_body_part = [&](std::string_view part, std::optional<std::uint64_t> announced_length) {
      if (!started) {
        started = true;
        (*progress)(UpdateProgress{UpdateProgress::Kind::Started, announced_length, 0});
      }
      (*progress)(UpdateProgress{UpdateProgress::Kind::Progress, std::nullopt, part.size()});
    };
  auto response = (*client)->send(request);
  if (!response && response.error().kind == http::HttpError::Kind::TooLarge)
    return tl::unexpected(url + ": the download is larger than allowed");
  if (!response) return tl::unexpected(url + ": " + response.error().message);
  if (response->status != 200) return tl::unexpected(url + ": HTTP status " + std::to_string(response->status));
  return std::move(response->body);
}

}  // namespace

Updater::Updater(UpdaterOptions options) : options_(std::move(options)) {}

tl::expected<std::optional<UpdateOffer>, std::string> Updater::check() const {
  // Survives to the final error when the endpoint list is empty.
  std::string last_error = "no update endpoints are configured";
  for (const std::string& endpoint : options_.endpoints) {
    // Caps a manifest at 1 MiB (1048576 bytes).
    auto text = fetch(endpoint, std::chrono::seconds(30), 1u << 20);
    if (!text) {
      last_error = text.error();
      continue;
    }
    auto offer = read_update_manifest(*text, options_.currentVersion, options_.target);
    // A readable manifest ends the search even when it offers nothing newer; later endpoints are
    // tried after failures alone.
    if (offer) return offer;
    last_error = offer.error();
  }
  return tl::unexpected("update check failed: " + last_error);
}

tl::expected<void, std::string> Updater::download_and_install(
    const UpdateOffer& offer, const std::function<void(const UpdateProgress&)>& progress) const {
  // Decoded before the download, so an unusable key costs no transfer.
  auto key = decode_minisign_public_key(options_.pubkey);
  if (!key) return tl::unexpected(key.error());
  auto package = fetch(offer.url, options_.timeout, options_.maxPackageBytes, &progress);
  if (!package) return tl::unexpected("update download failed: " + package.error());
  // Finished marks the end of the transfer; verification or writing can still fail afterwards.
  progress(UpdateProgress{UpdateProgress::Kind::Finished, std::nullopt, 0});
  if (auto verified = verify_minisign(*key, offer.signature, *package); !verified)
    return tl::unexpected("update not installed: " + verified.error());
  // Mode 0755 keeps the replaced file executable.
  return write_file_atomically(options_.executable, *package, 0755);
}

}  // namespace morvanta
