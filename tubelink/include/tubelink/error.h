#pragma once
// The library's one error type. Every fallible TubeLink call answers a value or a
// TubeLinkError; `display_tubelink_error` gives the text shown to the user.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tubelink/auth_failure.h"
#include "tubelink/extraction_failure.h"

namespace morvanta::http {
struct HttpError;
}

namespace tubelink {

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

// The message of the service's error answer {"error":{"message":...}}, or nothing.
std::optional<std::string> read_error_response(std::string_view body);

}  // namespace tubelink
