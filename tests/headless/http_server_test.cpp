/*
 * Drives HttpServer through raw loopback sockets, so that the exact bytes, the pauses between them
 * and the closing of connections can be checked. EchoServer puts a small screen and handler on the
 * server: the screen sees the headers first and may refuse, and what it lets through is echoed or,
 * for /stream, answered without end. The tests send hand-written requests and then look at the
 * answer, at whether the connection was closed and at how many requests reached the handler. Most
 * of them lower one or two limits so that a case is reached with few bytes or connections.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "raw_http.h"
#include "shell/http_server.h"

using namespace morvanta;
using morvanta::test_support::RawConnection;
using namespace std::chrono_literals;

namespace {

// The longest wait for expected bytes, far above the 200 ms limits set below, so that a slow
// machine does not fail a test.
constexpr auto kBound = 5000ms;

// Echoes the body; "/stream" answers an open-ended stream that ends with the server.
class EchoServer {
 public:
  explicit EchoServer(HttpServerLimits limits = {})
      : server_(
            [](const HttpRequest& r) -> std::optional<HttpResponse> {
              // Returning nothing lets the request pass; a response returned here is sent in place
              // of calling the handler.
              if (r.header("X-Deny").empty()) return std::nullopt;
              HttpResponse refused;
              refused.status = 403;
              refused.body = "denied";
              return refused;
            },
            [this](HttpRequest r, HttpServer::Reply reply) {
              // Counts only requests that got past the screen and the limits, which lets tests
              // prove that a refused one never came this far.
              ++handled_;
              HttpResponse response;
              if (r.path == "/stream") {
                // Runs until the destructor raises the flag or a write fails. The second way
                // matters when a test stops the server directly, since the flag is still down
                // then.
                response.stream = [this](StreamSink& sink) {
                  if (!sink.write("open\n")) return;
                  while (!stopping_ && sink.write(".")) std::this_thread::sleep_for(5ms);
                };
                return reply(std::move(response));
              }
              // With no q and no body the separators remain, so a plain post of "one" gives "POST
              // /echo", two spaces and "one".
              response.body = r.method + " " + r.path + " " + r.query_param("q") + " " + r.body;
              reply(std::move(response));
            },
            limits) {
    // A failed listen leaves -1 here, and the connections of the test then fail.
    port_ = server_.listen().value_or(-1);
  }
  ~EchoServer() {
    // The flag goes up before the stop, so that a stream handler can leave its loop while the
    // server shuts down.
    stopping_ = true;
    server_.stop();
  }

  int port() const { return port_; }
  int handled() const { return handled_; }
  HttpServer& server() { return server_; }

 private:
  // Both atomics stand before the server because its callbacks use them: they are ready before it
  // is built and outlive it.
  std::atomic<int> handled_{0};
  std::atomic<bool> stopping_{false};
  HttpServer server_;
  int port_ = -1;
};

// The length is counted from the body, so it is right for any text. Extra headers must bring their
// own line ends, since the blank line follows them directly.
std::string post(std::string_view body, std::string_view extra_headers = "") {
  return "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
         std::string(extra_headers) + "\r\n" + std::string(body);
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

TEST(HttpServer, RefusesOnTheHeadersAndClosesWithoutReadingTheBody) {
  struct Case {
    const char* name;
    std::string request;
    const char* status_line;
  };
  HttpServerLimits limits;
  // A small cap lets the test check both sides of it: 1001 is refused below from the header alone,
  // and a body of exactly 1000 is accepted at the end.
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
           {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
       }) {
    RawConnection conn(echo.port());
    conn.send(c.request);
    std::string got = conn.receive(kBound);
    EXPECT_TRUE(got.starts_with(c.status_line)) << c.name << ": " << got.substr(0, 80);
    EXPECT_TRUE(conn.closed()) << c.name;
  }
  // The count covers all the rows above, and has to be read before the accepted request below
  // raises it.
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
  // The three open streams and the three slow callers make six connections, more than the four
  // allowed, so the calls can succeed only if streams are counted apart.
  limits.max_connections = 4;
  limits.max_streams = 3;
  EchoServer echo(limits);
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawConnection>(echo.port()));
    held.back()->send("GET /stream HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_NE(held.back()->receive(kBound, "open\n").find("open\n"), std::string::npos);
  }
  RawConnection one_stream_too_many(echo.port());
  one_stream_too_many.send("GET /stream HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(one_stream_too_many.receive(kBound).starts_with("HTTP/1.1 503 Service Unavailable\r\n"));

  // Three callers drip a header into the four places; an idle keep-alive caller gives way to a newer one.
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawConnection>(echo.port()));
    held.back()->send("G");
  }
  // The slow callers leave one of the four places. The first call takes it and then stays idle;
  // the second needs it, so the first is closed, and the third displaces the second in the same
  // way.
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
  HttpServer second([](const HttpRequest&) { return std::nullopt; }, [](HttpRequest, HttpServer::Reply) {});
  auto taken = second.listen(first.port());
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), "port " + std::to_string(first.port()) + " is already in use");
  // The failed attempt must not have disturbed the first server, which still answers on its port.
  RawConnection c(first.port());
  c.send(post("still mine"));
  EXPECT_NE(c.receive(kBound, "still mine").find("POST /echo  still mine"), std::string::npos);
}
