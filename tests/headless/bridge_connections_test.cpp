// The bridge as another process of the machine sees it: slow and hostile connections,
// malformed framing, closed event streams and large calls.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "eventually.h"
#include "headless_process.h"
#include "process_memory.h"
#include "raw_http.h"
#include "temp_dir.h"

using namespace morvanta;
using morvanta::test_support::eventually;
using morvanta::test_support::HeadlessProcess;
using morvanta::test_support::page_script_path;
using morvanta::test_support::start_with_descriptor_limit;
using morvanta::test_support::RawConnection;
using morvanta::test_support::TempDir;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kLargestBody = 16 * 1024 * 1024;

class Bridge : public ::testing::Test {
 protected:
  // Leaves the header block open: the caller's text must supply the remaining headers, the blank
  // line and the body.
  std::string keyed_post(std::string_view command, std::string_view headers_after_host = "") const {
    return "POST /ipc/" + std::string(command) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Invoke-Key: " + app_.key() +
           "\r\n" + std::string(headers_after_host);
  }

  std::string event_request() const {
    return "GET /events?key=" + app_.key() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  }

  // Sends without reading an answer. The connections stay open for as long as the caller keeps the
  // returned vector.
  std::vector<std::unique_ptr<RawConnection>> open(int count, const std::string& first_bytes) const {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < count; ++i) {
      held.push_back(std::make_unique<RawConnection>(app_.port()));
      held.back()->send(first_bytes);
    }
    return held;
  }

  // Declared before app_, which is given its path, so the directory is also destroyed after the
  // process object.
  TempDir data_;
  HeadlessProcess app_{MORVANTA_HEADLESS, data_.path()};
};

}  // namespace

// A closed connection's memory goes back to the system, as a large call's does, and round after
// round of them keeps no more than the first. Measured without the pages of the program's
// libraries, which it may still be reading in while it starts: those are not the connections'.
TEST_F(Bridge, GivesClosedConnectionsMemoryBack) {
  app_.invoke("get_playlists", "{}");
  const auto own = [&] { return test_support::anonymous_resident_kib(app_.pid()); };
  long first_after = 0;
  long first_growth = 0;
  for (int round = 0; round < 3; ++round) {
    const long before = own();
    long with = 0;
    {
      auto held = open(3000, keyed_post("get_playlists", "Content-Length: 2\r\n\r\n{}"));
      for (auto& c : held) ASSERT_NE(c->receive(5s, "[]").find("[]"), std::string::npos);
      with = own();
      ASSERT_GT(with - before, 6 * 1024) << "3,000 kept connections cost less than they do";
    }
    long after = 0;
    EXPECT_TRUE(eventually([&] {
      after = own();
      return with - after > (with - before) / 2;  // at least half of what they took
    })) << "round " << round << ": KiB before " << before << ", with the connections " << with
        << ", after they closed " << after;
    if (round == 0) {
      first_after = after;
      first_growth = with - before;
      continue;
    }
    EXPECT_TRUE(eventually([&] {
      after = own();
      return after - first_after < first_growth / 10;
    })) << "round " << round << " kept " << after - first_after << " KiB more than the first";
  }
}

// Each asks for the page's script (eight times over, more than the socket buffers take) and never
// reads it; they hold no copy of it, and give way to keyed calls.
TEST(BridgeUnderStalledReaders, AnswersKeyedCallsAndHoldsEachFileOnce) {
  TempDir data;
  auto app = start_with_descriptor_limit(MORVANTA_HEADLESS, data.path(), 256);  // 128 places
  const std::string script = page_script_path(*app);
  ASSERT_FALSE(script.empty());
  ASSERT_EQ(app->invoke("get_playlists", "{}").first, 200);
  const long idle = test_support::resident_kib(app->pid());
  std::vector<std::unique_ptr<RawConnection>> stalled;
  for (int i = 0; i < 160; ++i) {
    stalled.push_back(std::make_unique<RawConnection>(app->port(), 2048));
    std::string request = "GET " + script + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                          (i % 2 ? "Accept-Encoding: gzip, deflate, br\r\n" : "") + "\r\n";
    std::string eight;
    for (int n = 0; n < 8; ++n) eight += request;
    stalled.back()->send(eight);
  }
  // Each has its answer on the way (or a refusal) before the calls.
  for (auto& c : stalled) ASSERT_TRUE(c->wait_readable(10s));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(app->invoke("get_playlists", "{}"), std::make_pair(200, std::string("[]"))) << i;
  const long with_stalled = test_support::resident_kib(app->pid());
  EXPECT_LT(with_stalled - idle, 12 * 1024) << "resident KiB idle " << idle << ", with stalled readers " << with_stalled;
}

