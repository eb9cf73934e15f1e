#include "app/oauth_callback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/ascii_text.h"
#include "common/http_header.h"
#include "common/text_lines.h"
#include "common/utf8_text.h"

namespace morvanta {

// Browsers do not send the fragment to a server, so the script moves it into a query: a page
// opened with #a=1 goes on to /token?a=1. Without a fragment the query is forwarded instead.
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

// Sole owner of a descriptor, with -1 for none. Moving leaves -1 behind, so each descriptor is
// closed once.
class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(); }
  int fd() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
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
  // The range 0x09 to 0x0D runs from tab to carriage return. `width` is written only when the
  // answer is true.
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
    width = 1;
    return true;
  }
  for (std::string_view w : kWide) {
    // substr stops at the end of the text, so a sequence cut short there simply compares unequal.
    if (text.substr(i, w.size()) == w) {
      width = w.size();
      return true;
    }
  }
  return false;
}

// Runs of white space give no empty pieces, so "GET  /token HTTP/1.1" with two spaces still splits
// into three. The pieces are views into `line` and must not outlive it.
std::vector<std::string_view> split_at_spaces(std::string_view line) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0, i = 0, width = 0;
  while (i < line.size()) {
    if (is_space_at(line, i, width)) {
      if (i > start) pieces.push_back(line.substr(start, i - start));
      i += width;
      start = i;
    } else {
      ++i;
    }
  }
  if (i > start) pieces.push_back(line.substr(start, i - start));
  return pieces;
}

bool is_method(std::string_view piece) {
  constexpr std::string_view kTokenMarks = "!#$%&'*+-.^_`|~";
  // The empty case is tested apart, because all_of is true for an empty range.
  return !piece.empty() && std::all_of(piece.begin(), piece.end(), [&](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           kTokenMarks.find(c) != std::string_view::npos;
  });
}

bool is_http_version(std::string_view piece) {
  // The size test comes first and makes the fixed indexes valid: "HTTP/1.1" is five characters, a
  // digit, a dot and a digit.
  return piece.size() == 8 && piece.starts_with("HTTP/") && std::isdigit(static_cast<unsigned char>(piece[5])) &&
         piece[6] == '.' && std::isdigit(static_cast<unsigned char>(piece[7]));
}

std::string http_answer(std::string_view status, std::string_view content_type, std::string_view body) {
  return fmt::format("HTTP/1.1 {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}", status,
                     content_type, body.size(), body);
}

std::string refusal(std::string_view status) { return http_answer(status, "text/plain; charset=utf-8", status); }

