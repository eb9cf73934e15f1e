// The bridge of morvanta-headless under slow and large callers, beside anchors measured in the same run:
//   1. a keyed call's latency while 300 connections trickle headers or bodies, and while 2,000 idle
//      connections are open (with the resident set they cost, and what stays once they closed),
//      beside the same call alone;
//   2. the resident set after 128 keyless 16 MiB uploads at once, and after ten keyed calls with a
//      16 MiB argument, beside the resident set at idle;
//   3. calls per second on one keep-alive connection, beside 1,000 calls on new connections each and
//      beside a bare loopback server answering a fixed text on a kept connection;
//   4. keyed calls and the resident set while 600 keyless connections (a program with 512 places, a
//      descriptor limit of 1,024) ask for the page's script and never read it, beside the resident set at idle;
//   5. a keyed call's latency while 300 requests for the page's script are in flight (clients that
//      take Brotli, then clients that do not), with the program's CPU, beside the same call alone.
//   build/bench/bridge/bench_bridge [program, default build/morvanta-headless]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_process.h"
#include "process_memory.h"
#include "raw_http.h"
#include "temp_dir.h"

using namespace morvanta;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::page_script_path;
using test_support::RawConnection;
using test_support::start_with_descriptor_limit;

namespace {

// 16 MiB is 16,777,216 bytes. The keyless uploads send exactly this much as their body; the large
// keyed calls take their padding from it, so their whole JSON argument stays just below it.
constexpr std::size_t kUpload = 16 * 1024 * 1024;

// Opens a blocking loopback connection and hands the descriptor to the caller, who has to close
// it. A failed connect closes the socket here and answers -1.
int connect_to(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // Thirty seconds bound each blocking receive and send, so a server that stalls ends as a failed
  // call instead of hanging the benchmark. The options are set before connect because on Linux the
  // send timeout limits connect as well.
  timeval wait{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends one request in one write and reads its whole answer; answers the status, 0 when none came.
int call(int fd, const std::string& request) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
  // would end the whole benchmark. The socket is blocking, so a short count means an error or the
  // timeout, and the call counts as unanswered.
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return 0;
  std::string got;
  char buffer[8192];
  for (;;) {
    auto blank = got.find("\r\n\r\n");
    if (blank != std::string::npos) {
      auto length_at = got.find("Content-Length: ");
      // The name with its colon and space is 16 characters long. When the header is missing, find
      // gives npos, which is larger than any blank, so the length becomes 0; a match inside the
      // body lies after blank and is ignored in the same way.
      std::size_t length = length_at < blank ? std::stoul(got.substr(length_at + 16)) : 0;
      // The answer is whole once the headers, the four bytes of the blank line and the body are
      // in. For BareServer's text, blank is 58 and length 2, so 64 bytes complete it. The status
      // is the three digits after the nine characters of "HTTP/1.1 ".
      if (got.size() >= blank + 4 + length) return std::stoi(got.substr(9, 3));
    }
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // Zero means the peer closed before the answer was whole, and a negative count is an error or
    // the 30 s timeout.
    if (n <= 0) return 0;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Latency {
  double median, worst;
  int failed;
};

// Makes the calls one after another, each on its own connection. Failed calls keep their time in
// the list, so a timeout shows up in worst as well as in failed. The count must be at least 1,
// since the last element of the sorted list is read.
Latency keyed_calls(int port, const std::string& request, int count) {
  std::vector<double> times;
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    // The clock starts before the connect, so time spent waiting for the program to take the
    // connection is part of the latency.
    auto start = Clock::now();
    int fd = connect_to(port);
    if (fd < 0 || call(fd, request) != 200) ++failed;
    if (fd >= 0) ::close(fd);
    times.push_back(ms_since(start));
  }
  std::sort(times.begin(), times.end());
  // With an even count this takes the upper of the two middle values: for 20 calls, index 10, the
  // eleventh smallest.
  return {times[times.size() / 2], times.back(), failed};
}

// A bare loopback server that answers every request on a kept connection with a fixed text.
class BareServer {
 public:
  // Binding, listening and reading the port all happen before the thread starts, so port() is
  // valid once the constructor returns, and a client that connects before accept runs waits in the
  // backlog. The address leaves its port at 0, which lets the kernel choose a free one.
  BareServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listen_, 8);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      // One connection is accepted in the server's lifetime; the thread ends when that client
      // closes it.
      int fd = ::accept(listen_, nullptr, nullptr);
      // With TCP_NODELAY the short answer leaves at once and is not held back to be merged with
      // later data, which would distort the anchor.
      int yes = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\n[]";
      std::string got;
      char buffer[8192];
      for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
        for (auto end = got.find("\r\n\r\n"); end != std::string::npos; end = got.find("\r\n\r\n")) {
          // The requests carry a two-byte body.
          if (got.size() < end + 6) break;
          // Six bytes are the four of the blank line and the two of the body "{}". What follows
          // them stays in got as the start of the next request.
          got.erase(0, end + 6);
          ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
      }
      ::close(fd);
    });
  }
  ~BareServer() {
    // The join returns after the accepted client has closed its connection, so a client must have
    // connected and closed before the server is destroyed. calls_per_second_kept does both before
    // it returns.
    thread_.join();
    ::close(listen_);
  }
  int port() const { return port_; }

 private:
  int listen_;
  int port_;
  std::thread thread_;
};

