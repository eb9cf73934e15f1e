#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/http_client.h"

namespace tubelink {

// What a reported request sent and got back.
struct HttpRequestRecord {
  std::string url;
  std::string method;
  std::optional<std::map<std::string, std::string>> req_header;  // sorted by name
  std::optional<std::string> req_body;
  std::uint16_t status = 0;
  std::string resp_body;
};

// Request headers as a report keeps them: no Cookie, Authorization redacted
// (names in any case), unprintable values blanked, sorted by name with the later
// of two values kept.
std::map<std::string, std::string> report_request_headers(const std::vector<morvanta::http::Header>& headers);

}  // namespace tubelink
