#pragma once
// An answer: its status, its headers in arrival order and its body bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/http_header.h"

namespace morvanta::http {

struct Response {
  std::uint16_t status = 0;
  std::vector<Header> headers;  // in arrival order, names as sent
  std::string body;             // raw bytes (transfer and content encodings undone)
  std::string redirect;         // absolute target of a redirect that was not followed

  // First header with this name (compared without regard to ASCII case).
  std::optional<std::string_view> header(std::string_view name) const;
  std::vector<std::string_view> header_values(std::string_view name) const;
};

// Takes one line of an answer's header block as the transfer hands it over (its line break
// with it or not): a status line starts the block again (after a 100 Continue or a redirect),
// "Name: value" adds a header with the value trimmed of spaces and tabs, any other line is
// skipped.
void read_header_line(Response& response, std::string_view line);

// The standard reason phrase of a status ("Not Found" for 404), or nothing.
std::optional<std::string_view> reason_phrase(std::uint16_t status);

}  // namespace morvanta::http
