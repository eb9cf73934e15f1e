#include "tubelink/error.h"

#include <fmt/format.h>

#include <limits>
#include <random>

#include "common/http_client.h"
#include "common/json_value.h"
#include "tubelink/random_source.h"
#include "tubelink/retry_policy.h"

namespace tubelink {

namespace {

constexpr std::string_view kReasonTexts[] = {
    "age-restricted", "deleted",    "geoblocked",   "unsupported by client",
    "private",        "paid",       "premium-only", "members-only",
    "offline stream", "ip-ban",     "vpn-ban",      "captcha",
    "try again",      "unplayable",
};
constexpr std::string_view kReasonNames[] = {
    "AgeRestricted", "Deleted", "Geoblocked",  "UnsupportedClient", "Private",
    "Paid",          "Premium", "MembersOnly", "OfflineLivestream", "IpBan",
    "VpnBan",        "Captcha", "TryAgain",    "Unplayable",
};

// A text in double quotes, its quotes and backslashes escaped: enough to tell texts apart in logs.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

std::string_view unavailable_reason_text(UnavailableReason reason) {
  return kReasonTexts[static_cast<std::size_t>(reason)];
}

std::string_view unavailable_reason_name(UnavailableReason reason) {
  return kReasonNames[static_cast<std::size_t>(reason)];
}

ExtractionFailure ExtractionFailure::unavailable(UnavailableReason reason, std::string msg) {
  return {Kind::Unavailable, reason, {}, std::move(msg)};
}
ExtractionFailure ExtractionFailure::not_found(std::string id, std::string msg) {
  return {Kind::NotFound, {}, std::move(id), std::move(msg)};
}
ExtractionFailure ExtractionFailure::bad_request(std::string msg) { return {Kind::BadRequest, {}, {}, std::move(msg)}; }
ExtractionFailure ExtractionFailure::invalid_data(std::string msg) {
  return {Kind::InvalidData, {}, {}, std::move(msg)};
}
ExtractionFailure ExtractionFailure::deobfuscation(std::string msg) {
  return {Kind::Deobfuscation, {}, {}, std::move(msg)};
}
ExtractionFailure ExtractionFailure::botguard(std::string msg) { return {Kind::Botguard, {}, {}, std::move(msg)}; }
ExtractionFailure ExtractionFailure::wrong_result(std::string msg) {
  return {Kind::WrongResult, {}, {}, std::move(msg)};
}
ExtractionFailure ExtractionFailure::redirect(std::string msg) { return {Kind::Redirect, {}, {}, std::move(msg)}; }
ExtractionFailure ExtractionFailure::deserialization_warnings() { return {Kind::DeserializationWarnings, {}, {}, {}}; }

std::string ExtractionFailure::display() const {
  switch (kind) {
    case Kind::Unavailable:
      return fmt::format("content unavailable ({}). Reason (from YT): {}", unavailable_reason_text(reason), msg);
    case Kind::NotFound:
      return fmt::format("content `{}` was not found ({})", id, msg);
    case Kind::BadRequest:
      return fmt::format("bad request ({})", msg);
    case Kind::InvalidData:
      return fmt::format("invalid data from YT: {}", msg);
    case Kind::Deobfuscation:
      return fmt::format("deobfuscation error: {}", msg);
    case Kind::Botguard:
      return fmt::format("botguard error: {}", msg);
    case Kind::WrongResult:
      return fmt::format("wrong result from YT: {}", msg);
    case Kind::Redirect:
      return fmt::format("redirecting to: {}", msg);
    case Kind::DeserializationWarnings:
      return "warnings during deserialization/mapping";
  }
  return {};
}

std::string ExtractionFailure::debug() const {
  switch (kind) {
    case Kind::Unavailable:
      return fmt::format("Unavailable {{ reason: {}, msg: {} }}", unavailable_reason_name(reason), quoted(msg));
    case Kind::NotFound:
      return fmt::format("NotFound {{ id: {}, msg: {} }}", quoted(id), quoted(msg));
    case Kind::BadRequest:
      return "BadRequest(" + quoted(msg) + ")";
    case Kind::InvalidData:
      return "InvalidData(" + quoted(msg) + ")";
    case Kind::Deobfuscation:
      return "Deobfuscation(" + quoted(msg) + ")";
    case Kind::Botguard:
      return "Botguard(" + quoted(msg) + ")";
    case Kind::WrongResult:
      return "WrongResult(" + quoted(msg) + ")";
    case Kind::Redirect:
      return "Redirect(" + quoted(msg) + ")";
    case Kind::DeserializationWarnings:
      return "DeserializationWarnings";
  }
  return {};
}

std::string AuthFailure::display() const {
  switch (kind) {
    case Kind::NoLogin:
      return "you are not logged in";
    case Kind::DeviceCodeExpired:
      return "device code expired; try again";
    case Kind::Refresh:
      return fmt::format("error refreshing token: {}; log in again", msg);
    case Kind::Other:
      return fmt::format("unhandled OAuth error: {}", msg);
  }
  return {};
}

std::string AuthFailure::debug() const {
  switch (kind) {
    case Kind::NoLogin:
      return "NoLogin";
    case Kind::DeviceCodeExpired:
      return "DeviceCodeExpired";
    case Kind::Refresh:
      return "Refresh(" + quoted(msg) + ")";
    case Kind::Other:
      return "Other(" + quoted(msg) + ")";
  }
  return {};
}

TubeLinkError TubeLinkError::from(ExtractionFailure failure) {
  TubeLinkError e;
  e.kind = Kind::Extraction;
  e.extraction = std::move(failure);
  return e;
}

TubeLinkError TubeLinkError::from(AuthFailure failure) {
  TubeLinkError e;
  e.kind = Kind::Auth;
  e.auth = std::move(failure);
  return e;
}

TubeLinkError TubeLinkError::http(std::string msg) {
  TubeLinkError e;
  e.kind = Kind::Http;
  e.msg = std::move(msg);
  return e;
}

TubeLinkError TubeLinkError::http_status(std::uint16_t status, std::string msg) {
  TubeLinkError e;
  e.kind = Kind::HttpStatus;
  e.status = status;
  e.msg = std::move(msg);
  return e;
}

TubeLinkError TubeLinkError::other(std::string msg) {
  TubeLinkError e;
  e.kind = Kind::Other;
  e.msg = std::move(msg);
  return e;
}

std::string TubeLinkError::display() const {
  switch (kind) {
    case Kind::Extraction:
      return fmt::format("extraction error: {}", extraction.display());
    case Kind::Http:
      return fmt::format("http error: {}", msg);
    case Kind::HttpStatus:
      return fmt::format("http status code: {} message: {}", status, msg);
    case Kind::Auth:
      return fmt::format("auth error: {}", auth.display());
    case Kind::Other:
      return fmt::format("error: {}", msg);
  }
  return {};
}

std::string TubeLinkError::debug() const {
  switch (kind) {
    case Kind::Extraction:
      return "Extraction(" + extraction.debug() + ")";
    case Kind::Http:
      return "Http(" + quoted(msg) + ")";
    case Kind::HttpStatus:
      return fmt::format("HttpStatus({}, {})", status, quoted(msg));
    case Kind::Auth:
      return "Auth(" + auth.debug() + ")";
    case Kind::Other:
      return "Other(" + quoted(msg) + ")";
  }
  return {};
}

std::string display_tubelink_error(const TubeLinkError& error) { return error.display(); }

TubeLinkError error_from_http(const morvanta::http::HttpError& error) {
  if (error.kind == morvanta::http::HttpError::Kind::Status) return TubeLinkError::http_status(error.status, "");
  return TubeLinkError::http(error.display());
}

TubeLinkError error_from_json(std::string message) {
  return TubeLinkError::from(ExtractionFailure::invalid_data(std::move(message)));
}

bool is_retryable_error(const TubeLinkError& error) {
  switch (error.kind) {
    case TubeLinkError::Kind::Extraction:
      return error.extraction.kind == ExtractionFailure::Kind::InvalidData ||
             (error.extraction.kind == ExtractionFailure::Kind::Unavailable &&
              error.extraction.reason == UnavailableReason::TryAgain);
    case TubeLinkError::Kind::HttpStatus:
      return error.status == 429 || (error.status >= 500 && error.status <= 599);
    default:
      return false;
  }
}

RandomSource thread_random_source() {
  return [](std::uint32_t bound) -> std::uint32_t {
    thread_local std::mt19937 generator{std::random_device{}()};
    if (bound == 0) return 0;
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(generator);
  };
}

std::uint32_t retry_delay_ms(std::uint32_t attempt, const RandomSource& random) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t factor = 1;
  for (std::uint32_t i = 0; i < attempt && factor <= kMax; ++i) factor *= 3;
  if (factor > kMax) factor = kMax;
  std::uint64_t product = factor * (800 + random(700));
  if (product > kMax || product >= 60000) return 60000;
  return static_cast<std::uint32_t>(product < 1000 ? 1000 : product);
}

std::uint32_t retry_delay_ms(std::uint32_t attempt) { return retry_delay_ms(attempt, thread_random_source()); }

std::optional<std::string> read_error_response(std::string_view body) {
  // A key given twice makes the answer unreadable, as it does for every model.
  auto only = [](const morvanta::json::Value& object, std::string_view key) -> const morvanta::json::Value* {
    const morvanta::json::Value* found = nullptr;
    for (const auto& [name, value] : object.as_object()) {
      if (name != key) continue;
      if (found) return nullptr;
      found = &value;
    }
    return found;
  };
  auto root = morvanta::json::parse(body);
  if (!root || !root->is_object()) return std::nullopt;
  const morvanta::json::Value* error = only(*root, "error");
  if (!error || !error->is_object()) return std::nullopt;
  const morvanta::json::Value* message = only(*error, "message");
  if (!message || !message->is_string()) return std::nullopt;
  return message->as_string();
}

}  // namespace tubelink
