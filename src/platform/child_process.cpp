/*
 * Runs one program to its end and collects its standard output and error in memory, under limits
 * of time, size and outside stop. run_child makes three pipes, forks, learns from the third
 * whether exec failed, then polls both outputs and a pidfd until all three are finished. The child
 * leads its own process group, so an early end kills its group, and ChildGroups lets another
 * thread do the same to registered children. Once forked, the child is reaped on every return
 * path.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace morvanta::platform {

namespace {

// Owns one descriptor, -1 meaning none; a move empties the source, so no descriptor is closed
// twice.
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
  // Close-on-exec keeps these ends out of programs that other threads start meanwhile, and lets a
  // successful exec close the report pipe.
  if (::pipe2(fds, O_CLOEXEC) != 0) return tl::unexpected(ChildError{ChildError::Kind::Launch, std::strerror(errno)});
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

ChildError launch_error(int code) { return {ChildError::Kind::Launch, std::strerror(code)}; }

// In the child between fork and exec, so only async-signal-safe calls. A failure is
// reported through `report` as its errno; exec closes `report` on success.
[[noreturn]] void report_and_exit(int report) {
  int code = errno;
  (void)!::write(report, &code, sizeof code);
  ::_exit(127);
}

[[noreturn]] void become_child(const char* path, char* const* argv, int out, int err, int report, pid_t parent) {
  auto fail = [report] { report_and_exit(report); };
  // Its own group, so that ending it ends what it started too.
  if (::setpgid(0, 0) != 0) fail();
  // Dies with the thread that started it, also when the program is killed.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail();
  if (::getppid() != parent) ::_exit(127);  // the parent went before the signal was set
  // The copies made by dup2 do not carry close-on-exec, so they live on in the new program while
  // the original ends close.
  if (::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) fail();
  // An ignored SIGPIPE and a blocked signal mask both survive exec, so the program would otherwise
  // inherit the parent's settings.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &default_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(path, argv, environ);
  // Reached only when execve failed, as it does not return on success.
  report_and_exit(report);
}

void reap(pid_t pid, int* status = nullptr) {
  int ignored = 0;
  while (::waitpid(pid, status ? status : &ignored, 0) < 0 && errno == EINTR) {
  }
}

// Follows the shell's convention: an end by SIGKILL gives 128 + 9 = 137.
int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

// A running child's entry in its owner's groups. It leaves before the child is
// reaped, so that a group id in the set always names our child.
class ChildRegistration {
 public:
  ChildRegistration(ChildGroups* groups, pid_t pid) : groups_(groups), pid_(pid) {
    if (groups_ && !groups_->add(pid_)) {
      groups_ = nullptr;
      refused_ = true;
    }
  }
  ChildRegistration(const ChildRegistration&) = delete;
  ChildRegistration& operator=(const ChildRegistration&) = delete;
  ~ChildRegistration() { leave(); }
  bool refused() const { return refused_; }
  // A second call, such as the destructor's, does nothing, because the first clears the pointer.
  void leave() {
    if (groups_) groups_->remove(pid_);
    groups_ = nullptr;
  }

 private:
  ChildGroups* groups_;
  pid_t pid_;
  bool refused_ = false;
};

void ChildGroups::end_all() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  // A negative id signals the whole group. The lock is held throughout, so no child can leave the
  // set and be reaped, freeing its id, before its signal is sent.
  for (pid_t group : groups_) ::kill(-group, SIGKILL);
}

bool ChildGroups::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

bool ChildGroups::add(pid_t group) {
  std::lock_guard lock(mutex_);
  // Tested under the lock that end_all holds, so a child is either in the set when the groups are
  // killed or refused here.
  if (ended_) return false;
  groups_.insert(group);
  return true;
}

void ChildGroups::remove(pid_t group) {
  std::lock_guard lock(mutex_);
  groups_.erase(group);
}

tl::expected<ChildOutput, ChildError> run_child(const std::filesystem::path& program,
                                                const std::vector<std::string>& args, const ChildLimits& limits) {
  // Refused before it starts; one started while the groups end is killed on registering.
  if (limits.groups && limits.groups->ended()) return tl::unexpected(ChildError{ChildError::Kind::Stopped, {}});
  auto out = make_pipe();
  if (!out) return tl::unexpected(out.error());
  auto err = make_pipe();
  if (!err) return tl::unexpected(err.error());
  auto report = make_pipe();
  if (!report) return tl::unexpected(report.error());

  // Built before the fork, since the child may not allocate. The copies give argv the writable
  // strings its type asks for.
  std::string path = program.string();
  std::vector<std::string> arg_copies(args);
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (auto& a : arg_copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return tl::unexpected(launch_error(errno));
  if (pid == 0)
    become_child(path.c_str(), argv.data(), out->write.get(), err->write.get(), report->write.get(), parent);
  // The parent must drop its write ends, or the reads below would never see an end of file.
  out->write.reset();
  err->write.reset();
  report->write.reset();

  int code = 0;
  ssize_t reported = 0;
  // Waits until exec closes the pipe, which reads as 0 bytes, or an errno arrives. By then the
  // child has made its group, so the group can be registered and killed.
  while ((reported = ::read(report->read.get(), &code, sizeof code)) < 0 && errno == EINTR) {
  }
  if (reported > 0) {
    reap(pid);
    return tl::unexpected(launch_error(code));
  }

  ChildRegistration registration(limits.groups, pid);
  auto end_early = [&](ChildError::Kind kind) {
    ::kill(-pid, SIGKILL);
    registration.leave();
    reap(pid);
    return tl::unexpected(ChildError{kind, {}});
  };
  if (registration.refused()) return end_early(ChildError::Kind::Stopped);

  // glibc 2.36 declares pidfd_open without C linkage; the system call is the same.
  Fd exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (exited.get() < 0) {
    // Saved first, because the kill and the wait in end_early may overwrite errno.
    int failure = errno;
    end_early(ChildError::Kind::Launch);
    return tl::unexpected(launch_error(failure));
  }

  ChildOutput result;
  const bool bounded = limits.time.count() > 0;
  const auto deadline = std::chrono::steady_clock::now() + limits.time;
  // A stop request does not wake poll, so it is asked for at least every 100 ms; without one, only
  // output, exit or the deadline matters.
  const int wait_ms = limits.stopRequested ? 100 : 60000;
  std::array<pollfd, 3> watched{pollfd{out->read.get(), POLLIN, 0}, pollfd{err->read.get(), POLLIN, 0},
                                pollfd{exited.get(), POLLIN, 0}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  char buffer[16384];
  // Poll skips an entry whose fd is -1, which marks it as finished. A descendant that keeps an
  // output open therefore holds the loop after the child's own exit.
  while (watched[0].fd >= 0 || watched[1].fd >= 0 || watched[2].fd >= 0) {
    if (limits.stopRequested && limits.stopRequested()) return end_early(ChildError::Kind::Stopped);
    long long timeout = wait_ms;
    if (bounded) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return end_early(ChildError::Kind::TimedOut);
      timeout = std::min<long long>(left.count(), wait_ms);
    }
    int ready = ::poll(watched.data(), watched.size(), static_cast<int>(timeout));
    if (ready < 0) {
      if (errno == EINTR) continue;
      int failure = errno;
      end_early(ChildError::Kind::Launch);
      return tl::unexpected(launch_error(failure));
    }
    for (std::size_t i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a closed pipe may report only a hang-up, and
      // the read then returns 0.
      if (watched[i].fd < 0 || watched[i].revents == 0) continue;
      ssize_t n = ::read(watched[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        // Tested before appending, for each stream by itself: with a limit of 100 and 90 bytes
        // held, 10 more are kept and 11 end the child.
        if (sinks[i]->size() + static_cast<std::size_t>(n) > limits.outputBytes)
          return end_early(ChildError::Kind::OutputTooLarge);
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        watched[i].fd = -1;
      }
    }
    // The exit is only noted here. The child stays unreaped until the loop is over, so its id
    // cannot be reused while end_early may still signal it.
    if (watched[2].fd >= 0 && watched[2].revents != 0) watched[2].fd = -1;
  }

  registration.leave();
  int status = 0;
  reap(pid, &status);
  // Ended from outside while it ran (the program is quitting).
  if (limits.groups && limits.groups->ended()) return tl::unexpected(ChildError{ChildError::Kind::Stopped, {}});
  // A non-zero exit or an end by signal is no error of run_child; it shows only in this code.
  result.exitCode = exit_code_of(status);
  return result;
}

}  // namespace morvanta::platform
