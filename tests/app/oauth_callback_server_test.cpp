#include "app/oauth_callback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace morvanta;

namespace {

// Collects what the server hands over, from the server's thread.
class Deliveries {
 public:
  OAuthCallbackDelivery sink() {
    return [this](std::string payload) {
      std::lock_guard lock(mutex_);
      payloads_.push_back(std::move(payload));
      changed_.notify_all();
    };
  }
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

// Connects, sends `request` (nothing when empty), shuts the writing side and reads the
// whole answer. Nothing when the connection is refused.
std::optional<std::string> talk(std::uint16_t port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  if (!request.empty()) ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return answer;
}

std::string get(std::string_view path) { return "GET " + std::string(path) + " HTTP/1.1\r\nHost: x\r\n\r\n"; }

std::string body_of(const std::string& answer) { return answer.substr(answer.find("\r\n\r\n") + 4); }

TEST(OAuthCallbackRequest, PayloadIsTheTextBetweenTheFirstAndSecondQuestionMark) {
  struct Row {
    std::string_view request;
    std::string_view path;
    std::string_view payload;
  } rows[] = {
      {"GET /token?code=abc HTTP/1.1\r\n", "/token?code=abc", "code=abc"},
      {"GET /token HTTP/1.1\r\n", "/token", ""},
      {"GET /token? HTTP/1.1\r\n", "/token?", ""},
      {"GET /token?a=1?b=2 HTTP/1.1\r\n", "/token?a=1?b=2", "a=1"},
      {"POST   /tokenize?x=1\tHTTP/1.1", "/tokenize?x=1", "x=1"},
      {"GET\xE3\x80\x80/token?y=2 HTTP/1.1\n", "/token?y=2", "y=2"},
      {"GET\r\n/token?z HTTP/1.1", "/", ""},
      {"", "", ""},
      {"   \r\n", "", ""},
  };
  for (const Row& row : rows) {
    std::string path = oauth_request_path(row.request);
    EXPECT_EQ(path, row.path) << row.request;
    EXPECT_EQ(oauth_callback_payload(path), row.payload) << row.request;
  }
}

TEST(OAuthCallbackRequest, AnswerCarriesThePageWithItsByteLength) {
  for (std::string_view page : {kOAuthRedirectPage, kOAuthSuccessPage}) {
    std::string answer = oauth_http_answer(page);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                   std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(body_of(answer), page);
  }
  EXPECT_EQ(std::count(kOAuthRedirectPage.begin(), kOAuthRedirectPage.end(), '\n'), 7);
  EXPECT_FALSE(kOAuthRedirectPage.ends_with('\n'));
}

TEST(OAuthCallbackServer, TokenCallbackIsDeliveredAnsweredAndEndsTheServer) {
  Deliveries deliveries;
  auto port = start_oauth_callback_server(0, deliveries.sink());
  ASSERT_TRUE(port);
  auto answer = talk(*port, get("/token?code=abc&state=s1"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(body_of(*answer), kOAuthSuccessPage);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=abc&state=s1"});
  EXPECT_FALSE(talk(*port, get("/token?code=again")));
}

TEST(OAuthCallbackServer, RedirectThenTokenOnTheSecondConnection) {
  Deliveries deliveries;
  auto port = start_oauth_callback_server(0, deliveries.sink());
  ASSERT_TRUE(port);
  EXPECT_EQ(body_of(*talk(*port, get("/callback?code=abc"))), kOAuthRedirectPage);
  EXPECT_EQ(body_of(*talk(*port, get("/token?code=abc"))), kOAuthSuccessPage);
  EXPECT_EQ(deliveries.wait_for(1), std::vector<std::string>{"code=abc"});
}

TEST(OAuthCallbackServer, ThreeOtherConnectionsSpendTheBudget) {
  Deliveries deliveries;
  auto port = start_oauth_callback_server(0, deliveries.sink());
  ASSERT_TRUE(port);
  // An empty connection, an icon request and an over-long request, of which only the
  // first 8192 bytes are read: each gets the redirect page.
  std::string long_request = get("/callback") + std::string(20000, 'x');
  for (const std::string& request : {std::string(), get("/favicon.ico"), long_request}) {
    auto answer = talk(*port, request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(body_of(*answer), kOAuthRedirectPage);
  }
  EXPECT_FALSE(talk(*port, get("/token?code=late")));
  EXPECT_TRUE(deliveries.wait_for(0).empty());
}

TEST(OAuthCallbackServer, ASecondServerCannotTakeAPortThatIsListenedOn) {
  Deliveries first, second;
  auto port = start_oauth_callback_server(0, first.sink());
  ASSERT_TRUE(port);
  EXPECT_FALSE(start_oauth_callback_server(*port, second.sink()));
  talk(*port, get("/token?code=1"));
  EXPECT_EQ(first.wait_for(1), std::vector<std::string>{"code=1"});
  // Once the first has ended, a new sign-in takes the port again.
  auto again = start_oauth_callback_server(*port, second.sink());
  ASSERT_TRUE(again);
  talk(*port, get("/token?code=2"));
  EXPECT_EQ(second.wait_for(1), std::vector<std::string>{"code=2"});
}

}  // namespace
