#include "app/oauth_callback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "common/utf8_text.h"

namespace morvanta {

const std::string_view kOAuthRedirectPage =
    "<!doctype html><html><body style=\"background:#050505;color:#fff;font-family:sans-serif;display:flex;"
    "align-items:center;justify-content:center;height:100vh;margin:0\">\n"
    "<div style=\"text-align:center\"><h2 style=\"color:#1ed760\">Menyambungkan ke Morvanta...</h2></div>\n"
    "<script>\n"
    "const hash = window.location.hash ? window.location.hash.substring(1) : \"\";\n"
    "const search = window.location.search ? window.location.search.substring(1) : \"\";\n"
    "const payload = hash || search;\n"
    "window.location.replace(\"/token?\" + payload);\n"
    "</script></body></html>";

const std::string_view kOAuthSuccessPage =
    "<html><body style='background:#050505;color:#fff;font-family:sans-serif;display:flex;align-items:center;"
    "justify-content:center;height:100vh;margin:0'><div style='text-align:center'><h1 style='color:#1ed760'>"
    "Login Berhasil!</h1><p style='color:#b3b3b3'>Kamu bisa menutup tab ini dan kembali ke Morvanta.</p></div>"
    "</body></html>";

namespace {

// A peer that connects and never writes would otherwise hold the server forever.
constexpr int kReadTimeoutSeconds = 30;

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Unicode white space as it can appear in a request line decoded from UTF-8.
bool is_space_at(std::string_view text, std::size_t i, std::size_t& width) {
  static const std::vector<std::string_view> kWide = {
      "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
      "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
      "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
    width = 1;
    return true;
  }
  for (std::string_view w : kWide) {
    if (text.substr(i, w.size()) == w) {
      width = w.size();
      return true;
    }
  }
  return false;
}

void send_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// True when this connection was the callback and the server is done.
bool serve_connection(int fd, const OAuthCallbackDelivery& deliver) {
  timeval timeout{kReadTimeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string buffer(kOAuthRequestLimit, '\0');
  ssize_t n;
  do {
    n = ::recv(fd, buffer.data(), buffer.size(), 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  buffer.resize(static_cast<std::size_t>(n));

  std::string path = oauth_request_path(utf8_lossy(buffer));
  if (path.starts_with("/token")) {
    deliver(oauth_callback_payload(path));
    send_whole(fd, oauth_http_answer(kOAuthSuccessPage));
    return true;
  }
  send_whole(fd, oauth_http_answer(kOAuthRedirectPage));
  return false;
}

void serve(Socket listener, OAuthCallbackDelivery deliver) {
  for (int left = kOAuthConnectionBudget; left > 0; --left) {
    int fd;
    do {
      fd = ::accept(listener.fd(), nullptr, nullptr);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    Socket connection(fd);
    bool done = serve_connection(connection.fd(), deliver);
    // The port is closed before the peer sees its answer end, so a request that
    // follows the last one finds nothing listening.
    if (done || left == 1) return listener.close();
  }
}

}  // namespace

std::string oauth_callback_payload(std::string_view path) {
  auto first = path.find('?');
  if (first == std::string_view::npos) return {};
  std::string_view rest = path.substr(first + 1);
  return std::string(rest.substr(0, rest.find('?')));
}

std::string oauth_request_path(std::string_view request) {
  std::string_view line = request.substr(0, request.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::vector<std::string_view> pieces;
  std::size_t start = 0, i = 0, width = 0;
  while (i < line.size() && pieces.size() < 2) {
    if (is_space_at(line, i, width)) {
      if (i > start) pieces.push_back(line.substr(start, i - start));
      i += width;
      start = i;
    } else {
      ++i;
    }
  }
  if (pieces.size() < 2 && i > start) pieces.push_back(line.substr(start, i - start));
  if (pieces.empty()) return {};
  return pieces.size() > 1 ? std::string(pieces[1]) : "/";
}

std::string oauth_http_answer(std::string_view page) {
  return fmt::format(
      "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
      page.size(), page);
}

std::optional<std::uint16_t> start_oauth_callback_server(std::uint16_t port, OAuthCallbackDelivery deliver) {
  Socket listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.fd() < 0) return std::nullopt;
  // Lets a new sign-in take the port while the last one's connections linger in
  // TIME_WAIT; a second live listener is still refused.
  int reuse = 1;
  ::setsockopt(listener.fd(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.fd(), 128) != 0 ||
      ::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return std::nullopt;
  try {
    std::thread(serve, std::move(listener), std::move(deliver)).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  return ntohs(address.sin_port);
}

}  // namespace morvanta
