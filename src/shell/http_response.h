#pragma once
// One answer of the headless server: a whole body, or a stream written on the connection.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/stream_sink.h"

namespace morvanta {

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // An open-ended answer: runs on a thread of its own until it returns; the connection then closes.
  std::function<void(StreamSink&)> stream;
};

}  // namespace morvanta
