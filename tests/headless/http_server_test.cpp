#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include "eventually.h"
#include "raw_http.h"
#include "shell/http_server.h"
#include "shell/request_reader.h"

using namespace morvanta;
using morvanta::test_support::eventually;
using morvanta::test_support::RawConnection;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 5000ms;
constexpr std::size_t kLargeAnswer = 16 * 1024 * 1024;  // more than any socket buffer holds

// Echoes the body; "/wait" answers once released; "/large" answers kLargeAnswer bytes; "/stream" answers an open-ended stream
// that ends with the server, "/flood" one that writes as fast as it may until it is closed.
// A request with an X-Trusted header is trusted.
class EchoServer {
 public:
  explicit EchoServer(HttpServerLimits limits = {})
      : server_(
            [](const HttpRequest& r) {
              if (r.header("X-Deny").empty()) return Screening{.refusal = std::nullopt, .trusted = !r.header("X-Trusted").empty()};
              HttpResponse refused;
              refused.status = 403;
              refused.body = "denied";
              return Screening{refused};
            },
            [this](HttpRequest r, HttpServer::Reply reply) {
              ++handled_;
              HttpResponse response;
              if (r.path == "/stream") {
                response.stream = [this](StreamSink& sink) {
                  if (!sink.write("open\n")) return;
                  while (!stopping_ && sink.write(".")) std::this_thread::sleep_for(5ms);
                };
                return reply(std::move(response));
              }
              if (r.path == "/flood") {
                response.stream = [this](StreamSink& sink) {
                  const std::string piece(64 * 1024, 'f');
                  while (sink.write(piece)) {
                  }
                  flood_ended_ = true;
                };
                return reply(std::move(response));
              }
              if (r.path == "/wait") {
                released_.wait();
                return reply(std::move(response));
              }
              if (r.path == "/large") {
                response.body.assign(kLargeAnswer, 'l');
                return reply(std::move(response));
              }
              response.body = r.method + " " + r.path + " " + r.query_param("q") + " " + r.body;
              reply(std::move(response));
            },
            limits) {
    port_ = server_.listen().value_or(-1);
  }
  ~EchoServer() {
    stopping_ = true;
    server_.stop();
  }

  int port() const { return port_; }
  int handled() const { return handled_; }
  bool flood_ended() const { return flood_ended_; }
  // Lets every "/wait" request be answered.
  void release() { release_.set_value(); }
  HttpServer& server() { return server_; }

 private:
  std::atomic<int> handled_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> flood_ended_{false};
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
  HttpServer server_;
  int port_ = -1;
};

// The length is counted from the body, so it is right for any text. Extra headers must bring their
// own line ends, since the blank line follows them directly.
std::string post(std::string_view body, std::string_view extra_headers = "") {
  return "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
         std::string(extra_headers) + "\r\n" + std::string(body);
}

const std::string kTrusted = "X-Trusted: 1\r\n";
constexpr int kSmallWindow = 2048;

// Connections that ask for the large answer and never read it, so its write stalls.
std::vector<std::unique_ptr<RawConnection>> stall_large_answers(int port, int count, std::string_view headers) {
  std::vector<std::unique_ptr<RawConnection>> stalled;
  for (int i = 0; i < count; ++i) {
    stalled.push_back(std::make_unique<RawConnection>(port, kSmallWindow));
    stalled.back()->send("GET /large HTTP/1.1\r\nHost: x\r\n" + std::string(headers) + "\r\n");
  }
  return stalled;
}

// Sends a call on a new connection until one is answered, or the bound passes; answers what came last.
std::string call_until_answered(int port, const std::string& request, std::string_view answer) {
  std::string got;
  for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
    RawConnection c(port);
    c.send(request);
    got = c.receive(kBound, answer);
    if (got.find(answer) != std::string::npos) break;
  }
  return got;
}

}  // namespace

