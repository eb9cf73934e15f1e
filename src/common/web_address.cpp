/*
 * Judges and normalises web addresses using curl's own URL parser. Both public functions parse the
 * address, turn it away unless it is plain, and only then read its parts.
 */
#include "common/web_address.h"

#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include <curl/curl.h>

namespace morvanta {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// An address as curl itself reads it, so the checks and the fetch agree.
class ParsedUrl {
 public:
  explicit ParsedUrl(std::string_view url) : url_(curl_url()) {
    // With flags of 0 curl refuses an address without a scheme, such as "example.com", instead of
    // guessing one. A refused address leaves the pointer empty, which plain() answers with false.
    if (url_ && curl_url_set(url_.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) url_.reset();
  }
  // Parsed, without a user name, password or login options.
  bool plain() const {
    return url_ && !part(CURLUPART_USER) && !part(CURLUPART_PASSWORD) && !part(CURLUPART_OPTIONS);
  }
  std::optional<std::string> part(CURLUPart which, unsigned flags = 0) const {
    char* text = nullptr;
    if (curl_url_get(url_.get(), which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string value(text);
    // The text belongs to the caller and was allocated by curl, so it is copied first and then
    // released with curl's own function.
    curl_free(text);
    return value;
  }

 private:
  std::unique_ptr<CURLU, UrlDeleter> url_;
};

}  // namespace

bool is_https_or_loopback_http(std::string_view url) {
  ParsedUrl parsed(url);
  if (!parsed.plain()) return false;
  auto scheme = parsed.part(CURLUPART_SCHEME);
  auto host = parsed.part(CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return false;
  if (*scheme == "https") return true;
  return *scheme == "http" && *host == "127.0.0.1";
}

std::optional<std::string> web_origin(std::string_view url) {
  ParsedUrl parsed(url);
  if (!parsed.plain()) return std::nullopt;
  auto scheme = parsed.part(CURLUPART_SCHEME);
  auto host = parsed.part(CURLUPART_HOST);
  auto port = parsed.part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || host->empty() || !port) return std::nullopt;
  for (char& c : *host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return *scheme + "://" + *host + ":" + *port;
}

}  // namespace morvanta
