#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the headless front door. Each connection has a
// thread of its own; a request's header and body each have a deadline, the body a size cap,
// and a screen sees the request line and headers before any body byte is read. Open-ended
// answers (event streams) have their own cap, so they never take the place of plain calls,
// and stopping closes every connection at once, idle keep-alive ones included.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <tl/expected.hpp>

#include "shell/http_request.h"
#include "shell/http_response.h"

namespace morvanta {

struct HttpServerLimits {
  std::size_t max_header_bytes = 64 * 1024;
  std::size_t max_body_bytes = 16 * 1024 * 1024;
  std::chrono::milliseconds header_time{10'000};  // from a request's first byte to its blank line
  std::chrono::milliseconds body_time{30'000};
  std::chrono::milliseconds idle_time{30'000};  // a keep-alive connection between requests
  std::chrono::milliseconds write_time{30'000};
  std::size_t max_connections = 128;  // connections that are not streams
  std::size_t max_streams = 64;
};

class HttpServer {
 public:
  // Sees each request before its body is read; an answer refuses it (the connection then closes).
  using Screen = std::function<std::optional<HttpResponse>(const HttpRequest&)>;
  using Handler = std::function<HttpResponse(HttpRequest&)>;

  HttpServer(Screen screen, Handler handler, HttpServerLimits limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds `port` on 127.0.0.1 (0: a free one) and accepts on a thread of its own; answers
  // the bound port, or why it could not bind ("port N is already in use").
  tl::expected<int, std::string> start(int port);
  // Closes the listener and every connection, then waits for their threads.
  void stop();

 private:
  // Opening: waiting for its first request; Waiting: idle between requests.
  enum class Phase { Opening, Waiting, Reading, Handling, Streaming };
  struct Connection {
    int fd = -1;
    Phase phase = Phase::Opening;
  };
  class Sink;

  void accept_loop();
  std::shared_ptr<Connection> admit(int fd);
  void serve(Connection& connection);
  bool serve_one(Connection& connection, std::string& pending, bool first);
  void set_phase(Connection& connection, Phase phase);
  bool enter_stream(Connection& connection);
  void finish(const std::shared_ptr<Connection>& connection);
  bool send_response(int fd, const HttpResponse& response, bool keep_alive);

  Screen screen_;
  Handler handler_;
  HttpServerLimits limits_;
  int listen_fd_ = -1;
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable changed_;  // a connection ended or went idle
  std::list<std::shared_ptr<Connection>> connections_;
  bool stopping_ = false;
};

}  // namespace morvanta
