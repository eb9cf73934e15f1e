#pragma once
// A loopback stand-in for the service's sites: scripted answers per path, every
// request recorded, and a client built against it with a fixed clock, a sleeper
// that only records, and a fixed random source.

#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tubelink/tubelink_builder.h"

namespace tubelink::testing {

struct Answer {
  Answer(int status = 200, std::string body = "", std::string content_type = "application/json",
         std::vector<std::pair<std::string, std::string>> headers = {})
      : status(status), body(std::move(body)), content_type(std::move(content_type)), headers(std::move(headers)) {}
  int status;
  std::string body;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::function<void()> before;  // runs before answering, outside the site's lock
};

// Holds the answers it is given until opened (or destroyed), so that callers
// overlap for certain.
class AnswerGate {
 public:
  Answer held(Answer answer) const {
    answer.before = [opened = opened_] { opened.wait(); };
    return answer;
  }
  void open() { promise_.set_value(); }

 private:
  std::promise<void> promise_;
  std::shared_future<void> opened_ = promise_.get_future().share();
};

// Waits for the condition, at most five seconds.
template <class Condition>
bool eventually(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whether the thread of this process waits in the kernel: on a lock or for an answer.
inline bool thread_is_waiting(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), {}};
  const auto name_end = stat.rfind(')');  // the state follows the parenthesised name
  return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 'S';
}

struct Seen {
  std::string method;
  std::string path;    // with the query string
  std::string target;  // as sent, percent-encoding kept
  std::string body;
  httplib::Headers headers;
};

class FakeSite {
 public:
  FakeSite() {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeSite() {
    server_.stop();
    thread_.join();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Answers for a path, used in turn; the last one repeats.
  void on(const std::string& path, std::vector<Answer> answers) {
    std::lock_guard lock(mutex_);
    scripts_[path] = std::deque<Answer>(answers.begin(), answers.end());
  }
  void on(const std::string& path, Answer answer) { on(path, std::vector<Answer>{std::move(answer)}); }

  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  std::vector<Seen> seen(const std::string& path) const {
    std::vector<Seen> out;
    for (auto& s : seen())
      if (s.path == path) out.push_back(s);
    return out;
  }

 private:
  void serve(const httplib::Request& req, httplib::Response& res) {
    std::string path = req.path;
    std::string query;
    for (const auto& [k, v] : req.params) query += (query.empty() ? "?" : "&") + k + "=" + v;
    Answer answer;
    {
      std::lock_guard lock(mutex_);
      seen_.push_back({req.method, path + query, req.target, req.body, req.headers});
      auto it = scripts_.find(path);
      if (it == scripts_.end() || it->second.empty()) {
        res.status = 404;
        return;
      }
      answer = it->second.front();
      if (it->second.size() > 1) it->second.pop_front();
    }
    if (answer.before) answer.before();
    res.status = answer.status;
    for (const auto& [name, value] : answer.headers) res.headers.emplace(name, value);
    res.set_content(answer.body, answer.content_type);
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<Answer>> scripts_;
  std::vector<Seen> seen_;
};

// Fixed time, recorded sleeps, jitter 0, background tasks run at once.
struct TestRig {
  FakeSite site;
  std::filesystem::path folder;
  std::chrono::system_clock::time_point now = std::chrono::sys_days(std::chrono::year(2025) / 1 / 31) +
                                              std::chrono::hours(14) + std::chrono::minutes(5) +
                                              std::chrono::seconds(9);
  std::vector<std::chrono::milliseconds> sleeps;
  std::uint32_t jitter = 0;
  std::vector<std::string> header_blocks;
  std::mutex mutex;

  TestRig() {
    folder = std::filesystem::temp_directory_path() /
             ("tubelink_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~TestRig() { std::filesystem::remove_all(folder); }

  static int& counter() {
    static int n = 0;
    return n;
  }

  SiteAddresses sites() const { return {site.base(), site.base(), site.base(), site.base()}; }

  TubeLinkBuilder builder() {
    TubeLinkBuilder b;
    b.storage_folder(folder)
        .sites(sites())
        .clock([this] { return now; })
        .sleeper([this](std::chrono::milliseconds d) {
          std::lock_guard lock(mutex);
          sleeps.push_back(d);
        })
        .random_source([this](std::uint32_t) { return jitter; })
        .spawner([](std::function<void()> task) { task(); })
        .botguard_programs({})
        .on_request_headers([this](std::string_view block) {
          std::lock_guard lock(mutex);
          header_blocks.emplace_back(block);
        });
    return b;
  }

  std::shared_ptr<TubeLink> client() {
    auto built = builder().build();
    if (!built) throw std::runtime_error(built.error().display());
    return *built;
  }

  // The music site's home page (visitor data) and service worker (client version).
  void serve_home(std::string visitor = "CgtWSVNJVE9SMTIz", std::string version = "1.20250101.01.00") {
    site.on("/", Answer{200, "<html>\"visitorData\":\"" + visitor + "\"</html>", "text/html", {}});
    site.on("/sw.js",
            Answer{200, "var x={\"INNERTUBE_CONTEXT_CLIENT_VERSION\":\"" + version + "\"};", "text/javascript", {}});
  }

  std::vector<std::filesystem::path> reports() const {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(folder / "tubelink_reports", ec)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace tubelink::testing
