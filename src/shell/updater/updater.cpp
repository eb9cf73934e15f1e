#include "shell/updater/updater.h"

#include <curl/curl.h>

#include "common/atomic_file.h"
#include "common/json_read.h"
#include "common/json_value.h"
#include "common/json_write.h"
#include "shell/updater/minisign.h"
#include "shell/updater/semver.h"

namespace morvanta {
namespace {

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

struct Transfer {
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
  bool started = false;
  CURL* curl = nullptr;
  const std::function<void(const UpdateProgress&)>* progress = nullptr;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  if (t->body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;
  }
  if (t->progress && !t->started) {
    t->started = true;
    curl_off_t length = -1;
    curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    UpdateProgress started{UpdateProgress::Kind::Started, std::nullopt, 0};
    if (length >= 0) started.contentLength = static_cast<std::uint64_t>(length);
    (*t->progress)(started);
  }
  t->body.append(data, n);
  if (t->progress) (*t->progress)(UpdateProgress{UpdateProgress::Kind::Progress, std::nullopt, n});
  return n;
}

tl::expected<std::string, std::string> fetch(const std::string& url, std::chrono::seconds timeout, std::size_t limit,
                                             const std::function<void(const UpdateProgress&)>* progress = nullptr) {
  if (!is_allowed_update_url(url)) return tl::unexpected("refusing to fetch " + url + ": not an https address");
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return tl::unexpected(std::string("cannot start an HTTP request"));
  Transfer t;
  t.limit = limit;
  t.curl = curl.get();
  t.progress = progress;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, static_cast<long>(timeout.count()));
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "morvanta-updater");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &t);
  CURLcode rc = curl_easy_perform(curl.get());
  if (t.tooLarge) return tl::unexpected(url + ": the download is larger than allowed");
  if (rc != CURLE_OK) return tl::unexpected(url + ": " + curl_easy_strerror(rc));
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) return tl::unexpected(url + ": HTTP status " + std::to_string(status));
  return std::move(t.body);
}

tl::expected<std::string, std::string> string_field(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  if (!v) return tl::unexpected("invalid update manifest: " + json::missing_field(key));
  auto s = json::read_string(*v);
  if (!s) return tl::unexpected("invalid update manifest: " + s.error());
  return s;
}

std::optional<std::string> optional_string(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  return v && v->is_string() ? std::optional<std::string>(v->as_string()) : std::nullopt;
}


}  // namespace

bool is_allowed_update_url(std::string_view url) {
  // Decide on the address as curl itself reads it, so the check and the fetch agree.
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return false;
  auto part = [&](CURLUPart which) -> std::optional<std::string> {
    char* text = nullptr;
    if (curl_url_get(parsed.get(), which, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
  };
  if (part(CURLUPART_USER) || part(CURLUPART_PASSWORD) || part(CURLUPART_OPTIONS)) return false;
  auto scheme = part(CURLUPART_SCHEME);
  auto host = part(CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return false;
  if (*scheme == "https") return true;
  return *scheme == "http" && *host == "127.0.0.1";
}

Updater::Updater(UpdaterOptions options) : options_(std::move(options)) {}

tl::expected<std::optional<UpdateOffer>, std::string> Updater::read_manifest(const std::string& text) const {
  auto doc = json::parse(text);
  if (!doc) return tl::unexpected("invalid update manifest: " + doc.error());
  if (!doc->is_object()) return tl::unexpected(std::string("invalid update manifest: not an object"));
  auto version = string_field(*doc, "version");
  if (!version) return tl::unexpected(version.error());
  auto offered = parse_semver(*version);
  if (!offered) return tl::unexpected("invalid update manifest: " + offered.error());
  auto current = parse_semver(options_.currentVersion);
  if (!current) return tl::unexpected(current.error());
  if (!(*offered > *current)) return std::optional<UpdateOffer>{};

  const json::Value* platforms = doc->find("platforms");
  const json::Value* platform = platforms ? platforms->find(options_.target) : nullptr;
  if (!platform) return tl::unexpected("the update " + *version + " has no package for " + options_.target);
  auto url = string_field(*platform, "url");
  if (!url) return tl::unexpected(url.error());
  auto signature = string_field(*platform, "signature");
  if (!signature) return tl::unexpected(signature.error());
  auto signature_text = decode_base64(*signature);
  if (!signature_text) return tl::unexpected(std::string("invalid update manifest: the signature is not Base64"));

  UpdateOffer offer;
  offer.version = *version;
  offer.currentVersion = options_.currentVersion;
  offer.date = optional_string(*doc, "pub_date");
  offer.body = optional_string(*doc, "notes");
  offer.url = std::move(*url);
  offer.signature = std::move(*signature_text);
  return std::optional<UpdateOffer>(std::move(offer));
}

tl::expected<std::optional<UpdateOffer>, std::string> Updater::check() const {
  std::string last_error = "no update endpoints are configured";
  for (const std::string& endpoint : options_.endpoints) {
    auto text = fetch(endpoint, std::chrono::seconds(30), 1u << 20);
    if (!text) {
      last_error = text.error();
      continue;
    }
    auto offer = read_manifest(*text);
    if (offer) return offer;
    last_error = offer.error();
  }
  return tl::unexpected("update check failed: " + last_error);
}

tl::expected<void, std::string> Updater::download_and_install(
    const UpdateOffer& offer, const std::function<void(const UpdateProgress&)>& progress) const {
  auto key = decode_minisign_public_key(options_.pubkey);
  if (!key) return tl::unexpected(key.error());
  auto package = fetch(offer.url, options_.timeout, options_.maxPackageBytes, &progress);
  if (!package) return tl::unexpected("update download failed: " + package.error());
  progress(UpdateProgress{UpdateProgress::Kind::Finished, std::nullopt, 0});
  if (auto verified = verify_minisign(*key, offer.signature, *package); !verified)
    return tl::unexpected("update not installed: " + verified.error());
  return write_file_atomically(options_.executable, *package, 0755);
}

std::string write_update_offer(const UpdateOffer& offer) {
  std::string out = "{";
  json::write_key(out, "version", true);
  json::write_string(out, offer.version);
  json::write_key(out, "currentVersion");
  json::write_string(out, offer.currentVersion);
  json::write_key(out, "date");
  json::write_optional(out, offer.date, json::write_string);
  json::write_key(out, "body");
  json::write_optional(out, offer.body, json::write_string);
  out += '}';
  return out;
}

std::string write_update_progress(const UpdateProgress& progress) {
  switch (progress.kind) {
    case UpdateProgress::Kind::Started: {
      std::string out = R"({"event":"Started","data":{"contentLength":)";
      json::write_optional(out, progress.contentLength, json::write_u64);
      return out + "}}";
    }
    case UpdateProgress::Kind::Progress: {
      std::string out = R"({"event":"Progress","data":{"chunkLength":)";
      json::write_u64(out, progress.chunkLength);
      return out + "}}";
    }
    case UpdateProgress::Kind::Finished: return R"({"event":"Finished"})";
  }
  return "null";
}

}  // namespace morvanta
