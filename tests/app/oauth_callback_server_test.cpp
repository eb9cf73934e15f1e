/*
 * Tests the sign-in callback server over real loopback sockets, and its request parsing as plain
 * functions fed from tables. The server tests listen on a free port, send raw bytes through
 * exchange_once or a RawConnection, compare the status and body that come back, and then read from
 * Deliveries what was handed over. A token callback ends the server, and a small budget of other
 * well-formed requests ends it too, so the number and order of requests within a test decide what
 * it proves.
 */
#include "app/oauth_callback_server.h"

#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "raw_http.h"

using namespace morvanta;

namespace {

// Collects what the server hands over, from the server's thread.
class Deliveries {
 public:
  // The returned callback keeps a pointer to this object, so the object has to stay alive for as
  // long as the server may still deliver.
  OAuthCallbackDelivery sink() {
    return [this](std::string payload) {
      std::lock_guard lock(mutex_);
      payloads_.push_back(std::move(payload));
      changed_.notify_all();
    };
  }
  // Returns what has come once `count` payloads are there or ten seconds have passed, so a missing
  // delivery shows up as a failed comparison and not as a hang. With a count of 0 the condition
  // holds at once, and the result is a snapshot taken without waiting.
  std::vector<std::string> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return payloads_.size() >= count; });
    return payloads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> payloads_;
};

using test_support::exchange_once;
using test_support::ForeignListener;

// `fields` has to consist of whole lines, each with its own CRLF, because the blank line that ends
// the head is appended directly after them.
std::string get(std::string_view path, std::string_view fields = {}) {
  return "GET " + std::string(path) + " HTTP/1.1\r\nHost: x\r\n" + std::string(fields) + "\r\n";
}

// The fetch-metadata fields a browser sends with its own visit of a page in a tab, and
// with a page's `fetch(url, {mode: "no-cors"})`.
constexpr std::string_view kBrowserVisit =
    "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: navigate\r\nSec-Fetch-User: ?1\r\nSec-Fetch-Dest: document\r\n";
constexpr std::string_view kPageFetch = "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: no-cors\r\nSec-Fetch-Dest: empty\r\n";

// Expects an answer with a complete head. The 4 skips the two line ends that close it, so the body
// starts right behind them.
std::string body_of(const std::string& answer) { return answer.substr(answer.find("\r\n\r\n") + 4); }

