#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace morvanta::platform {

namespace {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

tl::expected<Pipe, ChildError> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return tl::unexpected(ChildError{ChildError::Kind::Launch, std::strerror(errno)});
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

ChildError launch_error(int code) { return {ChildError::Kind::Launch, std::strerror(code)}; }

// Spawn settings freed on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

// Ends the group and reaps the child, for the paths that give up on it.
void kill_and_reap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

tl::expected<ChildOutput, ChildError> run_child(const std::filesystem::path& program,
                                                const std::vector<std::string>& args,
                                                std::chrono::milliseconds limit) {
  auto out = make_pipe();
  if (!out) return tl::unexpected(out.error());
  auto err = make_pipe();
  if (!err) return tl::unexpected(err.error());

  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, out->write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, err->write.get(), STDERR_FILENO);
  // Its own group (so a time-out can end its children too), default signal handling.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string path = program.string();
  std::vector<char*> argv;
  argv.push_back(path.data());
  std::vector<std::string> arg_copies(args);
  for (auto& a : arg_copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (int code = ::posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, argv.data(), environ); code != 0)
    return tl::unexpected(launch_error(code));
  out->write.reset();
  err->write.reset();

  // glibc 2.36 declares pidfd_open without C linkage; the system call is the same.
  Fd exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (exited.get() < 0) {
    int code = errno;
    kill_and_reap(pid);
    return tl::unexpected(launch_error(code));
  }

  ChildOutput result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::array<pollfd, 3> watched{pollfd{out->read.get(), POLLIN, 0}, pollfd{err->read.get(), POLLIN, 0},
                                pollfd{exited.get(), POLLIN, 0}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  char buffer[16384];
  while (watched[0].fd >= 0 || watched[1].fd >= 0 || watched[2].fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill_and_reap(pid);
      return tl::unexpected(ChildError{ChildError::Kind::TimedOut, {}});
    }
    int ready = ::poll(watched.data(), watched.size(), static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      kill_and_reap(pid);
      return tl::unexpected(launch_error(code));
    }
    for (std::size_t i = 0; i < 2; ++i) {
      if (watched[i].fd < 0 || watched[i].revents == 0) continue;
      ssize_t n = ::read(watched[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        watched[i].fd = -1;
      }
    }
    if (watched[2].fd >= 0 && watched[2].revents != 0) watched[2].fd = -1;
  }

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno == EINTR) continue;
    return tl::unexpected(launch_error(errno));
  }
  result.exitCode = exit_code_of(status);
  return result;
}

}  // namespace morvanta::platform