double calls_per_second_kept(int port, const std::string& request, int count) {
  // The connection is made before the clock starts, so its cost stays out of the kept rate.
  // calls_per_second_new does the opposite and times connect and close with each call.
  int fd = connect_to(port);
  auto start = Clock::now();
  for (int i = 0; i < count; ++i)
    if (call(fd, request) != 200) std::fprintf(stderr, "a kept call failed\n");
  double seconds = ms_since(start) / 1000;
  ::close(fd);
  return count / seconds;
}

double calls_per_second_new(int port, const std::string& request, int count) {
  auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    int fd = connect_to(port);
    if (call(fd, request) != 200) std::fprintf(stderr, "a call on a new connection failed\n");
    ::close(fd);
  }
  return count / (ms_since(start) / 1000);
}

// The CPU time the process has used, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself hold spaces or
  // parentheses. Cutting two characters past the last ')' makes the first word read field 3, the
  // number the loop starts from.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  // Fields 14 and 15 are user and system time in clock ticks. At 100 ticks a second, 150 and 50
  // ticks give 2 s.
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Clients that keep `count` requests in flight on kept connections: each sends its request again as
// soon as its answer has come whole.
class LoopingClients {
 public:
  // Connects and sends the first request on every connection before the thread starts, so the
  // thread finds a finished clients_ and needs no lock. The sockets turn non-blocking after the
  // connect, which itself may still block.
  LoopingClients(int port, std::string request, int count) : request_(std::move(request)) {
    for (int i = 0; i < count; ++i) {
      int fd = connect_to(port);
      ::fcntl(fd, F_SETFL, O_NONBLOCK);
      clients_.push_back({fd, {}});
      ::send(fd, request_.data(), request_.size(), MSG_NOSIGNAL);
    }
    thread_ = std::thread([this] { run(); });
  }
  ~LoopingClients() {
    // The flag comes first, then the join, then the closes, so the thread never polls a descriptor
    // that is already closed. An idle thread sees the flag within the 100 ms of its poll timeout.
    running_ = false;
    thread_.join();
    for (auto& c : clients_) ::close(c.fd);
  }
  long answers() const { return answers_; }

 private:
  struct Client {
    int fd;
    std::string got;
  };

