/*
 * Keeps one running copy per user by means of a Unix-domain socket. acquire first tries to hand
 * the launch to a copy that listens; if there is none it binds the socket itself and returns an
 * object whose serve then takes later launches on the main loop. The exchange is short: the sender
 * writes its launch and closes its writing side, the receiver reads to that end, answers with kAck
 * and closes.
 */
#include "shell/desktop/single_instance.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <thread>

#include <glib-unix.h>

namespace morvanta::desktop {
namespace {

constexpr std::size_t kMaxMessage = 256 * 1024;
constexpr int kReadTimeoutMs = 2000;
constexpr std::chrono::milliseconds kRetryPause{100};
constexpr std::string_view kAck = "ok\n";

// Sole owner of a descriptor, closing it on each way out of a scope. release gives it up without
// closing it.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { int fd = fd_; fd_ = -1; return fd; }

 private:
  int fd_;
};

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

tl::expected<sockaddr_un, std::string> address_of(const std::filesystem::path& socket) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string& path = socket.native();
  // The path must leave room for its closing zero byte, so one that exactly fills sun_path is
  // refused as well.
  if (path.size() >= sizeof addr.sun_path) return tl::unexpected("socket path too long: " + path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error; without it SIGPIPE would end the program.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads until the peer closes its side, within the timeout and the size bound.
tl::expected<std::string, std::string> read_all(int fd, int timeout_ms, std::size_t limit) {
  std::string out;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) return tl::unexpected(std::string("timed out"));
    if (r < 0) return tl::unexpected(errno_text("poll"));
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return tl::unexpected(errno_text("recv"));
    // The peer's end of writing marks the end of the message; there is no length field.
    if (n == 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > limit) return tl::unexpected(std::string("message too long"));
  }
}

enum class HandOver { Taken, NoCopy, NotTaken };

int millis_until(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // Never less than 1: a negative timeout would make poll wait for ever, and a zero SO_SNDTIMEO
  // means no limit. A deadline 50 ms past therefore gives 1.
  return static_cast<int>(std::max<std::int64_t>(left.count(), 1));
}

// Hands the launch over: NoCopy when nobody listens on the socket, NotTaken when the copy
// there did not take it before the deadline.
tl::expected<HandOver, std::string> hand_over(const sockaddr_un& addr, const Launch& launch,
                                              std::chrono::steady_clock::time_point deadline) {
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return tl::unexpected(errno_text("socket"));
  // A copy whose queue of launches is full would hold connect() without a bound.
  const int wait_ms = millis_until(deadline);
  // Splits into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
  timeval bound{wait_ms / 1000, (wait_ms % 1000) * 1000};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    // Refused means a socket file without a listener, ENOENT that there is no file at all.
    if (errno == ECONNREFUSED || errno == ENOENT) return HandOver::NoCopy;
    if (errno == EAGAIN || errno == EINPROGRESS) return HandOver::NotTaken;
    return tl::unexpected(errno_text("connect"));
  }
  // Closing the writing side is what lets read_all in the running copy finish, while this side can
  // still read the answer.
  if (!write_all(fd.get(), encode_launch(launch)) || ::shutdown(fd.get(), SHUT_WR) != 0) return HandOver::NotTaken;
  auto ack = read_all(fd.get(), millis_until(deadline), 64);
  return ack && *ack == kAck ? HandOver::Taken : HandOver::NotTaken;
}

bool peer_is_this_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // Uses the user id the kernel recorded for the peer, not one it sent. A failed query counts as
  // another user.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

}  // namespace

std::filesystem::path instance_socket_path(std::string_view identifier) {
  return std::filesystem::path(g_get_user_runtime_dir()) / std::string(identifier) / "instance.sock";
}

tl::expected<SingleInstance::Acquired, std::string> SingleInstance::acquire(const std::filesystem::path& socket,
                                                                            const Launch& launch,
                                                                            std::chrono::milliseconds patience) {
  auto addr = address_of(socket);
  if (!addr) return tl::unexpected(addr.error());
  std::error_code ec;
  // An error here is not reported; if the directory is missing, bind fails below and its error is
  // returned.
  std::filesystem::create_directories(socket.parent_path(), ec);
  ::chmod(socket.parent_path().c_str(), 0700);

  // One deadline covers all tries together. It is checked after a try, so even with no patience
  // one is made.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    auto handed = hand_over(*addr, launch, deadline);
    if (!handed) return tl::unexpected(handed.error());
    if (*handed == HandOver::Taken) return Acquired{HandedOver{}};
    if (*handed == HandOver::NoCopy) {
      // Nobody listens: whatever socket file is left belongs to a copy that has ended.
      ::unlink(socket.c_str());
      // Non-blocking, so that accept4 in on_readable fails once the queue is empty instead of
      // stalling the main loop.
      Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
      if (fd.get() < 0) return tl::unexpected(errno_text("socket"));
      // Masking with 0177 leaves the socket file at mode 0600. The mask belongs to the whole
      // process, so it is put back straight after the bind.
      mode_t old_mask = ::umask(0177);
      int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr);
      int bind_errno = errno;
      ::umask(old_mask);
      if (bound == 0) {
        if (::listen(fd.get(), 8) != 0) return tl::unexpected(errno_text("listen"));
        // The new object takes over the descriptor; release keeps the local Fd from closing it.
        return Acquired{std::unique_ptr<SingleInstance>(new SingleInstance(socket, fd.release()))};
      }
      // A copy that started at the same moment won the bind: hand over to it instead.
      if (bind_errno != EADDRINUSE) {
        errno = bind_errno;
        return tl::unexpected(errno_text("bind"));
      }
    }
    if (std::chrono::steady_clock::now() >= deadline)
      return Acquired{NotAnswered{"Morvanta is already running but did not answer; not starting a second copy"}};
    // The copy closed without taking the launch (it may be ending): try again shortly.
    std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(kRetryPause, patience));
  }
}

SingleInstance::~SingleInstance() { release(); }

// Launches that connect before this call wait in the listen queue. A second call replaces the
// callback without adding another watch, and after release nothing is watched.
void SingleInstance::serve(std::function<void(Launch)> on_second_instance) {
  on_second_instance_ = std::move(on_second_instance);
  if (fd_ >= 0 && !watch_) watch_ = g_unix_fd_add(fd_, G_IO_IN, on_readable, this);
}

void SingleInstance::release() {
  // The watch goes before the descriptor is closed, so the main loop never polls a closed one.
  if (watch_) g_source_remove(watch_);
  watch_ = 0;
  // A second call stops here and so does not remove a socket file that a new copy may have made
  // since.
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(socket_.c_str());
}

gboolean SingleInstance::on_readable(gint listen_fd, GIOCondition, gpointer data) {
  auto* self = static_cast<SingleInstance*>(data);
  // Takes all waiting launches in one go. A peer that is another user's, too slow or unreadable is
  // dropped without an answer, and the next one is served.
  for (;;) {
    Fd peer(::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC));
    if (peer.get() < 0) break;
    if (!peer_is_this_user(peer.get())) continue;
    auto message = read_all(peer.get(), kReadTimeoutMs, kMaxMessage);
    if (!message) continue;
    auto launch = decode_launch(*message);
    if (!launch) continue;
    // Acknowledged before the callback runs. The connection closes at the end of this round, after
    // the callback, and that close ends the sender's read.
    write_all(peer.get(), kAck);
    if (self->on_second_instance_) self->on_second_instance_(std::move(*launch));
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace morvanta::desktop
