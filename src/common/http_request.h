#pragma once
// What a request carries: method, address, headers in the order given, body, and
// how its answer is read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/http_header.h"

namespace morvanta::http {

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<Header> headers;
  std::optional<std::string> body;
  bool follow_redirects = true;  // at most ten
  bool https_redirects_only = false;  // a redirect to a plain-http address ends the exchange
  // A longer body ends the exchange with a TooLarge error.
  std::optional<std::size_t> max_body_bytes;
  // Asked during the exchange, at least about once a second; true ends it with a
  // Transfer error.
  std::function<bool()> stop_requested;
  // Sees each part of the body as it arrives, with the length the answer announced.
  std::function<void(std::string_view part, std::optional<std::uint64_t> announced_length)> on_body_part;

  Request& header(std::string name, std::string value) {
    headers.push_back({std::move(name), std::move(value)});
    return *this;
  }
};

}  // namespace morvanta::http
