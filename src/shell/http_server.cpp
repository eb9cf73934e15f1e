#include "shell/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "common/ascii_text.h"
#include "platform/memory_trim.h"

namespace morvanta {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kWaitForAPlace{1};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      int hi = hex_digit(text[i + 1]);
      int lo = hex_digit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += plus_is_space && c == '+' ? ' ' : c;
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int millis_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

enum class WaitResult { Ready, TimedOut, Failed };

WaitResult wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    int left = millis_left(deadline);
    if (left == 0) return WaitResult::TimedOut;
    pollfd pfd{fd, events, 0};
    int ready = ::poll(&pfd, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return WaitResult::Failed;
    if (ready > 0) return WaitResult::Ready;
  }
}

// Reads what has arrived, up to the deadline: the byte count, 0 at the end, -1 on failure, -2 on time-out.
long read_some(int fd, std::string& into, std::size_t most, Clock::time_point deadline) {
  auto waited = wait_for(fd, POLLIN, deadline);
  if (waited == WaitResult::TimedOut) return -2;
  if (waited == WaitResult::Failed) return -1;
  char buffer[16 * 1024];
  for (;;) {
    ssize_t n = ::recv(fd, buffer, std::min(most, sizeof buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
    return n < 0 ? -1 : static_cast<long>(n);
  }
}

bool send_all(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    if (wait_for(fd, POLLOUT, deadline) != WaitResult::Ready) return false;
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

const char* reason_phrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Unknown";
  }
}

HttpResponse plain(int status, std::string text) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(text);
  return r;
}

std::string head_of(const HttpResponse& response, bool keep_alive, bool open_ended) {
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason_phrase(response.status) + "\r\n";
  head += "Content-Type: " + response.content_type + "\r\n";
  if (!open_ended) head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return head;
}

// Parses the request line and the header lines (the text before the blank line).
bool parse_head(std::string_view head, HttpRequest& request, bool& http10) {
  auto line_end = head.find("\r\n");
  std::string_view line = head.substr(0, line_end);
  auto first_space = line.find(' ');
  auto last_space = line.rfind(' ');
  if (first_space == std::string_view::npos || last_space == first_space) return false;
  request.method = std::string(line.substr(0, first_space));
  std::string_view target = line.substr(first_space + 1, last_space - first_space - 1);
  std::string_view version = line.substr(last_space + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
  http10 = version == "HTTP/1.0";
  if (target.empty() || target.front() != '/') return false;
  auto question = target.find('?');
  request.path = percent_decode(target.substr(0, question), false);
  if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));

  std::string_view rest = line_end == std::string_view::npos ? std::string_view{} : head.substr(line_end + 2);
  while (!rest.empty()) {
    auto end = rest.find("\r\n");
    std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
    auto colon = field.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string_view name = field.substr(0, colon);
    if (name.find_first_of(" \t") != std::string_view::npos) return false;
    request.headers.emplace_back(std::string(name), std::string(trim(field.substr(colon + 1))));
  }
  return true;
}

}  // namespace

std::string_view HttpRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (equals_ascii_nocase(n, name)) return v;
  return {};
}

std::string HttpRequest::query_param(std::string_view name) const {
  std::string_view rest = query;
  while (!rest.empty()) {
    auto amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    auto eq = pair.find('=');
    if (percent_decode(pair.substr(0, eq), true) == name)
      return eq == std::string_view::npos ? std::string() : percent_decode(pair.substr(eq + 1), true);
  }
  return {};
}

class HttpServer::Sink final : public StreamSink {
 public:
  Sink(int fd, std::chrono::milliseconds write_time) : fd_(fd), write_time_(write_time) {}
  bool write(std::string_view data) override {
    if (failed_) return false;
    failed_ = !send_all(fd_, data, Clock::now() + write_time_);
    return !failed_;
  }

 private:
  int fd_;
  std::chrono::milliseconds write_time_;
  bool failed_ = false;
};

