// Feeds arbitrary bytes to the HTTP client's reading of an answer's header lines, one line up
// to each line break as the transfer hands them over, then the bytes after the first blank line
// as the body read as text by the Content-Type charset. Headers are kept trimmed and found by
// name without regard to case, and the text is UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/ascii_text.h"
#include "common/http_client.h"
#include "common/utf8_text.h"

using namespace morvanta;

namespace {

bool trimmed(std::string_view value) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return value.empty() || (!blank(value.front()) && !blank(value.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  http::Response response;
  while (!input.empty()) {
    const auto end = input.find('\n');
    const std::string_view line = input.substr(0, end == std::string_view::npos ? input.size() : end + 1);
    input.remove_prefix(line.size());
    if (line == "\r\n" || line == "\n") break;
    http::read_header_line(response, line);
  }
  response.body = std::string(input);
  for (const http::Header& header : response.headers) {
    if (header.name.find(':') != std::string::npos || !trimmed(header.value)) __builtin_trap();
    const std::string lower = ascii_lower(header.name);
    if (!response.header(lower) || response.header_values(lower).empty()) __builtin_trap();
  }
  if (!is_valid_utf8(http::decode_body_text(response))) __builtin_trap();
  return 0;
}
