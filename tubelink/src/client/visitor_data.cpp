/*
 * Obtains visitor data from the music site and keeps a small pool of it for reuse. A caller gets a
 * random pooled value, or waits for a fetch when the pool is empty, and after enough uses a
 * refresh is handed to the spawner. A fetch sends its request with no lock held, looks for the
 * value in the cookies first and in the page body second, and then adds it to the pool under the
 * exclusive lock.
 */
#include <re2/re2.h>

#include "client/request_context.h"
#include "client/visitor_data_pool.h"
#include "common/warning_log.h"

namespace tubelink {

namespace {

const re2::RE2& visitor_data_pattern() {
  // The static local is compiled on the first call and then shared, since building an RE2 costs
  // far more than matching with it.
  static const re2::RE2 pattern(R"re("visitorData":"([\w\d_\-%]+?)")re");
  return pattern;
}

// "__Secure-YEC=<value>;..." gives <value>.
std::optional<std::string> visitor_data_from_cookies(const morvanta::http::Response& response) {
  constexpr std::string_view kPrefix = "__Secure-YEC=";
  for (std::string_view value : response.header_values("Set-Cookie")) {
    if (!morvanta::http::is_visible_ascii(value) || !value.starts_with(kPrefix)) continue;
    std::string_view rest = value.substr(kPrefix.size());
    std::size_t end = rest.find(';');
    // A cookie with no semicolon or an empty value is passed over and the next one is tried;
    // "__Secure-YEC=abc; Path=/" gives "abc".
    if (end == std::string_view::npos || end == 0) continue;
    return std::string(rest.substr(0, end));
  }
  return std::nullopt;
}

}  // namespace

tl::expected<std::string, TubeLinkError> VisitorDataPool::get_visitor_data() {
  // fetch_add returns the count before the increment, so the calls that see 0 to 49 pass and the
  // one that sees 50 starts a refresh. The reset comes before the spawn so that the calls after it
  // do not each start another.
  if (uses_.fetch_add(1) >= kRefreshAfter) {
    uses_.store(0);
    // The captured shared pointer keeps the pool alive until the job ends, so the pool must itself
    // be owned by a shared_ptr.
    spawner_([pool = shared_from_this()] {
      if (auto fetched = pool->fetch_visitor_data(); !fetched)
        morvanta::warn_once("tubelink", "visitor data not refreshed", fetched.error().display());
    });
  }
  {
    // The inner scope releases this lock before the fetch below, which takes the same mutex
    // exclusively and would otherwise deadlock.
    std::shared_lock lock(lock_);
    if (!values_.empty()) return values_[random_(static_cast<std::uint32_t>(values_.size()))];
  }
  return fetch_visitor_data();
}

tl::expected<std::string, TubeLinkError> VisitorDataPool::fetch_visitor_data() {
  morvanta::http::Request request;
  request.url = music_site_;
  request.header("Origin", std::string(kMusicOrigin))
      .header("Referer", std::string(kMusicOrigin))
      .header("Cookie", std::string(kConsentCookie));
  auto response = http_->send(request);
  if (!response) return tl::unexpected(error_from_http(response.error()));

  std::optional<std::string> value = visitor_data_from_cookies(*response);
  // The status matters only when no cookie gave a value; a usable cookie is accepted whatever the
  // status.
  if (!value) {
    if (response->status < 200 || response->status > 299)
      return tl::unexpected(TubeLinkError::from(
          ExtractionFailure::invalid_data("Could not get visitor data, status: " + std::to_string(response->status))));
    std::string body = morvanta::http::decode_body_text(*response);
    std::string found;
    if (!re2::RE2::PartialMatch(body, visitor_data_pattern(), &found))
      return tl::unexpected(
          TubeLinkError::from(ExtractionFailure::invalid_data("Could not find visitor data on html page")));
    value = std::move(found);
  }

  uses_.store(0);
  // Trimming runs before the append, so the pool peaks at kKeep + 1: with 20 values the oldest
  // goes, 19 stay, and the new one makes 20.
  std::unique_lock lock(lock_);
  while (values_.size() > kKeep) values_.erase(values_.begin());
  values_.push_back(*value);
  return *value;
}

void VisitorDataPool::discard_visitor_data(std::string_view value) {
  std::unique_lock lock(lock_);
  for (auto it = values_.begin(); it != values_.end(); ++it) {
    if (*it == value) {
      values_.erase(it);
      return;
    }
  }
}

std::vector<std::string> VisitorDataPool::values() const {
  std::shared_lock lock(lock_);
  return values_;
}

}  // namespace tubelink
