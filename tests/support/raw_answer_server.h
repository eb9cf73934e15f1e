#pragma once
// A loopback server that answers every connection with the same raw bytes and then
// closes it: for answers no well-behaved server sends (a body cut short, say).

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "raw_http.h"

namespace morvanta::test_support {

class RawAnswerServer {
 public:
  explicit RawAnswerServer(std::string answer) : answer_(std::move(answer)) {
    thread_ = std::thread([this] { serve(); });
  }
  ~RawAnswerServer() {
    stop_ = true;
    thread_.join();
  }
  RawAnswerServer(const RawAnswerServer&) = delete;
  RawAnswerServer& operator=(const RawAnswerServer&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(listener_.port); }

 private:
  void serve() {
    while (!stop_) {
      pollfd pfd{listener_.fd, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      int client = ::accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // Read the request's header before answering, so the client sees its answer
      // rather than a reset.
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd in{client, POLLIN, 0};
        if (::poll(&in, 1, 2000) <= 0) break;
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      (void)::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      ::shutdown(client, SHUT_WR);
      ::close(client);
    }
  }

  ForeignListener listener_;
  std::string answer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace morvanta::test_support
