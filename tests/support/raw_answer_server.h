#pragma once
// A loopback server that answers every connection with the same raw bytes and then
// closes it, or holds it open until the client goes: for answers no well-behaved
// server sends (a body cut short, a body that stalls).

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
  enum class Then { Close, Hold };

  explicit RawAnswerServer(std::string answer, Then then = Then::Close) : answer_(std::move(answer)), then_(then) {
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
      if (then_ == Then::Hold) hold(client);
      ::shutdown(client, SHUT_WR);
      ::close(client);
    }
  }

  // Until the client closes its end or the server goes.
  void hold(int client) {
    char buffer[4096];
    while (!stop_) {
      pollfd in{client, POLLIN, 0};
      if (::poll(&in, 1, 50) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0) return;
    }
  }

  ForeignListener listener_;
  std::string answer_;
  Then then_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace morvanta::test_support
