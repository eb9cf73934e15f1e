#include "tubelink/botguard.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

#include "common/http_client.h"

extern char** environ;

namespace tubelink {

namespace {

constexpr std::string_view kProgramName = "tubelink-botguard";
constexpr std::string_view kMarker = "tubelink-botguard-api ";
constexpr std::chrono::seconds kVersionCheckLimit{10};

struct RunResult {
  int status = 0;
  std::string output;
};

tl::expected<RunResult, int> run_version(const std::string& program) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return tl::unexpected(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char arg0[] = "tubelink-botguard";
  char arg1[] = "--version";
  char* argv[] = {arg0, arg1, nullptr};
  pid_t pid = 0;
  int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return tl::unexpected(spawned);
  }
  // A program that never ends would stall start-up: it gets a generous bound.
  const auto deadline = std::chrono::steady_clock::now() + kVersionCheckLimit;
  RunResult result;
  char buffer[4096];
  bool open = true;
  while (open) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{out[0], POLLIN, 0};
    int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      open = false;
    else
      result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  while (true) {
    pid_t done = ::waitpid(pid, &result.status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return tl::unexpected(errno);
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
      }
      return tl::unexpected(ETIMEDOUT);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return result;
}

std::string describe_status(int status) {
  if (WIFEXITED(status)) return fmt::format("exit status: {}", WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return fmt::format("signal: {}", WTERMSIG(status));
  return fmt::format("status: {}", status);
}

}  // namespace

tl::expected<std::pair<std::string, std::string>, TubeLinkError> check_botguard_program(std::string program) {
  auto run = run_version(program);
  if (!run) {
    if (run.error() == ENOENT) return tl::unexpected(TubeLinkError::other("tubelink-botguard binary not found"));
    std::string reason = run.error() == ETIMEDOUT ? "timed out" : std::strerror(run.error());
    return tl::unexpected(TubeLinkError::other(fmt::format("error calling tubelink-botguard {}", reason)));
  }
  if (!WIFEXITED(run->status) || WEXITSTATUS(run->status) != 0)
    return tl::unexpected(TubeLinkError::from(
        ExtractionFailure::botguard(fmt::format("version check failed with status {}", describe_status(run->status)))));

  std::string output = morvanta::http::decode_text(run->output, "utf-8");
  std::size_t marker = output.find(kMarker);
  if (marker == std::string::npos)
    return tl::unexpected(TubeLinkError::other("no tubelink-botguard-api version returned"));
  std::size_t digits_start = marker + kMarker.size();
  std::size_t digits_end = digits_start;
  while (digits_end < output.size() && output[digits_end] >= '0' && output[digits_end] <= '9') ++digits_end;
  std::string version = output.substr(digits_start, digits_end - digits_start);
  if (version != "1")
    return tl::unexpected(
        TubeLinkError::other(fmt::format("incompatible tubelink-botguard-api version {}, expected {}", version, "1")));

  std::size_t line_end = output.substr(0, digits_start).find('\n');
  std::string line = output.substr(0, line_end == std::string::npos ? digits_start : line_end);
  if (line_end != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
  return std::pair{std::move(program), std::move(line)};
}

std::vector<std::string> default_botguard_programs() {
  std::vector<std::string> programs;
  std::error_code ec;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) programs.push_back((executable.parent_path() / kProgramName).string());
  // A relative or empty PATH entry names the current folder: skipped.
  const char* path = std::getenv("PATH");
  std::string_view entries = path ? path : "";
  while (!entries.empty()) {
    auto colon = entries.find(':');
    std::filesystem::path entry(entries.substr(0, colon));
    entries = colon == std::string_view::npos ? std::string_view{} : entries.substr(colon + 1);
    if (!entry.is_absolute()) continue;
    auto candidate = entry / kProgramName;
    if (::access(candidate.c_str(), X_OK) == 0) {
      programs.push_back(candidate.string());
      break;
    }
  }
  return programs;
}

}  // namespace tubelink