HttpServer::HttpServer(Screen screen, Handler handler, HttpServerLimits limits)
    : screen_(std::move(screen)), handler_(std::move(handler)), limits_(limits) {}

HttpServer::~HttpServer() { stop(); }

tl::expected<int, std::string> HttpServer::start(int port) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) return tl::unexpected(std::string("cannot open a socket: ") + std::strerror(errno));
  int yes = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t length = sizeof address;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listen_fd_, 128) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const int error = errno;
    ::close(listen_fd_);
    listen_fd_ = -1;
    if (error == EADDRINUSE) return tl::unexpected("port " + std::to_string(port) + " is already in use");
    return tl::unexpected("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(error));
  }
  acceptor_ = std::thread([this] { accept_loop(); });
  return ntohs(address.sin_port);
}

void HttpServer::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    if (listen_fd_ >= 0) ::shutdown(listen_fd_, SHUT_RDWR);
    for (auto& c : connections_) ::shutdown(c->fd, SHUT_RDWR);
  }
  if (acceptor_.joinable()) acceptor_.join();
  if (listen_fd_ >= 0) ::close(listen_fd_);
  listen_fd_ = -1;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return connections_.empty(); });
}

void HttpServer::accept_loop() {
  for (;;) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // Out of descriptors: wait for a connection to end rather than spin.
      if (errno == EMFILE || errno == ENFILE) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(100));
        if (stopping_) return;
        continue;
      }
      return;  // the listener was shut down
    }
    auto connection = admit(fd);
    if (!connection) {
      send_all(fd, head_of(plain(503, ""), false, false), Clock::now() + std::chrono::milliseconds(100));
      ::close(fd);
      continue;
    }
    std::thread([this, connection] {
      serve(*connection);
      finish(connection);
    }).detach();
  }
}

// A new connection takes the place of an idle one when all places are taken, of one that
// has answered a request first, else of one that has not sent its first; when none is
// idle it waits a moment for one.
std::shared_ptr<HttpServer::Connection> HttpServer::admit(int fd) {
  std::unique_lock lock(mutex_);
  std::shared_ptr<Connection> idle;  // the one to give way, when all places are taken
  auto has_place = [&] {
    std::size_t calls = 0;
    std::shared_ptr<Connection> first_idle, first_opening;
    for (auto& c : connections_) {
      if (c->phase == Phase::Streaming) continue;
      ++calls;
      if (c->phase == Phase::Waiting && !first_idle) first_idle = c;
      if (c->phase == Phase::Opening && !first_opening) first_opening = c;
    }
    idle = calls < limits_.max_connections ? nullptr : first_idle ? first_idle : first_opening;
    return stopping_ || calls < limits_.max_connections || idle;
  };
  if (!changed_.wait_for(lock, kWaitForAPlace, has_place) || stopping_) return nullptr;
  if (idle) {
    ::shutdown(idle->fd, SHUT_RDWR);
    idle->phase = Phase::Reading;  // on its way out; not chosen twice
  }
  auto connection = std::make_shared<Connection>();
  connection->fd = fd;
  connections_.push_back(connection);
  return connection;
}

void HttpServer::finish(const std::shared_ptr<Connection>& connection) {
  std::lock_guard lock(mutex_);
  connections_.remove(connection);
  ::close(connection->fd);
  changed_.notify_all();
}

void HttpServer::set_phase(Connection& connection, Phase phase) {
  std::lock_guard lock(mutex_);
  connection.phase = phase;
  if (phase == Phase::Waiting || phase == Phase::Opening) changed_.notify_all();
}

bool HttpServer::enter_stream(Connection& connection) {
  std::lock_guard lock(mutex_);
  auto streams = std::count_if(connections_.begin(), connections_.end(),
                               [](const auto& c) { return c->phase == Phase::Streaming; });
  if (stopping_ || static_cast<std::size_t>(streams) >= limits_.max_streams) return false;
  connection.phase = Phase::Streaming;
  return true;
}