// Only a keyed call reads a body; every other request is answered on its headers.
TEST_F(Bridge, AnswersEveryPathOnItsHeadersBeforeABodyByteArrives) {
  struct Case {
    const char* name;
    std::string head;
    const char* status_line;
  };
  // Declares 16 MiB of which nothing is sent. A server that waited for the body would give no
  // status line within the 5 s below.
  const std::string length = "Content-Length: " + std::to_string(kLargestBody) + "\r\n\r\n";
  for (const Case& c : std::vector<Case>{
           {"upload elsewhere", "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length, "HTTP/1.1 404 Not Found\r\n"},
           {"post to the page", "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length, "HTTP/1.1 404 Not Found\r\n"},
           {"post to the events", "POST /events?key=" + app_.key() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + length,
            "HTTP/1.1 404 Not Found\r\n"},
           {"keyed put", "PUT /ipc/get_playlists HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Invoke-Key: " + app_.key() + "\r\n" +
                             length,
            "HTTP/1.1 404 Not Found\r\n"},
       }) {
    RawConnection conn(app_.port());
    conn.send(c.head);
    std::string got = conn.receive(5s);
    EXPECT_TRUE(got.starts_with(c.status_line)) << c.name << ": " << got.substr(0, 60);
    EXPECT_TRUE(conn.closed()) << c.name;
  }
}

// Bodies held at once are capped: a caller beyond the cap is told at once instead of adding its body.
TEST_F(Bridge, RefusesALargeBodyBeyondTheBodiesHeldAtOnce) {
  // Each of the four declares 16 MiB but sends a single byte, so what counts against the cap is
  // the announced size, not the bytes that have arrived.
  auto held = open(4, keyed_post("get_playlists", "Content-Length: " + std::to_string(kLargestBody) + "\r\n\r\n{"));
  EXPECT_EQ(app_.invoke("get_playlists", "{}"), std::make_pair(200, std::string("[]"))) << "a small call beside them";
  RawConnection one_more(app_.port());
  one_more.send(keyed_post("get_playlists", "Content-Length: " + std::to_string(kLargestBody) + "\r\n\r\n{"));
  std::string got = one_more.receive(5s);
  EXPECT_TRUE(got.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << got.substr(0, 60);
  EXPECT_TRUE(one_more.closed());
  // The refusal must not disturb later calls: a small one still gets its place with the four
  // bodies pending.
  EXPECT_EQ(app_.invoke("get_playlists", "{}"), std::make_pair(200, std::string("[]")));
}

// Framing that two readers could read two ways is refused, so nothing can ride in behind a call.
TEST_F(Bridge, RefusesRepeatedFramingHostAndKeyHeaders) {
  // A complete keyed call that would create a playlist. If it ever ran, the get_playlists call at
  // the end would no longer answer "[]".
  const std::string smuggled_args = R"({"name":"smuggled","description":""})";
  const std::string smuggled = keyed_post("create_playlist", "Content-Length: " +
                                                                 std::to_string(smuggled_args.size()) + "\r\n\r\n") +
                               smuggled_args;
  // By the first length the body is "{}" and the text after it is a second request; by the second
  // length all of it is one body.
  const std::string both_lengths =
      "Content-Length: 2\r\nContent-Length: " + std::to_string(2 + smuggled.size()) + "\r\n\r\n{}";
  struct Case {
    const char* name;
    std::string request;
  };
  for (const Case& c : std::vector<Case>{
           {"two lengths", keyed_post("get_playlists", both_lengths) + smuggled},
           {"empty then chunked", keyed_post("get_playlists", "Transfer-Encoding: \r\nTransfer-Encoding: chunked\r\n"
                                                              "Content-Length: 2\r\n\r\n{}") +
                                      smuggled},
           {"two hosts", "POST /ipc/get_playlists HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example\r\nX-Invoke-Key: " +
                             app_.key() + "\r\nContent-Length: 2\r\n\r\n{}"},
           {"two keys", keyed_post("get_playlists", "X-Invoke-Key: " + std::string(32, '0') +
                                                        "\r\nContent-Length: 2\r\n\r\n{}")},
       }) {
    RawConnection conn(app_.port());
    conn.send(c.request);
    std::string got = conn.receive(5s);
    EXPECT_TRUE(got.starts_with("HTTP/1.1 400 Bad Request\r\n")) << c.name << ": " << got.substr(0, 60);
    // The search starts at 1 to skip the status line at 0, so a hit means that the bytes behind
    // the call were answered as a request of their own.
    EXPECT_EQ(got.find("HTTP/1.1", 1), std::string::npos) << c.name << ": a second answer\n" << got;
    EXPECT_TRUE(conn.closed()) << c.name;
  }
  EXPECT_EQ(app_.invoke("get_playlists", "{}"), std::make_pair(200, std::string("[]")));
}

TEST_F(Bridge, AnswersPromptlyOnAKeptAliveConnection) {
  auto client = app_.client();
  client.set_keep_alive(true);
  auto started = Clock::now();
  // At the 40 ms named below, a hundred answers would take 4 s, twice the limit.
  for (int i = 0; i < 100; ++i) {
    auto answer = client.Get("/nothing-here.js");
    ASSERT_TRUE(answer) << i;
    ASSERT_EQ(answer->status, 404) << i;
  }
  // With the header and the body in two writes, Nagle's wait for the peer's delayed
  // acknowledgement costs about 40 ms per answer.
  EXPECT_LT(Clock::now() - started, 2s);
}

TEST_F(Bridge, GivesAClosedEventStreamsPlaceBackAtOnce) {
  {
    // All 64 must be connected before the block ends, since leaving it is what closes them
    // together.
    auto streams = open(64, event_request());
    for (auto& s : streams) ASSERT_NE(s->receive(5s, ": connected").find(": connected"), std::string::npos);
  }
  // Its peers have closed; a new stream finds a place long before the next keep-alive write.
  std::string got;
  // Retries because the server may need a moment to notice the closed peers. Each failed attempt
  // closes its own connection before the next, and `got` keeps the last answer for the check.
  for (auto deadline = Clock::now() + 3s; Clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
    RawConnection stream(app_.port());
    stream.send(event_request());
    got = stream.receive(2s, ": connected");
    if (got.find(": connected") != std::string::npos) break;
  }
  EXPECT_TRUE(got.starts_with("HTTP/1.1 200 OK\r\n")) << got.substr(0, 60);
}

// The program's own memory: the pages of its libraries that a start still reads in are none of
// the calls' doing.
TEST_F(Bridge, GivesMemoryBackAfterLargeCalls) {
  app_.invoke("get_playlists", "{}");
  const long before = test_support::anonymous_resident_kib(app_.pid());
  const std::string padding(kLargestBody - 64, 'p');
  for (int i = 0; i < 10; ++i) {
    auto [status, body] = app_.invoke("get_recently_played", R"({"limit":8,"padding":")" + padding + R"("})");
    ASSERT_EQ(status, 200) << body;
  }
  long after = 0;
  EXPECT_TRUE(eventually([&] {
    after = test_support::anonymous_resident_kib(app_.pid());
    return after - before < 24 * 1024;
  })) << "own resident KiB before " << before << ", after " << after;
}
