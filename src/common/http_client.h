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

#include "common/content_type.h"
#include "common/http_error.h"
#include "common/http_header.h"
#include "common/http_request.h"
#include "common/http_response.h"
#include "common/text_decoding.h"

namespace morvanta::http {

struct ClientOptions {
  std::string user_agent;                // sent when a request sets no User-Agent
  std::chrono::milliseconds timeout{0};  // overall limit per request; 0 = none
  // Sees the raw header block of every request as it leaves (for checks in tests).
  std::function<void(std::string_view)> on_request_headers;
  // An exchange in which no byte moves for this long ends as timed out; 0 = never.
  // Checked about once a second.
  std::chrono::milliseconds stall_limit{0};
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

// decode_text with the response's Content-Type charset.
std::string decode_body_text(const Response& response);

}  // namespace morvanta::http