bool HttpServer::send_response(int fd, const HttpResponse& response, bool keep_alive) {
  auto deadline = Clock::now() + limits_.write_time;
  return send_all(fd, head_of(response, keep_alive, false), deadline) && send_all(fd, response.body, deadline);
}

void HttpServer::serve(Connection& connection) {
  std::string pending;  // bytes that arrived after the previous request
  for (bool first = true; serve_one(connection, pending, first); first = false) {
  }
}

// Serves one request; answers whether the connection stays open for another.
bool HttpServer::serve_one(Connection& connection, std::string& pending, bool first) {
  const int fd = connection.fd;
  auto refuse = [&](int status, std::string text) {
    send_response(fd, plain(status, std::move(text)), false);
    return false;
  };

  set_phase(connection, first ? Phase::Opening : Phase::Waiting);
  if (pending.empty()) {
    auto wait = first ? limits_.header_time : limits_.idle_time;
    if (wait_for(fd, POLLIN, Clock::now() + wait) != WaitResult::Ready) return false;
  }
  set_phase(connection, Phase::Reading);

  const auto header_deadline = Clock::now() + limits_.header_time;
  std::size_t blank;
  while ((blank = pending.find("\r\n\r\n")) == std::string::npos) {
    if (pending.size() > limits_.max_header_bytes) return refuse(431, "request header too large");
    long n = read_some(fd, pending, limits_.max_header_bytes + 4 - pending.size(), header_deadline);
    if (n == -2) return refuse(408, "request header took too long");
    if (n <= 0) return false;
  }
  if (blank > limits_.max_header_bytes) return refuse(431, "request header too large");

  HttpRequest request;
  bool http10 = false;
  if (!parse_head(std::string_view(pending).substr(0, blank), request, http10)) return refuse(400, "malformed request");
  pending.erase(0, blank + 4);

  if (auto refused = screen_(request)) {
    send_response(fd, *refused, false);
    return false;
  }

  if (!request.header("Transfer-Encoding").empty()) return refuse(411, "a request body needs a Content-Length");
  std::size_t length = 0;
  if (std::string_view text = request.header("Content-Length"); !text.empty()) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (ec != std::errc() || end != text.data() + text.size()) return refuse(400, "invalid Content-Length");
  }
  if (length > limits_.max_body_bytes)
    return refuse(413, "request body larger than " + std::to_string(limits_.max_body_bytes) + " bytes");
  if (length > pending.size() && equals_ascii_nocase(request.header("Expect"), "100-continue") &&
      !send_all(fd, "HTTP/1.1 100 Continue\r\n\r\n", Clock::now() + limits_.write_time))
    return false;
  const auto body_deadline = Clock::now() + limits_.body_time;
  while (pending.size() < length) {
    long n = read_some(fd, pending, length - pending.size(), body_deadline);
    if (n == -2) return refuse(408, "request body took too long");
    if (n <= 0) return false;
  }
  request.body = pending.substr(0, length);
  pending.erase(0, length);

  set_phase(connection, Phase::Handling);
  HttpResponse response;
  try {
    response = handler_(request);
  } catch (const std::exception& e) {
    response = plain(500, std::string("internal error: ") + e.what());
  }

  if (response.stream) {
    if (!enter_stream(connection)) return refuse(503, "too many open streams");
    Sink sink(fd, limits_.write_time);
    if (sink.write(head_of(response, false, true))) response.stream(sink);
    return false;
  }

  bool keep_alive = !http10 && !equals_ascii_nocase(request.header("Connection"), "close");
  {
    std::lock_guard lock(mutex_);
    keep_alive = keep_alive && !stopping_;
  }
  bool sent = send_response(fd, response, keep_alive);
  const std::size_t handled = request.body.size() + response.body.size();
  std::string().swap(request.body);
  std::string().swap(response.body);
  platform::trim_after(handled);
  return sent && keep_alive;
}

}  // namespace morvanta
