#pragma once
// A plain TCP connection to 127.0.0.1 for tests that send what no HTTP client would.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morvanta::test_support {

class RawConnection {
 public:
  // A `receive_buffer` (bytes) keeps the window it offers the peer that small, as a peer that never
  // reads would.
  explicit RawConnection(int port, std::optional<int> receive_buffer = std::nullopt)
      : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (fd_ >= 0 && receive_buffer) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &*receive_buffer, sizeof *receive_buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (fd_ >= 0) ::close(fd_);
      throw std::runtime_error("cannot connect");
    }
  }
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool send(std::string_view data) {
    while (!data.empty()) {
      ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Tells the peer that nothing more comes.
  void finish_sending() { ::shutdown(fd_, SHUT_WR); }

  // What arrives until the peer closes, `until` shows up, or the bound passes.
  std::string receive(std::chrono::milliseconds bound, std::string_view until = {}) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
      if (!until.empty() && received_.find(until) != std::string::npos) break;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[4096];
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    return received_;
  }

  // True once something arrived (or the peer closed) within the bound, leaving it unread.
  bool wait_readable(std::chrono::milliseconds bound) {
    pollfd pfd{fd_, POLLIN, 0};
    return ::poll(&pfd, 1, static_cast<int>(bound.count())) > 0;
  }

  // True once the peer has closed the connection (seen by `receive`).
  bool closed() const { return closed_; }

 private:
  int fd_;
  std::string received_;
  bool closed_ = false;
};

// Connects, sends `request` (nothing when empty), finishes sending and reads the answer until
// the peer closes. Nothing when the connection is refused.
inline std::optional<std::string> exchange_once(int port, std::string_view request,
                                                std::chrono::milliseconds bound = std::chrono::seconds(30)) {
  std::optional<RawConnection> connection;
  try {
    connection.emplace(port);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  connection->send(request);
  connection->finish_sending();
  return connection->receive(bound);
}

// A listener of some other program on a loopback port (0: any free one), bound to `host`.
struct ForeignListener {
  explicit ForeignListener(std::uint16_t wanted = 0, in_addr_t host = INADDR_LOOPBACK)
      : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    int reuse = 1;  // as servers do, past earlier connections in TIME_WAIT
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(wanted);
    address.sin_addr.s_addr = htonl(host);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(fd);
      throw std::runtime_error("cannot listen");
    }
    port = ntohs(address.sin_port);
  }
  ~ForeignListener() { ::close(fd); }
  ForeignListener(const ForeignListener&) = delete;
  ForeignListener& operator=(const ForeignListener&) = delete;
  int fd;
  std::uint16_t port;
};

}  // namespace morvanta::test_support