// Sends the whole answer on a non-blocking socket.
void send_whole(const Socket& connection, std::string_view bytes) {
  int fd = connection.fd();
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a vanished peer into an error return; otherwise SIGPIPE could
    // end the whole program.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd writable{fd, POLLOUT, 0};
      // Waits up to a second for room, then gives up on the rest of the answer, since this thread
      // serves the other connections too.
      if (::poll(&writable, 1, 1000) > 0) continue;
      return;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Ends the answer, then reads away what the peer sent beyond its request line: closing
// with unread bytes would reset the connection and could cost the peer the answer.
void end_answer(Socket& connection) {
  ::shutdown(connection.fd(), SHUT_WR);
  char sink[4096];
  // Bounded at 16 reads of 4096 bytes, 65,536 in all, so a peer that keeps sending cannot hold the
  // thread. On a non-blocking socket an empty buffer ends the loop at once.
  for (int reads = 0; reads < 16; ++reads) {
    ssize_t n = ::recv(connection.fd(), sink, sizeof sink, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
  connection.close();
}

using Clock = std::chrono::steady_clock;

// One accepted connection, read until its request head is whole.
struct PendingConnection {
  Socket socket;
  std::string received;
  // Set when the connection is accepted and not extended by partial data, so a slow sender is
  // still dropped on time.
  Clock::time_point deadline;
};

enum class HeadRead { Waiting, Whole, LineTooLong, HeadTooLong, Gone };

// Where the head in `text` ends (after its blank line), searching from `from`; npos while it goes on.
std::size_t head_end(std::string_view text, std::size_t from) {
  for (std::size_t at = text.find('\n', from > 2 ? from - 2 : 0); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    std::size_t next = at + 1;
    if (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n') return next + 1;
  }
  return std::string_view::npos;
}

// Reads what has arrived into `head`. A head ends at its blank line, or where the peer
// stopped sending; a request line that no server could take is whole at its line end.
HeadRead read_request_head(PendingConnection& c, std::string& head) {
  char chunk[4096];
  for (;;) {
    std::size_t room = std::min(sizeof chunk, kOAuthRequestHeadLimit - c.received.size());
    ssize_t n = ::recv(c.socket.fd(), chunk, room, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? HeadRead::Waiting : HeadRead::Gone;
    if (n == 0) {
      if (c.received.empty()) return HeadRead::Gone;
      head = c.received;
      return HeadRead::Whole;
    }
    std::size_t searched = c.received.size();
    c.received.append(chunk, static_cast<std::size_t>(n));
    std::size_t line_end = c.received.find('\n');
    if (line_end == std::string::npos ? c.received.size() >= kOAuthRequestLineLimit : line_end >= kOAuthRequestLineLimit)
      return HeadRead::LineTooLong;
    if (std::size_t end = head_end(c.received, searched); end != std::string::npos) {
      head = c.received.substr(0, end);
      return HeadRead::Whole;
    }
    if (line_end != std::string::npos && !oauth_request_path(std::string_view(c.received).substr(0, line_end))) {
      head = c.received;
      return HeadRead::Whole;
    }
    if (c.received.size() >= kOAuthRequestHeadLimit) return HeadRead::HeadTooLong;
  }
}

// A browser marks its visit of a page in a tab "navigate" and "document"; a frame's visit
// "navigate" and the frame's kind; anything else a page asks for with another mode.
OAuthRequester requester_of(std::optional<std::string_view> mode, std::optional<std::string_view> dest) {
  bool navigates = !mode || equals_ascii_nocase(*mode, "navigate");
  if (!navigates) return OAuthRequester::PageRequest;
  if (!dest || equals_ascii_nocase(*dest, "document")) return OAuthRequester::BrowserVisit;
  return mode ? OAuthRequester::FrameVisit : OAuthRequester::PageRequest;
}

}  // namespace

// Takes the text between the first and second question marks: "/token?a=1?b=2" gives "a=1", and a
// path without one gives an empty string.
std::string oauth_callback_payload(std::string_view path) {
  auto first = path.find('?');
  if (first == std::string_view::npos) return {};
  std::string_view rest = path.substr(first + 1);
  return std::string(rest.substr(0, rest.find('?')));
}

std::optional<std::string> oauth_request_path(std::string_view request_line) {
  // The pieces are views into this string, so it must stay alive until the path is copied out.
  std::string text = utf8_lossy(request_line);
  std::vector<std::string_view> pieces = split_at_spaces(text);
  if (pieces.size() != 3 || !is_method(pieces[0]) || !pieces[1].starts_with('/') || !is_http_version(pieces[2]))
    return std::nullopt;
  return std::string(pieces[1]);
}

std::optional<OAuthRequest> oauth_read_request(std::string_view head) {
  std::optional<std::string> path;
  // A field repeated with another value marks the request as whatever is not a visit.
  std::optional<std::string_view> mode, dest;
  auto keep = [](std::optional<std::string_view>& field, std::string_view value, std::string_view visit) {
    if (!field || equals_ascii_nocase(*field, visit)) field = value;
  };
  bool first = true, ended = false;
  for_each_line(head, [&](std::string_view line) {
    if (ended) return;
    if (std::exchange(first, false)) {
      path = oauth_request_path(line);
      ended = !path;
      return;
    }
    if (line.empty()) {
      ended = true;
      return;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view name = line.substr(0, colon), value = http::trim_field_space(line.substr(colon + 1));
    if (equals_ascii_nocase(name, "Sec-Fetch-Mode")) keep(mode, value, "navigate");
    if (equals_ascii_nocase(name, "Sec-Fetch-Dest")) keep(dest, value, "document");
  });
  if (!path) return std::nullopt;
  return OAuthRequest{std::move(*path), requester_of(mode, dest)};
}

std::string oauth_http_answer(std::string_view page) {
  return http_answer("200 OK", "text/html; charset=utf-8", page);
}

OAuthCallbackServer::OAuthCallbackServer(std::uint16_t port)
    : port_(port), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// The wake descriptor is closed only after the join, while the thread may still poll it. The mutex
// is not taken, because the ending thread needs it to close the listener.
OAuthCallbackServer::~OAuthCallbackServer() {
  if (wake_ >= 0) {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wake_, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
  if (wake_ >= 0) ::close(wake_);
}

tl::expected<std::uint16_t, std::string> OAuthCallbackServer::listen(OAuthCallbackDelivery deliver) {
  std::lock_guard lock(mutex_);
  // A call while the server is still listening returns the same port and drops the new callback;
  // the first one stays in use.
  if (listener_ >= 0) return bound_;
  // A server that has closed its listener touches nothing of ours any more.
  if (thread_.joinable()) thread_.join();
  if (wake_ < 0) return tl::unexpected(std::string("cannot start the sign-in server"));

  Socket listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listener.fd() < 0) return tl::unexpected(fmt::format("cannot listen for the sign-in: {}", std::strerror(errno)));
  // Lets a new sign-in take the port while the last one's connections linger in
  // TIME_WAIT; a live listener of any program still refuses it.
  int reuse = 1;
  ::setsockopt(listener.fd(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EADDRINUSE)
      return tl::unexpected(fmt::format("another program is using the sign-in port 127.0.0.1:{}", port_));
    return tl::unexpected(fmt::format("cannot listen on 127.0.0.1:{} for the sign-in: {}", port_, std::strerror(errno)));
  }
  // getsockname overwrites `address` with the port really bound, which matters when port_ is 0 and
  // the kernel picks one.
  if (::listen(listener.fd(), 128) != 0 ||
      ::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return tl::unexpected(fmt::format("cannot listen on 127.0.0.1:{} for the sign-in: {}", port_, std::strerror(errno)));
  // The thread starts while the lock is held. If it cannot start, the local Socket still owns the
  // descriptor and closes it on return.
  try {
    thread_ = std::thread(&OAuthCallbackServer::serve, this, listener.fd(), std::move(deliver));
  } catch (const std::system_error&) {
    return tl::unexpected(std::string("cannot start the sign-in server"));
  }
  listener_ = listener.release();
  bound_ = ntohs(address.sin_port);
  return bound_;
}

std::optional<std::uint16_t> OAuthCallbackServer::listening_port() const {
  std::lock_guard lock(mutex_);
  if (listener_ < 0) return std::nullopt;
  return bound_;
}

void OAuthCallbackServer::stop_serving() {
  std::lock_guard lock(mutex_);
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

void OAuthCallbackServer::serve(int listener, OAuthCallbackDelivery deliver) {
  // listen() hands the listener over only once this thread runs; wait for it so that
  // stop_serving() never closes it before then.
  { std::lock_guard lock(mutex_); }
  std::vector<PendingConnection> open;
  int left = kOAuthConnectionBudget;
  // Once the listener is closed this thread takes mutex_ no more: listen() may then join
  // it while holding that lock.
  bool listening = true;
  auto stop_listening = [&] {
    if (std::exchange(listening, false)) stop_serving();
  };

  // Answers one whole request head; true when the server is done.
  auto answer = [&](PendingConnection& c, std::string_view head) {
    std::optional<OAuthRequest> request = oauth_read_request(head);
    bool done = false;
    if (!request) {
      send_whole(c.socket, refusal("400 Bad Request"));
    } else if (request->requester == OAuthRequester::PageRequest) {
      // Some page asked, not the browser on its way back from the provider: it may see
      // the redirect page, but neither ends nor spends the sign-in.
      send_whole(c.socket, oauth_http_answer(kOAuthRedirectPage));
    } else if (request->requester == OAuthRequester::FrameVisit) {
      // In a frame the redirect page would move on to "/token" again and again.
      send_whole(c.socket, refusal("403 Forbidden"));
    } else if (request->path.starts_with("/token")) {
      deliver(oauth_callback_payload(request->path));
      send_whole(c.socket, oauth_http_answer(kOAuthSuccessPage));
      done = true;
    } else {
      send_whole(c.socket, oauth_http_answer(kOAuthRedirectPage));
      done = --left == 0;
    }
    // The port closes before the peer sees its answer end, so a request that follows
    // the last one finds nothing listening.
    if (done) stop_listening();
    end_answer(c.socket);
    return done;
  };

  for (bool done = false; !done;) {
    std::vector<pollfd> watched{{wake_, POLLIN, 0}, {listener, POLLIN, 0}};
    Clock::time_point next_deadline = Clock::time_point::max();
    for (const PendingConnection& c : open) {
      watched.push_back({c.socket.fd(), POLLIN, 0});
      next_deadline = std::min(next_deadline, c.deadline);
    }
    int timeout = -1;
    if (!open.empty())
      timeout = static_cast<int>(std::max<std::int64_t>(
          0, std::chrono::ceil<std::chrono::milliseconds>(next_deadline - Clock::now()).count()));
    int ready = ::poll(watched.data(), watched.size(), timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || watched[0].revents != 0) break;

    Clock::time_point now = Clock::now();
    std::vector<PendingConnection> still_open;
    for (std::size_t i = 0; i < open.size(); ++i) {
      PendingConnection& c = open[i];
      if (done) break;
      if (watched[i + 2].revents == 0) {
        if (c.deadline > now) still_open.push_back(std::move(c));
        continue;
      }
      std::string head;
      switch (read_request_head(c, head)) {
        case HeadRead::Waiting:
          if (c.deadline > now) still_open.push_back(std::move(c));
          break;
        case HeadRead::LineTooLong:
          send_whole(c.socket, refusal("414 URI Too Long"));
          end_answer(c.socket);
          break;
        case HeadRead::HeadTooLong:
          send_whole(c.socket, refusal("431 Request Header Fields Too Large"));
          end_answer(c.socket);
          break;
        case HeadRead::Gone:
          break;
        case HeadRead::Whole:
          done = answer(c, head);
          break;
      }
    }
    if (done) break;
    open = std::move(still_open);

    if (watched[1].revents != 0) {
      int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd >= 0) {
        if (open.size() == kOAuthOpenConnectionLimit) open.erase(open.begin());
        open.push_back(PendingConnection{Socket(fd), {}, Clock::now() + kOAuthConnectionDeadline});
      } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED) {
        break;  // a failed accept ends the server rather than spin
      }
    }
  }
  stop_listening();
}

}  // namespace morvanta