  void run() {
    std::vector<pollfd> polled;
    // polled and clients_ share their indices, so entry i of one belongs to entry i of the other;
    // neither changes size while the thread runs.
    for (auto& c : clients_) polled.push_back({c.fd, POLLIN, 0});
    char buffer[65536];
    while (running_) {
      if (::poll(polled.data(), polled.size(), 100) <= 0) continue;
      for (std::size_t i = 0; i < polled.size(); ++i) {
        if (!(polled[i].revents & POLLIN)) continue;
        Client& c = clients_[i];
        // Reads until the non-blocking socket has nothing more to give. An incomplete answer stays
        // in got and is taken up again at the next poll.
        for (ssize_t n; (n = ::recv(c.fd, buffer, sizeof buffer, 0)) > 0;) c.got.append(buffer, static_cast<std::size_t>(n));
        auto blank = c.got.find("\r\n\r\n");
        if (blank == std::string::npos) continue;
        auto length_at = c.got.find("Content-Length: ");
        std::size_t length = length_at < blank ? std::stoul(c.got.substr(length_at + 16)) : 0;
        if (c.got.size() < blank + 4 + length) continue;
        // Each connection has one request outstanding, so nothing of a later answer can be in the
        // buffer, and it can be emptied whole before the next request goes out.
        c.got.clear();
        ++answers_;
        ::send(c.fd, request_.data(), request_.size(), MSG_NOSIGNAL);
      }
    }
  }

  std::string request_;
  std::vector<Client> clients_;
  std::atomic<bool> running_{true};
  std::atomic<long> answers_{0};
  std::thread thread_;
};

void print_load() {
  double load[3] = {};
  if (getloadavg(load, 3) == 3)
    std::printf("machine load %.2f %.2f %.2f on %u cores\n", load[0], load[1], load[2],
                std::thread::hardware_concurrency());
}

}  // namespace

