#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tubelink/client_kind.h"
#include "tubelink/deobf_data.h"

namespace tubelink {

// Per-request options; every operation of this system leaves them empty.
struct RequestOptions {
  std::optional<std::string> visitorData;  // overrides the query's and the pool's
  bool unlocalized = false;                // send "en"/"US" whatever the query says
  std::optional<DeobfData> playerData;     // copied into the report
};

// One endpoint request as an operation sends it.
struct Operation {
  std::string_view name;
  std::string id;
  std::string_view endpoint;
  ClientKind kind = ClientKind::DesktopMusic;
  RequestOptions options;
  std::function<void(std::string& body)> write_body;  // may be empty
};

}  // namespace tubelink