// An empty answer has no line end, so find gives npos and the empty text comes back; the table of
// refused requests relies on this for a connection closed without an answer.
std::string status_of(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// A server listening on a free port, handing what it receives to `deliveries`.
class OAuthCallbackServerListening : public ::testing::Test {
 protected:
  void SetUp() override {
    auto listening = server.listen(deliveries.sink());
    ASSERT_TRUE(listening) << listening.error();
    port = *listening;
  }

  // Declared before the server and therefore destroyed after it, so a delivery made while the
  // server ends still finds its sink.
  Deliveries deliveries;
  // Port 0 lets the system pick a free port; the real number is known only from what listen
  // returns.
  OAuthCallbackServer server{0};
  std::uint16_t port = 0;
};

// The method may be in lower case and the parts may be separated by several blanks or a tab, but
// there must be exactly three parts. The target has to begin with "/", which rules out a full
// address, and the version needs its dot: "HTTP/11" is refused. A refused line gives nullopt, not
// an empty path.
TEST(OAuthCallbackRequest, OnlyAWellFormedRequestLineHasAPath) {
  struct Row {
    std::string_view line;
    std::optional<std::string_view> path;
  } rows[] = {
      {"GET /token?code=abc HTTP/1.1", "/token?code=abc"},
      {"POST   /tokenize?x=1\tHTTP/1.0", "/tokenize?x=1"},
      {"GET\xE3\x80\x80/token?y=2 HTTP/1.1", "/token?y=2"},
      {"get /favicon.ico HTTP/1.1", "/favicon.ico"},
      {"GET /token?code=abc", std::nullopt},
      {"GET /token?code=abc HTTP/1.1 extra", std::nullopt},
      {"GET token?code=abc HTTP/1.1", std::nullopt},
      {"GET http://127.0.0.1:43821/token?code=abc HTTP/1.1", std::nullopt},
      {"GET /token?code=abc HTTP/11", std::nullopt},
      {"GET /token?code=abc SSH-2.0", std::nullopt},
      {"G(T /token HTTP/1.1", std::nullopt},
      {"\x16\x03\x01\x02\x00\x01", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(oauth_request_path(row.line), row.path) << row.line;
}

// Only what a browser marks as its own visit of a page in a tab is one; a request without
// the marks (an older browser, any other program) is taken as one.
TEST(OAuthCallbackRequest, FetchMetadataTellsABrowsersVisitFromAPagesRequest) {
  constexpr auto kVisit = OAuthRequester::BrowserVisit, kPage = OAuthRequester::PageRequest,
                 kFrame = OAuthRequester::FrameVisit;
  // Field names and values match in any letter case, with blanks around the value ignored; a
  // longer name or a line without a colon is not the field. A mode other than navigate makes it a
  // page's request whatever the destination says, so no-cors with iframe is kPage. With navigate,
  // a destination other than document makes it a frame. Of repeated fields, one deviating value is
  // enough, in either order: navigate and no-cors together give kPage.
  struct Row {
    std::string_view fields;
    OAuthRequester requester;
  } rows[] = {
      {"", kVisit},
      {"Host: x\r\n", kVisit},
      {kBrowserVisit, kVisit},
      {"sec-fetch-mode:NAVIGATE\r\nSEC-FETCH-DEST: \tDocument \t\r\n", kVisit},
      {"Sec-Fetch-Mode: navigate\r\nSec-Fetch-Mode: navigate\r\n", kVisit},
      {"Sec-Fetch-Site: cross-site\r\n", kVisit},
      {"X-Sec-Fetch-Mode: cors\r\nSec-Fetch-Modes: cors\r\nSec-Fetch-Mode cors\r\n", kVisit},
      {kPageFetch, kPage},
      {"Sec-Fetch-Mode: cors\r\n", kPage},
      {"Sec-Fetch-Mode: same-origin\r\n", kPage},
      {"Sec-Fetch-Mode: websocket\r\n", kPage},
      {"Sec-Fetch-Mode:\r\n", kPage},
      {"Sec-Fetch-Dest: image\r\n", kPage},
      {"Sec-Fetch-Mode: no-cors\r\nSec-Fetch-Dest: iframe\r\n", kPage},
      {"Sec-Fetch-Mode: navigate\r\nSec-Fetch-Mode: no-cors\r\n", kPage},
      {"Sec-Fetch-Mode: no-cors\r\nSec-Fetch-Mode: navigate\r\n", kPage},
      {"Sec-Fetch-Mode: navigate\nSec-Fetch-Dest: script\n", kFrame},
      {"Sec-Fetch-Mode: navigate\r\nSec-Fetch-Dest: iframe\r\n", kFrame},
      {"Sec-Fetch-Mode: navigate\r\nSec-Fetch-Dest: document\r\nSec-Fetch-Dest: frame\r\n", kFrame},
  };
  for (const Row& row : rows) {
    std::string head = "GET /token?code=abc HTTP/1.1\r\n" + std::string(row.fields) + "\r\n";
    EXPECT_EQ(oauth_read_request(head), (OAuthRequest{"/token?code=abc", row.requester})) << row.fields;
  }
  // The head ends at its blank line; what follows is no field of it.
  EXPECT_EQ(oauth_read_request("GET /x HTTP/1.1\r\n\r\nSec-Fetch-Mode: cors\r\n"), (OAuthRequest{"/x", kVisit}));
  // A head that stops after its request line, without even a line end, is read as a request
  // without fields.
  EXPECT_EQ(oauth_read_request("GET /x HTTP/1.1"), (OAuthRequest{"/x", kVisit}));
  // Nothing is read from an empty head, from one that begins with a blank line, or from a request
  // line without a version, even when valid fields follow.
  for (std::string_view head : {"", "\r\nGET /x HTTP/1.1\r\n\r\n", "GET /x\r\nSec-Fetch-Mode: navigate\r\n\r\n"})
    EXPECT_EQ(oauth_read_request(head), std::nullopt) << head;
}

// The second question mark cuts off the rest, so "/token?a=1?b=2" gives "a=1", while "#" is
// ordinary text. A path without a question mark and one that ends in it both give an empty
// payload.
TEST(OAuthCallbackRequest, PayloadIsTheTextBetweenTheFirstAndSecondQuestionMark) {
  struct Row {
    std::string_view path;
    std::string_view payload;
  } rows[] = {
      {"/token?code=abc", "code=abc"}, {"/token", ""}, {"/token?", ""}, {"/token?a=1?b=2", "a=1"}, {"/t?#x", "#x"},
  };
  for (const Row& row : rows) EXPECT_EQ(oauth_callback_payload(row.path), row.payload) << row.path;
}

TEST(OAuthCallbackRequest, AnswerCarriesThePageWithItsByteLength) {
  for (std::string_view page : {kOAuthRedirectPage, kOAuthSuccessPage}) {
    std::string answer = oauth_http_answer(page);
    // Content-Length counts bytes, and size() of a string_view of char does too; a count of
    // characters would differ as soon as a page held non-ASCII text.
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                   std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(body_of(answer), page);
  }
  // Seven line feeds with none at the end make eight lines, so an edit that adds or drops a line
  // break in the page is noticed here.
  EXPECT_EQ(std::count(kOAuthRedirectPage.begin(), kOAuthRedirectPage.end(), '\n'), 7);
  EXPECT_FALSE(kOAuthRedirectPage.ends_with('\n'));
}

TEST_F(OAuthCallbackServerListening, TokenCallbackIsDeliveredAnsweredAndEndsTheServer) {
  auto answer = exchange_once(port, get("/token?code=abc&state=s1"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(body_of(*answer), kOAuthSuccessPage);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=abc&state=s1"});
  // The result has no value because nothing listens any more. That is different from an empty
  // string, which stands for a connection that was accepted and then closed unanswered.
  EXPECT_FALSE(exchange_once(port, get("/token?code=again")));
}

TEST_F(OAuthCallbackServerListening, RedirectThenTokenOnTheSecondConnection) {
  // Both requests carry the code, but only the one to "/token" is handed over, which is why a
  // single payload is expected below.
  EXPECT_EQ(body_of(*exchange_once(port, get("/callback?code=abc"))), kOAuthRedirectPage);
  EXPECT_EQ(body_of(*exchange_once(port, get("/token?code=abc"))), kOAuthSuccessPage);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=abc"});
}

// Each of the three still gets its answer, and the server ends after the last one, so a token
// callback in fourth place finds no listener. Nothing was delivered on the way.
TEST_F(OAuthCallbackServerListening, ThreeWellFormedOtherRequestsSpendTheBudget) {
  for (std::string_view path : {"/callback", "/favicon.ico", "/"}) {
    auto answer = exchange_once(port, get(path));
    ASSERT_TRUE(answer);
    EXPECT_EQ(body_of(*answer), kOAuthRedirectPage);
  }
  EXPECT_FALSE(exchange_once(port, get("/token?code=late")));
  EXPECT_TRUE(deliveries.wait_for(0).empty());
}

TEST_F(OAuthCallbackServerListening, BrowserVisitsSpendTheBudgetAsUnmarkedRequestsDo) {
  for (std::string_view path : {"/callback", "/x", "/"})
    EXPECT_EQ(body_of(*exchange_once(port, get(path, kBrowserVisit))), kOAuthRedirectPage);
  // Being marked as a browser's visit gives a token callback no extra chance once the budget is
  // spent.
  EXPECT_FALSE(exchange_once(port, get("/token?code=late", kBrowserVisit)));
}

// Another site's page can make the browser ask for anything here, but the browser marks
// what it asks: such requests see the redirect page and neither end nor spend the sign-in.
TEST_F(OAuthCallbackServerListening, APagesRequestsNeitherReachThePageNorSpendTheBudget) {
  struct Row {
    std::string_view path;
    std::string_view fields;
    std::string_view status;
  } rows[] = {
      {"/a", kPageFetch, "HTTP/1.1 200 OK"},
      {"/b", kPageFetch, "HTTP/1.1 200 OK"},
      {"/c", kPageFetch, "HTTP/1.1 200 OK"},
      {"/token?error=access_denied", kPageFetch, "HTTP/1.1 200 OK"},
      {"/token?code=forged", "Sec-Fetch-Mode: cors\r\nOrigin: http://evil.example\r\n", "HTTP/1.1 200 OK"},
      {"/favicon.ico", "Sec-Fetch-Mode: no-cors\r\nSec-Fetch-Dest: image\r\n", "HTTP/1.1 200 OK"},
      // A frame would run the redirect page's script, and move on to "/token" in a loop.
      {"/token?code=framed", "Sec-Fetch-Mode: navigate\r\nSec-Fetch-Dest: iframe\r\n", "HTTP/1.1 403 Forbidden"},
      {"/callback?code=framed", "Sec-Fetch-Mode: navigate\r\nSec-Fetch-Dest: iframe\r\n", "HTTP/1.1 403 Forbidden"},
  };
  for (const Row& row : rows) {
    // A connection that fails becomes an empty text, so the row fails on its status and the loop
    // goes on to the next one.
    std::string answer = exchange_once(port, get(row.path, row.fields)).value_or("");
    EXPECT_EQ(status_of(answer), row.status) << row.path;
    if (row.status.ends_with("200 OK")) {
      EXPECT_EQ(body_of(answer), kOAuthRedirectPage) << row.path;
    }
  }
  // Two counted requests and then the token callback are just what a budget of three allows. Had
  // even one of the eight rows above been counted, the last request would find the server gone.
  EXPECT_EQ(body_of(*exchange_once(port, get("/callback?code=abc", kBrowserVisit))), kOAuthRedirectPage);
  EXPECT_EQ(body_of(*exchange_once(port, get("/favicon.ico"))), kOAuthRedirectPage);
  EXPECT_EQ(body_of(*exchange_once(port, get("/token?code=abc", kBrowserVisit))), kOAuthSuccessPage);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=abc"});
}

// The marks come after the request line: the server waits for the whole head.
TEST_F(OAuthCallbackServerListening, MarksInALaterWriteThanTheRequestLineStillCount) {
  test_support::RawConnection page(port);
  ASSERT_TRUE(page.send("GET /token?error=access_denied HTTP/1.1\r\nHost: x\r\n"));
  // The pause gives the server time to read the request line on its own. If it judged the request
  // by that part, it would see no marks, take it for a visit, deliver error=access_denied and end
  // before the real callback came.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(page.send(std::string(kPageFetch) + "\r\n"));
  EXPECT_EQ(body_of(page.receive(std::chrono::seconds(10), "</html>")), kOAuthRedirectPage);
  EXPECT_EQ(body_of(*exchange_once(port, get("/token?code=abc", kBrowserVisit))), kOAuthSuccessPage);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=abc"});
}

// What no browser sends is refused without using up the budget, and neither reading it
// nor waiting for it holds up the real callback.
TEST_F(OAuthCallbackServerListening, JunkAndOverLongRequestsAreRefusedAndCountForNothing) {
  // The filler alone is as long as the limit, so the request line exceeds it whatever else it
  // contains.
  const std::string over_long = "GET /token?code=" + std::string(kOAuthRequestLineLimit, 'x') + " HTTP/1.1\r\n\r\n";
  // The status tells where the request went wrong: text that is no request line gives 400, a first
  // line that is too long gives 414 whether or not its end ever comes, and a good request line
  // followed by too many field bytes gives 431.
  struct Row {
    std::string request;
    std::string status;  // "" when the connection is closed without an answer
  } rows[] = {
      {"", ""},
      {"hello\r\n", "HTTP/1.1 400 Bad Request"},
      {"GET /token?code=forged\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {std::string(20000, 'x'), "HTTP/1.1 414 URI Too Long"},
      {over_long, "HTTP/1.1 414 URI Too Long"},
      {get("/token?code=padded", "X-Pad: " + std::string(kOAuthRequestHeadLimit, 'p') + "\r\n"),
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"hello\r\n", "HTTP/1.1 400 Bad Request"},
  };
  for (const Row& row : rows) {
    auto answer = exchange_once(port, row.request);
    ASSERT_TRUE(answer) << row.request.substr(0, 40);
    EXPECT_EQ(status_of(*answer), row.status) << row.request.substr(0, 40);
  }
  // Again two counted requests and the token callback use the budget exactly, so the seven
  // refusals above must have cost nothing.
  EXPECT_EQ(body_of(*exchange_once(port, get("/callback?code=abc"))), kOAuthRedirectPage);
  EXPECT_EQ(body_of(*exchange_once(port, get("/favicon.ico"))), kOAuthRedirectPage);
  EXPECT_EQ(body_of(*exchange_once(port, get("/token?code=abc"))), kOAuthSuccessPage);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=abc"});
}

TEST_F(OAuthCallbackServerListening, ALineUpToTheLimitIsReadWhole) {
  std::string prefix = "GET /token?code=", suffix = " HTTP/1.1\r\n";
  // The prefix has 16 bytes and the suffix 11, its CRLF included, so with limit - 27 bytes of code
  // the line is exactly as long as the limit. One byte too few in the allowed length would turn
  // this answer into a 414.
  std::string code(kOAuthRequestLineLimit - prefix.size() - suffix.size(), 'c');
  EXPECT_EQ(body_of(*exchange_once(port, prefix + code + suffix + "Host: x\r\n\r\n")), kOAuthSuccessPage);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=" + code});
}

TEST_F(OAuthCallbackServerListening, ACallbackSplitAcrossWritesIsReadToTheEndOfItsLine) {
  test_support::RawConnection browser(port);
  // The cuts fall inside the path, inside the code and between CR and LF, where a reader that
  // acted on each piece would take a part for the whole. Delivering "code=ab" would be such a
  // mistake.
  for (std::string_view piece : {"GET /tok", "en?code=ab", "c HTTP/1.1\r", "\nHost: x\r\n\r\n"}) {
    ASSERT_TRUE(browser.send(piece));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(body_of(browser.receive(std::chrono::seconds(10))), kOAuthSuccessPage);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=abc"});
}

TEST_F(OAuthCallbackServerListening, SilentConnectionsDoNotHoldUpTheCallback) {
  // More than the server keeps open at once: the oldest give way.
  std::vector<std::unique_ptr<test_support::RawConnection>> silent;
  for (std::size_t i = 0; i < kOAuthOpenConnectionLimit + 4; ++i)
    silent.push_back(std::make_unique<test_support::RawConnection>(port));
  // Served one after the other, the callback would wait out every silent deadline first.
  auto started = std::chrono::steady_clock::now();
  // Connects after the silent ones, so it has to be let in while the server already holds as many
  // connections as it allows.
  test_support::RawConnection browser(port);
  ASSERT_TRUE(browser.send(get("/token?code=abc")));
  EXPECT_EQ(body_of(browser.receive(kOAuthConnectionDeadline, "</html>")), kOAuthSuccessPage);
  EXPECT_LT(std::chrono::steady_clock::now() - started, kOAuthConnectionDeadline);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=abc"});
}

TEST_F(OAuthCallbackServerListening, ASilentConnectionIsClosedAtItsDeadlineWithoutCounting) {
  std::vector<std::unique_ptr<test_support::RawConnection>> silent;
  // As many silent connections as the budget has requests: if closing one of them counted, the
  // server would have ended before the token callback at the bottom.
  for (int i = 0; i < kOAuthConnectionBudget; ++i) silent.push_back(std::make_unique<test_support::RawConnection>(port));
  for (auto& connection : silent) {
    // The extra 20 seconds are slack for a slow machine. An empty result alone could also mean
    // that the wait ran out, so closed() is checked as well.
    EXPECT_EQ(connection->receive(kOAuthConnectionDeadline + std::chrono::seconds(20)), "");
    EXPECT_TRUE(connection->closed());
  }
  EXPECT_EQ(body_of(*exchange_once(port, get("/token?code=abc"))), kOAuthSuccessPage);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=abc"});
}

TEST(OAuthCallbackServer, AServerThatStillWaitsTakesTheNextSignInsCallback) {
  Deliveries first, second;
  OAuthCallbackServer server(0);
  auto port = server.listen(first.sink());
  ASSERT_TRUE(port);
  // While the first server waits, a second listen returns the same port and leaves the first sink
  // in place, so code=1 arrives at `first` and not at `second`.
  EXPECT_EQ(server.listen(second.sink()), port);
  exchange_once(*port, get("/token?code=1"));
  EXPECT_EQ(first.wait_for(1), std::vector<std::string>{"code=1"});
  // Once it has ended, the next sign-in gets a server of its own.
  auto again = server.listen(second.sink());
  ASSERT_TRUE(again);
  exchange_once(*again, get("/token?code=2"));
  EXPECT_EQ(second.wait_for(1), std::vector<std::string>{"code=2"});
}

TEST(OAuthCallbackServer, APortThatAnotherProgramHoldsIsAnError) {
  for (in_addr_t host : {INADDR_LOOPBACK, INADDR_ANY}) {
    ForeignListener other(0, host);
    Deliveries deliveries;
    OAuthCallbackServer server(other.port);
    auto port = server.listen(deliveries.sink());
    ASSERT_FALSE(port);
    EXPECT_EQ(port.error(), "another program is using the sign-in port 127.0.0.1:" + std::to_string(other.port));
  }
}

TEST(OAuthCallbackServer, DestroyingItEndsAWaitingServer) {
  Deliveries deliveries;
  std::optional<std::uint16_t> port;
  {
    OAuthCallbackServer server(0);
    auto listening = server.listen(deliveries.sink());
    ASSERT_TRUE(listening);
    // Copied out of the block because the port is tried again after the server is gone.
    port = *listening;
    test_support::RawConnection half_sent(*port);
    ASSERT_TRUE(half_sent.send("GET /tok"));
  }
  // The destructor has run at the end of the block: the port takes no connection any more, and the
  // half-sent request line was not delivered as a callback.
  EXPECT_FALSE(exchange_once(*port, get("/token?code=late")));
  EXPECT_TRUE(deliveries.wait_for(0).empty());
}

// A sign-in started the moment the last one's callback has been answered.
TEST(OAuthCallbackServer, ASignInRightAfterACallbackGetsAServer) {
  OAuthCallbackServer server(0);
  // One server object goes through all rounds, and each listen follows as soon as the client has
  // read the previous answer, when the ended run may still be winding down. Many rounds give that
  // overlap many chances to show.
  for (int round = 0; round < 200; ++round) {
    Deliveries deliveries;
    auto port = server.listen(deliveries.sink());
    ASSERT_TRUE(port) << port.error();
    ASSERT_EQ(body_of(*exchange_once(*port, get("/token?code=" + std::to_string(round)))), kOAuthSuccessPage);
  }
}

}  // namespace