int main(int argc, char** argv) {
  // Declared before the program so that it is destroyed after it: the data directory outlives the
  // process that uses it.
  test_support::TempDir data;
  test_support::HeadlessProcess app(argc > 1 ? argv[1] : MORVANTA_HEADLESS, data.path());
  const int port = app.port();
  const std::string keyed =
      "POST /ipc/get_playlists HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Invoke-Key: " + app.key() + "\r\nContent-Length: 2\r\n\r\n{}";
  print_load();

  // 1. Latency beside slow connections.
  keyed_calls(port, keyed, 20);  // warm-up
  Latency alone = keyed_calls(port, keyed, 50);
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 150; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port));
    // The header block has no closing blank line, so this request stays unfinished for as long as
    // padding bytes are added to it.
    slow.back()->send("POST /ipc/get_playlists HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ");
    slow.push_back(std::make_unique<RawConnection>(port));
    // Announces 1,000,000 bytes of body and sends three, so the request never completes.
    slow.back()->send("POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000\r\n\r\nabc");
  }
  std::atomic<bool> trickling{true};
  std::thread trickle([&] {
    while (trickling) {
      // Even indices hold the connections with unfinished headers, which get one more byte every
      // 100 ms. The odd ones send nothing after their first three body bytes.
      for (std::size_t i = 0; i < slow.size(); i += 2) slow[i]->send("a");
      std::this_thread::sleep_for(100ms);
    }
  });
  std::this_thread::sleep_for(200ms);
  Latency beside_slow = keyed_calls(port, keyed, 20);
  trickling = false;
  // The thread walks the slow vector, so it has to end before the vector is cleared.
  trickle.join();
  slow.clear();
  std::printf("keyed call alone: median %.2f ms, worst %.2f ms, %d failed of 50\n", alone.median, alone.worst,
              alone.failed);
  std::printf("keyed call beside 300 slow connections: median %.2f ms, worst %.2f ms, %d failed of 20\n",
              beside_slow.median, beside_slow.worst, beside_slow.failed);
  std::printf("  worst beside slow / median alone = %.1f (goal: worst <= 50 ms)\n", beside_slow.worst / alone.median);

  std::this_thread::sleep_for(1s);
  const long before_idle = test_support::resident_kib(app.pid());
  std::vector<std::unique_ptr<RawConnection>> idle_connections;
  for (int i = 0; i < 2000; ++i) idle_connections.push_back(std::make_unique<RawConnection>(port));
  std::this_thread::sleep_for(500ms);
  const long with_idle = test_support::resident_kib(app.pid());
  Latency beside_idle = keyed_calls(port, keyed, 20);
  idle_connections.clear();
  std::this_thread::sleep_for(1s);
  const long after_idle = test_support::resident_kib(app.pid());
  std::printf("keyed call beside 2,000 idle connections: median %.2f ms, worst %.2f ms, %d failed of 20; "
              "resident %.1f MB before them, %.1f MB with them, %.1f MB once they closed\n",
              beside_idle.median, beside_idle.worst, beside_idle.failed, before_idle / 1024.0, with_idle / 1024.0,
              after_idle / 1024.0);

  // 2. Resident set after keyless uploads.
  std::this_thread::sleep_for(1s);
  // A fresh baseline, taken after the idle connections have closed, so that what they left behind
  // is not charged to the uploads.
  const long idle = test_support::resident_kib(app.pid());
  std::atomic<long> peak{idle};
  std::atomic<bool> uploading{true};
  std::thread watch([&] {
    while (uploading) {
      // This thread is the sole writer of peak once it runs, so the separate load and store lose
      // no update. Sampling every 20 ms can miss a shorter rise.
      peak = std::max(peak.load(), test_support::resident_kib(app.pid()));
      std::this_thread::sleep_for(20ms);
    }
  });
  auto upload_start = Clock::now();
  std::vector<std::thread> uploads;
  // All 128 threads send from this one buffer by reference; a copy for each would take 2 GiB in
  // the benchmark itself. The threads are joined while it is still in scope.
  const std::string body(kUpload, 'u');
  for (int i = 0; i < 128; ++i) {
    uploads.emplace_back([&] {
      int fd = connect_to(port);
      std::string head =
          "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(kUpload) + "\r\n\r\n";
      ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
      for (std::size_t sent = 0; sent < body.size();) {
        ssize_t n = ::send(fd, body.data() + sent, body.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      char buffer[512];
      // Discards whatever the program answers and holds the connection open until the program
      // closes it or 30 s pass without data.
      while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
      }
      ::close(fd);
    });
  }
  for (auto& t : uploads) t.join();
  const double upload_ms = ms_since(upload_start);
  std::this_thread::sleep_for(1s);
  uploading = false;
  watch.join();
  const long after = test_support::resident_kib(app.pid());
  std::printf("128 keyless 16 MiB uploads (%.0f ms): resident idle %.1f MB, peak %.1f MB, after %.1f MB\n", upload_ms,
              idle / 1024.0, peak / 1024.0, after / 1024.0);
  std::printf("  peak / idle = %.2f, after / idle = %.2f\n", static_cast<double>(peak) / idle,
              static_cast<double>(after) / idle);

  const std::string padding(kUpload - 64, 'p');
  // The JSON around the padding is 24 bytes, 22 before it and 2 after, so the announced length is
  // 16,777,152 + 24 = 16,777,176, 40 bytes below kUpload.
  const std::string large = "POST /ipc/get_recently_played HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Invoke-Key: " + app.key() +
                            "\r\nContent-Length: " + std::to_string(padding.size() + 24) +
                            "\r\n\r\n{\"limit\":8,\"padding\":\"" + padding + "\"}";
  for (int i = 0; i < 10; ++i) {
    int fd = connect_to(port);
    if (call(fd, large) != 200) std::fprintf(stderr, "a large call failed\n");
    ::close(fd);
  }
  std::this_thread::sleep_for(1s);
  const long after_large = test_support::resident_kib(app.pid());
  std::printf("ten keyed calls with a 16 MiB argument: resident after %.1f MB, after / idle = %.2f\n",
              after_large / 1024.0, static_cast<double>(after_large) / idle);

  // 3. Calls per second.
  const double kept = calls_per_second_kept(port, keyed, 1000);
  const double fresh = calls_per_second_new(port, keyed, 1000);
  double bare = 0;
  {
    BareServer server;
    bare = calls_per_second_kept(server.port(), keyed, 1000);
  }
  std::printf("1,000 calls: %.0f/s on one keep-alive connection, %.0f/s on new connections, bare loopback %.0f/s\n",
              kept, fresh, bare);
  std::printf("  kept / new = %.2f, kept / bare = %.3f\n", kept / fresh, kept / bare);

  // 4. Connections that never read the page's script, at 512 places.
  {
    test_support::TempDir attacked_data;
    auto attacked = start_with_descriptor_limit(argc > 1 ? argv[1] : MORVANTA_HEADLESS, attacked_data.path(), 1024);
    const std::string script = page_script_path(*attacked);
    const std::string attacked_keyed = "POST /ipc/get_playlists HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Invoke-Key: " +
                                       attacked->key() + "\r\nContent-Length: 2\r\n\r\n{}";
    // Warm-up calls come before the baseline, so memory first taken by ordinary calls is not
    // counted as the cost of the stalled connections.
    keyed_calls(attacked->port(), attacked_keyed, 20);
    std::this_thread::sleep_for(1s);
    const long attacked_idle = test_support::resident_kib(attacked->pid());
    std::vector<std::unique_ptr<RawConnection>> stalled;
    std::string eight;
    // Eight requests go out back to back in one send on each connection, which asks for the script
    // eight times over without reading any answer.
    for (int n = 0; n < 8; ++n) eight += "GET " + script + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (int i = 0; i < 600; ++i) {
      stalled.push_back(std::make_unique<RawConnection>(attacked->port(), 2048));
      stalled.back()->send(eight);
    }
    for (auto& c : stalled) c->wait_readable(10s);
    Latency under_attack = keyed_calls(attacked->port(), attacked_keyed, 80);
    const long attacked_resident = test_support::resident_kib(attacked->pid());
    std::printf("80 keyed calls beside 600 keyless connections that never read the script (512 places): "
                "%d answered 200, median %.2f ms, worst %.2f ms; resident idle %.1f MB, with them %.1f MB, "
                "ratio %.2f (goal: all 200, ratio <= 1.2)\n",
                80 - under_attack.failed, under_attack.median, under_attack.worst, attacked_idle / 1024.0,
                attacked_resident / 1024.0, static_cast<double>(attacked_resident) / attacked_idle);
  }

  // 5. Keyed calls beside 300 requests for the page's script in flight.
  const std::string script = page_script_path(app);
  Latency anchor = keyed_calls(port, keyed, 50);
  std::printf("keyed call alone: median %.2f ms, worst %.2f ms\n", anchor.median, anchor.worst);
  // The empty string leaves the header out, and its first character also picks the label printed
  // below. The clients are destroyed at the end of each pass, so the two loads never overlap.
  for (const char* encoding : {"Accept-Encoding: gzip, deflate, br\r\n", ""}) {
    LoopingClients assets(port, "GET " + script + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + encoding + "\r\n", 300);
    std::this_thread::sleep_for(500ms);
    const double cpu_before = cpu_seconds(app.pid());
    const long answers_before = assets.answers();
    auto started = Clock::now();
    Latency beside_assets = keyed_calls(port, keyed, 50);
    const double seconds = ms_since(started) / 1000;
    // Percent of one core, so several busy cores give more than 100: 1.5 s of CPU time in 0.5 s of
    // wall time is 300%.
    const double cpu = (cpu_seconds(app.pid()) - cpu_before) / seconds * 100;
    std::printf("keyed call beside 300 script requests in flight (%s): median %.2f ms, worst %.2f ms, %d failed of "
                "50; %.0f scripts/s, program CPU %.0f%%; median / alone = %.2f (goal: <= 2)\n",
                *encoding ? "taking Brotli" : "not taking Brotli", beside_assets.median, beside_assets.worst,
                beside_assets.failed, (assets.answers() - answers_before) / seconds, cpu,
                beside_assets.median / anchor.median);
  }
  print_load();
  return 0;
}
