#pragma once
// One request as the headless server read it.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvanta {

struct HttpRequest {
  std::string method;
  std::string path;   // percent-decoded, without the query
  std::string query;  // as sent, after '?'
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first value of a header (name compared without regard to case); empty when absent.
  std::string_view header(std::string_view name) const;
  // How many times a header was sent (name compared without regard to case).
  std::size_t header_count(std::string_view name) const;
  // The first query parameter of that name, percent-decoded; empty when absent.
  std::string query_param(std::string_view name) const;
};

// Decodes %XX escapes (and '+' as a space in a query); a malformed escape stays as sent.
std::string percent_decode(std::string_view text, bool plus_is_space);

}  // namespace morvanta