TEST(HttpServer, ServesKeepAliveRequestsInOrderAndDecodesTheTarget) {
  EchoServer echo;
  RawConnection c(echo.port());
  // Both requests leave in one send, so the second is already waiting while the first is answered.
  // In the target %20 becomes a space, %26 an ampersand that does not split the query, and the
  // plus sign a space.
  ASSERT_TRUE(c.send(post("one") + "GET /a%20b?q=x%26y+z HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  std::string got = c.receive(kBound, "GET /a b x&y z ");
  // The length is that of the echo: 4 for POST, 1 space, 5 for /echo, 2 spaces and 3 for the body
  // make 15.
  EXPECT_NE(got.find("Content-Length: 15\r\nConnection: keep-alive\r\n\r\nPOST /echo  one"), std::string::npos) << got;
  EXPECT_NE(got.find("GET /a b x&y z "), std::string::npos) << got;
  EXPECT_FALSE(c.closed());
}

namespace {

// "X-Header-00001: v" and so on, each line 19 bytes.
std::string many_small_fields(int count) {
  std::string fields;
  for (int i = 0; i < count; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "X-Header-%05d: v\r\n", i);
    fields += line;
  }
  return fields;
}

}  // namespace

TEST(HttpServer, RefusesOnTheHeadersAndClosesWithoutReadingTheBody) {
  struct Case {
    const char* name;
    std::string request;
    const char* status_line;
  };
  HttpServerLimits limits;
  limits.max_body_bytes = 1000;
  EchoServer echo(limits);
  for (const Case& c : std::vector<Case>{
           {"screened", "POST /echo HTTP/1.1\r\nHost: x\r\nX-Deny: 1\r\nContent-Length: 100000000\r\n\r\n",
            "HTTP/1.1 403 Forbidden\r\n"},
           {"over the cap", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1001\r\n\r\n",
            "HTTP/1.1 413 Payload Too Large\r\n"},
           {"chunked", "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
            "HTTP/1.1 411 Length Required\r\n"},
           {"bad length", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 12x\r\n\r\n",
            "HTTP/1.1 400 Bad Request\r\n"},
           {"header too large", "GET / HTTP/1.1\r\nX-Big: " + std::string(70000, 'a') + "\r\n\r\n",
            "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
           {"header of many small fields", "GET / HTTP/1.1\r\n" + many_small_fields(10'000) + "\r\n",
            "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
           {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
       }) {
    RawConnection conn(echo.port());
    conn.send(c.request);
    std::string got = conn.receive(kBound);
    EXPECT_TRUE(got.starts_with(c.status_line)) << c.name << ": " << got.substr(0, 80);
    EXPECT_TRUE(conn.closed()) << c.name;
  }
  EXPECT_EQ(echo.handled(), 0);

  RawConnection at_cap(echo.port());
  at_cap.send(post(std::string(1000, 'b')));
  EXPECT_TRUE(at_cap.receive(kBound, std::string(1000, 'b')).starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST(HttpServer, BoundsTheTimeOfAHeaderAndOfABody) {
  HttpServerLimits limits;
  limits.header_time = 200ms;
  limits.body_time = 200ms;
  EchoServer echo(limits);
  // Both callers start before either is waited for, so their time limits run side by side. One
  // never ends its header, the other sends 3 of the 10 bytes it announced.
  RawConnection slow_header(echo.port());
  slow_header.send("GET / HT");
  RawConnection slow_body(echo.port());
  slow_body.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc");
  EXPECT_TRUE(slow_header.receive(kBound).starts_with("HTTP/1.1 408 Request Timeout\r\n")) << slow_header.receive(0ms);
  EXPECT_TRUE(slow_header.closed());
  EXPECT_TRUE(slow_body.receive(kBound).starts_with("HTTP/1.1 408 Request Timeout\r\n"));
  EXPECT_TRUE(slow_body.closed());
  EXPECT_EQ(echo.handled(), 0);
}

TEST(HttpServer, AnswersAnExpectedContinueBeforeTheBody) {
  EchoServer echo;
  RawConnection c(echo.port());
  c.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n");
  // Equality shows that nothing but the interim answer came. The body is held back until then, as
  // a client that waits for permission would do.
  EXPECT_EQ(c.receive(kBound, "\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
  c.send("body");
  EXPECT_NE(c.receive(kBound, "body").find("POST /echo  body"), std::string::npos);
}

TEST(HttpServer, StreamsAndSlowCallersNeverTakeThePlaceOfACall) {
  HttpServerLimits limits;
  limits.max_connections = 4;
  limits.max_streams = 3;
  EchoServer echo(limits);
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawConnection>(echo.port()));
    held.back()->send("GET /stream HTTP/1.1\r\nHost: x\r\nX-Trusted: 1\r\n\r\n");
    ASSERT_NE(held.back()->receive(kBound, "open\n").find("open\n"), std::string::npos);
  }
  RawConnection one_stream_too_many(echo.port());
  one_stream_too_many.send("GET /stream HTTP/1.1\r\nHost: x\r\nX-Trusted: 1\r\n\r\n");
  EXPECT_TRUE(one_stream_too_many.receive(kBound).starts_with("HTTP/1.1 503 Service Unavailable\r\n"));

  // Three callers drip a header into the four places; an idle keep-alive caller gives way to a newer one.
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawConnection>(echo.port()));
    held.back()->send("G");
  }
  std::vector<std::unique_ptr<RawConnection>> calls;
  for (int i = 0; i < 3; ++i) {
    calls.push_back(std::make_unique<RawConnection>(echo.port()));
    calls.back()->send(post("call"));
    EXPECT_NE(calls.back()->receive(kBound, "POST /echo  call").find("POST /echo  call"), std::string::npos) << i;
  }
  calls[0]->receive(kBound);
  EXPECT_TRUE(calls[0]->closed());
}

TEST(HttpServer, StopClosesIdleAndStreamingConnections) {
  auto echo = std::make_unique<EchoServer>();
  RawConnection idle(echo->port());
  idle.send(post("x"));
  idle.receive(kBound, "POST /echo  x");
  // Connects and sends nothing, unlike the first one, which is idle after an answered request.
  RawConnection silent(echo->port());
  RawConnection stream(echo->port());
  stream.send("GET /stream HTTP/1.1\r\nHost: x\r\n\r\n");
  stream.receive(kBound, "open\n");
  // Stops the server while its owner is still alive, so the destructor stops it a second time and
  // stop has to allow that.
  echo->server().stop();
  for (RawConnection* c : {&idle, &silent, &stream}) {
    c->receive(kBound);
    EXPECT_TRUE(c->closed());
  }
}

TEST(HttpServer, ListenSaysWhenThePortIsTaken) {
  EchoServer first;
  HttpServer second([](const HttpRequest&) { return Screening{}; }, [](HttpRequest, HttpServer::Reply) {});
  auto taken = second.listen(first.port());
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), "port " + std::to_string(first.port()) + " is already in use");
  RawConnection c(first.port());
  c.send(post("still mine"));
  EXPECT_NE(c.receive(kBound, "still mine").find("POST /echo  still mine"), std::string::npos);
}

TEST(HttpServer, ConnectionsWithoutATrustedRequestGiveWayToATrustedCall) {
  HttpServerLimits limits;
  limits.max_connections = 4;
  EchoServer echo(limits);
  auto untrusted = stall_large_answers(echo.port(), 4, "");
  ASSERT_TRUE(eventually([&] { return echo.handled() == 4; }));
  for (int i = 0; i < 3; ++i) {
    RawConnection call(echo.port());
    call.send(post("call", kTrusted));
    EXPECT_NE(call.receive(kBound, "POST /echo  call").find("POST /echo  call"), std::string::npos) << i;
  }

  // Trusted answers keep their places, however stalled: a further connection is told the server is busy.
  auto trusted = stall_large_answers(echo.port(), 4, kTrusted);
  ASSERT_TRUE(eventually([&] { return echo.handled() == 11; }));
  RawConnection one_more(echo.port());
  std::string refused = one_more.receive(kBound);
  EXPECT_TRUE(refused.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << refused.substr(0, 60);
}

TEST(HttpServer, UntrustedRequestsNeverHoldUpATrustedCall) {
  EchoServer echo;
  std::vector<std::unique_ptr<RawConnection>> waiting;
  for (int i = 0; i < 8; ++i) {
    waiting.push_back(std::make_unique<RawConnection>(echo.port()));
    waiting.back()->send("GET /wait HTTP/1.1\r\nHost: x\r\n\r\n");
  }
  ASSERT_TRUE(eventually([&] { return echo.handled() >= 1; }));
  RawConnection call(echo.port());
  call.send(post("call", kTrusted));
  EXPECT_NE(call.receive(kBound, "POST /echo  call").find("POST /echo  call"), std::string::npos);
  echo.release();
  for (auto& c : waiting) EXPECT_TRUE(c->receive(kBound, "\r\n\r\n").starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST(HttpServer, AnAnswerThePeerDoesNotReadEndsAtItsDeadline) {
  HttpServerLimits limits;
  limits.max_connections = 4;
  limits.write_time = 300ms;
  EchoServer echo(limits);
  auto stalled = stall_large_answers(echo.port(), 4, kTrusted);
  ASSERT_TRUE(eventually([&] { return echo.handled() == 4; }));
  EXPECT_NE(call_until_answered(echo.port(), post("late", kTrusted), "POST /echo  late").find("POST /echo  late"),
            std::string::npos);
  for (auto& c : stalled) {
    c->receive(30s);
    EXPECT_TRUE(c->closed());
  }
}

TEST(HttpServer, ABodyDroppedMidwayGivesItsShareOfTheCapBack) {
  HttpServerLimits limits;
  limits.max_body_bytes = 1000;
  limits.max_held_body_bytes = 4000;
  EchoServer echo(limits);
  for (int i = 0; i < 8; ++i) {
    RawConnection dropped(echo.port());
    dropped.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\npart");
  }
  const std::string whole(1000, 'w');
  EXPECT_NE(call_until_answered(echo.port(), post(whole), "POST /echo  " + whole).find(whole), std::string::npos);
  EXPECT_EQ(echo.handled(), 1);
}

TEST(HttpServer, AStreamThatFallsFarBehindIsClosed) {
  HttpServerLimits limits;
  limits.write_time = std::chrono::hours(1);  // only its backlog can end it
  EchoServer echo(limits);
  RawConnection reader(echo.port(), kSmallWindow);
  reader.send("GET /flood HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(eventually([&] { return echo.flood_ended(); }));
  reader.receive(30s);
  EXPECT_TRUE(reader.closed());
}

// The whole head counts against the limit, however it arrives and wherever it ends.
TEST(RequestReader, CountsTheWholeHeadAgainstItsLimit) {
  constexpr std::size_t kLimit = 1000;
  const std::string start = "POST /echo HTTP/1.1\r\nContent-Length: 4\r\nX-Pad: ";
  auto head_of = [&](std::size_t size) { return start + std::string(size - start.size() - 4, 'p') + "\r\n\r\n"; };
  struct Case {
    const char* name;
    std::string head;
    std::size_t piece;  // bytes handed over at a time
    bool refused;
  };
  for (const Case& c : std::vector<Case>{
           {"at the limit", head_of(kLimit), kLimit, false},
           {"at the limit, a byte at a time", head_of(kLimit), 1, false},
           {"a byte over, at once", head_of(kLimit + 1), kLimit + 1, true},
           {"a byte over, ending in the last piece", head_of(kLimit + 1), 600, true},
           {"over, in small fields", "GET / HTTP/1.1\r\n" + many_small_fields(53) + "\r\n", 64, true},
       }) {
    RequestReader reader(kLimit);
    std::string arrived;
    const std::string input = c.head + "body";
    for (std::size_t at = 0; at < input.size() && reader.state() == RequestReader::State::Head;) {
      arrived += input.substr(at, c.piece);
      at += c.piece;
      arrived.erase(0, reader.feed(arrived));
    }
    if (c.refused) {
      EXPECT_EQ(reader.state(), RequestReader::State::Refused) << c.name;
      EXPECT_EQ(reader.refusal().status, 431) << c.name;
    } else {
      EXPECT_NE(reader.state(), RequestReader::State::Refused) << c.name << ": " << reader.refusal().text;
    }
  }
}
