#pragma once
// Starts morvanta-headless in a temporary data folder and talks to its bridge.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "common/json_value.h"
#include "piped_child.h"

namespace morvanta::test_support {

class HeadlessProcess {
 public:
  // Extra environment entries ("NAME=value") are added to the test's own; `args` follow the program,
  // after `--port 0` (a free port, so tests never meet each other on the default one).
  HeadlessProcess(const std::filesystem::path& program, const std::filesystem::path& data_home,
                  std::vector<std::string> extra_env = {}, std::vector<std::string> args = {}) {
    std::vector<std::string> env{"XDG_DATA_HOME=" + data_home.string()};
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.emplace_back(*e);
    for (auto& e : extra_env) env.push_back(std::move(e));
    std::vector<std::string> argv{program.string(), "--port", "0"};
    for (auto& a : args) argv.push_back(std::move(a));
    PipedChild child = start_with_piped_output(std::move(argv), std::move(env));
    pid_ = child.pid;
    stdout_ = fdopen(child.output, "r");
    try {
      char line[512];
      if (!std::fgets(line, sizeof line, stdout_)) throw std::runtime_error("no ready line");
      ready_line_ = line;
      auto ready = json::parse(ready_line_);
      if (!ready) throw std::runtime_error("bad ready line: " + ready_line_);
      url_ = ready->find("url")->as_string();
      key_ = ready->find("key")->as_string();
      port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
    } catch (...) {
      end();  // no destructor runs for an object that was never made
      throw;
    }
  }

  ~HeadlessProcess() { end(); }

  HeadlessProcess(const HeadlessProcess&) = delete;
  HeadlessProcess& operator=(const HeadlessProcess&) = delete;

  // Sends SIGTERM and answers the exit status.
  int stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Sends SIGTERM and waits up to the bound; answers the exit status, or nothing when the program still runs.
  std::optional<int> stop_within(std::chrono::milliseconds bound) {
    kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(30, 0);
    return c;
  }

  // POST /ipc/<command> with the key; answers the status and the body.
  std::pair<int, std::string> invoke(const std::string& command, const std::string& args_json) const {
    auto c = client();
    auto res = c.Post(("/ipc/" + command).c_str(), {{"X-Invoke-Key", key_}}, args_json, "application/json");
    if (!res) return {0, "no answer"};
    return {res->status, res->body};
  }

  const std::string& ready_line() const { return ready_line_; }
  const std::string& url() const { return url_; }
  const std::string& key() const { return key_; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  // A program that does not end on SIGTERM within a minute is killed: the caller never waits on it for good.
  void end() {
    if (pid_ > 0 && !stop_within(std::chrono::minutes(1))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stdout_) std::fclose(stdout_);
  }

  pid_t pid_ = -1;
  FILE* stdout_ = nullptr;
  std::string ready_line_;
  std::string url_;
  std::string key_;
  int port_ = 0;
};

// The program started under a descriptor limit of `limit`, which it inherits (its bridge then
// has half as many places).
inline std::unique_ptr<HeadlessProcess> start_with_descriptor_limit(const std::filesystem::path& program,
                                                                    const std::filesystem::path& data,
                                                                    rlim_t limit) {
  rlimit own{};
  ::getrlimit(RLIMIT_NOFILE, &own);
  rlimit lowered = own;
  lowered.rlim_cur = limit;
  ::setrlimit(RLIMIT_NOFILE, &lowered);
  auto app = std::make_unique<HeadlessProcess>(program, data);
  ::setrlimit(RLIMIT_NOFILE, &own);
  return app;
}

// The path of the page's script as its index names it; empty when the index names none.
inline std::string page_script_path(const HeadlessProcess& app) {
  auto index = app.client().Get("/");
  std::smatch script;
  if (!index || !std::regex_search(index->body, script, std::regex(R"(/assets/[^"]+\.js)"))) return {};
  return script.str();
}

}  // namespace morvanta::test_support
