#pragma once
// The HTTP/1.1 server of the headless front door, on 127.0.0.1: Boost.Beast's parser over
// Boost.Asio. Every connection is served on one network thread, so an idle or slow one costs
// a socket and a small buffer, never a thread. Each request has one deadline for its header,
// one for its body and one for its answer; the screen sees the method, target and headers
// before any body byte is read and tells a trusted request (one that showed the caller's key)
// from others: when the places run out, a connection without a trusted request gives way
// first, and untrusted requests are handled, and their larger answers written, on a thread of
// their own, never in front of a trusted one. The bodies held at once share one cap; open-ended answers (event streams) have
// their own cap, a bound on what they may have waiting for their peer, and give their place
// back as soon as their peer closes. Memory that closed connections held is given back.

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
  std::chrono::milliseconds write_time{30'000};  // for a whole answer, and for each piece of a stream
  // Beyond it the oldest connection without a trusted request gives way; 0: half the descriptor limit.
  std::size_t max_connections = 0;
  std::size_t max_streams = 64;
  // What a stream may have written and not yet taken by its peer; a stream that falls further behind closes.
  std::size_t max_stream_backlog_bytes = 256 * 1024;
};

// What the screen makes of a request's header.
struct Screening {
  // Answers the request before its body is read; the connection then closes.
  std::optional<HttpResponse> refusal;
  // The request showed the caller's credentials: its connection keeps its place while it is
  // being read, handled and answered, and its handler never waits behind an untrusted one.
  bool trusted = false;
};

class HttpServer {
 public:
  // Sees each request's header on the network thread (it must be quick).
  using Screen = std::function<Screening(const HttpRequest&)>;
  // Takes the answer once, from any thread.
  using Reply = std::function<void(HttpResponse)>;
  // Runs on a worker thread (untrusted requests on one of their own); may answer later through
  // the reply instead of waiting for the answer.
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
