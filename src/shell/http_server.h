#pragma once
// The HTTP/1.1 server of the headless front door, on 127.0.0.1: Boost.Beast's parser over
// Boost.Asio. Every connection is served on one network thread, so an idle or slow one costs
// a socket and a small buffer, never a thread. Each request has one deadline for its header
// and one for its body; the screen sees the method, target and headers before any body byte
// is read; the bodies held at once share one cap; open-ended answers (event streams) have
// their own cap and give their place back as soon as their peer closes.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "shell/http_request.h"
#include "shell/http_response.h"

namespace morvanta {

struct HttpServerLimits {
  std::size_t max_header_bytes = 64 * 1024;
  std::size_t max_body_bytes = 16 * 1024 * 1024;
  // The bodies of all requests being read or handled at once: four of the largest and room beside them.
  std::size_t max_held_body_bytes = 68 * 1024 * 1024;
  std::chrono::milliseconds header_time{10'000};  // from waiting for a request to its blank line
  std::chrono::milliseconds body_time{30'000};
  std::chrono::milliseconds write_time{30'000};
  // Beyond it the oldest connection still without a whole header gives way; 0: half the descriptor limit.
  std::size_t max_connections = 0;
  std::size_t max_streams = 64;
};

class HttpServer {
 public:
  // Sees each request's header on the network thread (it must be quick); an answer refuses the
  // request before its body is read, and the connection then closes.
  using Screen = std::function<std::optional<HttpResponse>(const HttpRequest&)>;
  // Takes the answer once, from any thread.
  using Reply = std::function<void(HttpResponse)>;
  // Runs on a worker thread; may answer later through the reply instead of waiting for the answer.
  using Handler = std::function<void(HttpRequest, Reply)>;

  HttpServer(Screen screen, Handler handler, HttpServerLimits limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free one) and serves; answers the port, or why it cannot,
  // e.g. "port 43117 is already in use".
  tl::expected<int, std::string> listen(int port = 0);
  // Closes the listener and every connection, ends the streams and waits for the server's threads.
  void stop();

 private:
  struct Core;
  class Connection;
  std::shared_ptr<Core> core_;
};

}  // namespace morvanta
