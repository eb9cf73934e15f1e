#pragma once
// One small HTTP client over libcurl. Requests carry their headers in the order
// given (duplicates such as two Cookie fields included); answers keep theirs in
// arrival order. Bodies come back as bytes; `decode_body_text` turns them into
// UTF-8 by the Content-Type charset (WHATWG labels, BOM first, U+FFFD for bad bytes).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace morvanta::http {

struct Header {
  std::string name;
  std::string value;
  bool operator==(const Header&) const = default;
};

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<Header> headers;
  std::optional<std::string> body;
  bool follow_redirects = true;  // at most ten
  bool https_redirects_only = false;  // a redirect to a plain-http address ends the exchange
  // A longer body ends the exchange with a TooLarge error.
  std::optional<std::size_t> max_body_bytes;
  // Sees each part of the body as it arrives, with the length the answer announced.
  std::function<void(std::string_view part, std::optional<std::uint64_t> announced_length)> on_body_part;

  Request& header(std::string name, std::string value) {
    headers.push_back({std::move(name), std::move(value)});
    return *this;
  }
};

struct Response {
  std::uint16_t status = 0;
  std::vector<Header> headers;  // in arrival order, names as sent
  std::string body;             // raw bytes (transfer and content encodings undone)
  std::string redirect;         // absolute target of a redirect that was not followed

  // First header with this name (compared without regard to ASCII case).
  std::optional<std::string_view> header(std::string_view name) const;
  std::vector<std::string_view> header_values(std::string_view name) const;
};

struct HttpError {
  enum class Kind : std::uint8_t {
    Builder,   // the request could not be built (bad URL, bad header value)
    Timeout,   // the overall time limit or a connect time-out ran out
    Connect,   // no connection could be made
    Transfer,  // the exchange broke off
    Status,    // an error status that a caller chose to treat as a failure
    Decode,    // the body could not be decoded
    TooLarge,  // the body passed the request's limit
  };
  Kind kind = Kind::Transfer;
  std::string message;
  std::uint16_t status = 0;  // Status only

  bool is_timeout() const { return kind == Kind::Timeout; }
  std::string display() const;
};

// The standard reason phrase of a status ("Not Found" for 404), or nothing.
std::optional<std::string_view> reason_phrase(std::uint16_t status);

// A header value is sendable when it holds only tabs and visible ASCII (32..126).
bool is_visible_ascii(std::string_view value);

struct ClientOptions {
  std::string user_agent;                // sent when a request sets no User-Agent
  std::chrono::milliseconds timeout{0};  // overall limit per request; 0 = none
  // Sees the raw header block of every request as it leaves (for checks in tests).
  std::function<void(std::string_view)> on_request_headers;
};

class HttpClient {
 public:
  static tl::expected<std::shared_ptr<HttpClient>, HttpError> create(ClientOptions options);

  // Sends the request and reads the whole answer. Statuses are answers, not errors.
  tl::expected<Response, HttpError> send(const Request& request) const;

  const ClientOptions& options() const { return options_; }

 private:
  explicit HttpClient(ClientOptions options) : options_(std::move(options)) {}
  ClientOptions options_;
};

// The charset parameter of a Content-Type value, when it parses as a media type.
std::optional<std::string> content_type_charset(std::string_view content_type);

// Decodes body bytes: a byte-order mark wins, else the charset's WHATWG encoding,
// else UTF-8. Malformed sequences become U+FFFD.
std::string decode_text(std::string_view bytes, std::optional<std::string_view> charset);

// decode_text with the response's Content-Type charset.
std::string decode_body_text(const Response& response);

}  // namespace morvanta::http
