#pragma once
// The library's one error type. Every fallible TubeLink call answers a value or a
// TubeLinkError; `display_tubelink_error` gives the text shown to the user.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvanta::http {
struct HttpError;
}

namespace tubelink {

enum class UnavailableReason : std::uint8_t {
  AgeRestricted,
  Deleted,
  Geoblocked,
  UnsupportedClient,
  Private,
  Paid,
  Premium,
  MembersOnly,
  OfflineLivestream,
  IpBan,
  VpnBan,
  Captcha,
  TryAgain,
  Unplayable,
};

std::string_view unavailable_reason_text(UnavailableReason reason);
std::string_view unavailable_reason_name(UnavailableReason reason);

// What went wrong while getting data out of the service.
struct ExtractionFailure {
  enum class Kind : std::uint8_t {
    Unavailable,
    NotFound,
    BadRequest,
    InvalidData,
    Deobfuscation,
    Botguard,
    WrongResult,
    Redirect,
    DeserializationWarnings,
  };

  Kind kind = Kind::InvalidData;
  UnavailableReason reason = UnavailableReason::Unplayable;  // Unavailable only
  std::string id;                                            // NotFound only
  std::string msg;                                           // the text of every kind but DeserializationWarnings

  static ExtractionFailure unavailable(UnavailableReason reason, std::string msg);
  static ExtractionFailure not_found(std::string id, std::string msg);
  static ExtractionFailure bad_request(std::string msg);
  static ExtractionFailure invalid_data(std::string msg);
  static ExtractionFailure deobfuscation(std::string msg);
  static ExtractionFailure botguard(std::string msg);
  static ExtractionFailure wrong_result(std::string msg);
  static ExtractionFailure redirect(std::string msg);
  static ExtractionFailure deserialization_warnings();

  std::string display() const;
  std::string debug() const;
  bool operator==(const ExtractionFailure&) const = default;
};

struct AuthFailure {
  enum class Kind : std::uint8_t { NoLogin, DeviceCodeExpired, Refresh, Other };

  Kind kind = Kind::NoLogin;
  std::string msg;  // Refresh and Other only

  static AuthFailure no_login() { return {Kind::NoLogin, {}}; }
  static AuthFailure device_code_expired() { return {Kind::DeviceCodeExpired, {}}; }
  static AuthFailure refresh(std::string msg) { return {Kind::Refresh, std::move(msg)}; }
  static AuthFailure other(std::string msg) { return {Kind::Other, std::move(msg)}; }

  std::string display() const;
  std::string debug() const;
  bool operator==(const AuthFailure&) const = default;
};

struct TubeLinkError {
  enum class Kind : std::uint8_t { Extraction, Http, HttpStatus, Auth, Other };

  Kind kind = Kind::Other;
  ExtractionFailure extraction;  // Extraction only
  AuthFailure auth;              // Auth only
  std::uint16_t status = 0;      // HttpStatus only
  std::string msg;               // Http, HttpStatus (its message) and Other

  static TubeLinkError from(ExtractionFailure failure);
  static TubeLinkError from(AuthFailure failure);
  static TubeLinkError http(std::string msg);
  static TubeLinkError http_status(std::uint16_t status, std::string msg);
  static TubeLinkError other(std::string msg);

  bool is_extraction(ExtractionFailure::Kind k) const { return kind == Kind::Extraction && extraction.kind == k; }

  std::string display() const;
  std::string debug() const;
  bool operator==(const TubeLinkError&) const = default;
};

// The display text, for example "http status code: 503 message: x".
std::string display_tubelink_error(const TubeLinkError& error);

// A status error of the HTTP client becomes HttpStatus(status, ""), any other Http(text).
TubeLinkError error_from_http(const morvanta::http::HttpError& error);
// A JSON reader's message becomes Extraction(InvalidData(message)).
TubeLinkError error_from_json(std::string message);

// Rate limits, server errors, unreadable answers and "try again" are worth another attempt.
bool is_retryable_error(const TubeLinkError& error);

// Uniform integer in [0, bound). The program uses a per-thread generator; tests a fixed one.
using RandomSource = std::function<std::uint32_t(std::uint32_t bound)>;
RandomSource thread_random_source();

// Back-off after the failed attempt with this index (0 for the first), in milliseconds.
std::uint32_t retry_delay_ms(std::uint32_t attempt, const RandomSource& random);
std::uint32_t retry_delay_ms(std::uint32_t attempt);

// The message of the service's error answer {"error":{"message":...}}, or nothing.
std::optional<std::string> read_error_response(std::string_view body);

}  // namespace tubelink
