#pragma once
// One answer of the headless server: a whole body, or a stream written on the connection.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/stream_sink.h"

namespace morvanta {

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
  // Sent instead of `body` when set: bytes held once for every answer that sends them (the page's
  // files), which must outlive the server.
  std::optional<std::string_view> shared_body;
  std::vector<std::pair<std::string, std::string>> headers;
  // An open-ended answer: runs on a thread of its own until it returns; the connection then closes.
  std::function<void(StreamSink&)> stream;
};

}  // namespace morvanta
