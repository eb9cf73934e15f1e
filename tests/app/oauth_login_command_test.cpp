/*
 * Runs the start_oauth_login command through a real Dispatcher, with the system's browser launcher
 * replaced by a script at the front of PATH. The script records the address it gets, which shows
 * whether a browser would have been opened and with what. The callback is then played by a raw
 * request to the port of the dispatcher's sign-in server, and RecordingApp holds what the page
 * would hear. PATH belongs to the whole process, so the replacement must be in place before the
 * command runs and is undone afterwards.
 */
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/dispatcher.h"
#include "app/oauth_callback_server.h"
#include "dispatcher_call.h"
#include "raw_http.h"
#include "recording_app.h"
#include "temp_dir.h"

using namespace morvanta;
using morvanta::test_support::RecordedEvent;
using morvanta::test_support::RecordingApp;

namespace {


// A stand-in for the system's browser launcher: it writes the address it was given.
class BrowserStandIn {
 public:
  BrowserStandIn() : saved_path_(std::getenv("PATH")) {
    // The script writes to a ".part" file and then renames it, so the file that opened() waits for
    // appears only with its full content.
    std::ofstream(dir_.path() / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << opened_file().string()
                                            << ".part\" && mv \"" << opened_file().string() << ".part\" \""
                                            << opened_file().string() << "\"\n";
    // A search along PATH passes over a file that is not executable, and the system's own launcher
    // could then be found instead.
    std::filesystem::permissions(dir_.path() / "xdg-open", std::filesystem::perms::owner_all);
    ::setenv("PATH", (dir_.path().string() + ":" + saved_path_).c_str(), 1);
  }
  ~BrowserStandIn() { ::setenv("PATH", saved_path_.c_str(), 1); }

  // What the launcher was given, once it has run; "" when it never ran.
  std::string opened(std::chrono::milliseconds bound = std::chrono::seconds(10)) const {
    auto deadline = std::chrono::steady_clock::now() + bound;
    // The wait ends early only when the file appears. A test that expects no launch therefore
    // passes a short bound, or it would sit through the full ten seconds.
    while (!std::filesystem::exists(opened_file()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(opened_file());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path opened_file() const { return dir_.path() / "opened"; }
  test_support::TempDir dir_;
  std::string saved_path_;
};

// Sends `request` to the port that the dispatcher's sign-in server listens on; "" when none listens.
std::string send_to_callback_port(const Dispatcher& dispatcher, const std::string& request) {
  auto port = dispatcher.sign_in_server().listening_port();
  if (!port) return "";
  return test_support::exchange_once(*port, request).value_or("");
}

// The program listens on its fixed port; these dispatchers take any free one, so that
// whatever else holds that port on the machine leaves the tests alone.
class OAuthLogin : public ::testing::Test {
 protected:
  std::string call(const std::string& args_json) {
    return test_support::dispatch_call(dispatcher_, "start_oauth_login", args_json);
  }

  // Members are destroyed from the bottom up: the dispatcher goes first, while the app, the state
  // and the pool it was given still exist.
  BrowserStandIn browser_;
  RecordingApp app_;
  ManagedState managed_;
  TaskPool pool_{1};
  Dispatcher dispatcher_{app_, managed_, pool_, 0};
};

TEST_F(OAuthLogin, OpensTheBrowserAndForwardsTheCallbackToThePage) {
  // Characters a shell would act on reach the launcher as they are.
  const std::string address = "https://auth.example/authorize?provider=google&state=a;b$(id)'c";
  EXPECT_EQ(call(R"({"authUrl":"https://auth.example/authorize?provider=google&state=a;b$(id)'c"})"), "null");
  EXPECT_EQ(browser_.opened(), address + "\n");
  std::string answer = send_to_callback_port(dispatcher_, "GET /token?code=abc%20d&state=1 HTTP/1.1\r\n\r\n");
  EXPECT_NE(answer.find("Login Berhasil!"), std::string::npos);
  // The payload reaches the page as a JSON string with "%20" still encoded, and the window is
  // brought forward only after that event.
  EXPECT_EQ(app_.wait_for_count(2),
            (std::vector<RecordedEvent>{{"oauth-callback", R"("code=abc%20d&state=1")"}, {"window-forward", ""}}));
}

TEST_F(OAuthLogin, RefusesAddressesThatAreNotHttps) {
  // Plain http is refused even to loopback, and so is an https address that carries a user and
  // password. "--help" stands for text that a launcher could read as an option.
  for (std::string address : {"http://127.0.0.1:8080/authorize", "http://example.com/authorize",
                              "http://127.0.0.1:x@evil.example/", "https://user:pw@auth.example/", "--help"}) {
    EXPECT_EQ(call(R"({"authUrl":")" + address + R"("})"), "error: sign-in address must be https: " + address);
  }
  EXPECT_EQ(call(R"({"authUrl":1})"),
            "error: invalid args `authUrl` for command `start_oauth_login`: invalid type: integer `1`, expected a string");
  // One look after all the calls is enough, since a launch by any of them would have left the
  // file.
  EXPECT_EQ(browser_.opened(std::chrono::milliseconds(200)), "");
}

// A run against stand-ins accepts the plain-http sign-in pages of that one stand-in.
TEST(OAuthLoginStandIn, PlainHttpOnlyToTheStandInOfTheRun) {
  BrowserStandIn browser;
  struct Row {
    std::string address;
    bool accepted;
  } rows[] = {
      {"http://127.0.0.1:54321/auth/v1/authorize?provider=google", true},
      {"HTTP://127.0.0.1:54321/auth/v1/authorize", true},
      {"http://127.0.0.1:54322/auth/v1/authorize", false},
      {"http://127.0.0.1/auth/v1/authorize", false},
      {"http://localhost:54321/auth/v1/authorize", false},
      {"https://auth.example/authorize", true},
  };
  for (const Row& row : rows) {
    RecordingApp app;
    ManagedState managed;
    auto state = std::make_shared<AppState>();
    // This setting is what opens the exception for plain http; the fixture above leaves it out and
    // sees such addresses refused.
    state->services.signIn = "http://127.0.0.1:54321";
    managed.manage(state);
    TaskPool pool{1};
    Dispatcher dispatcher{app, managed, pool, 0};
    std::string r =
        test_support::dispatch_call(dispatcher, "start_oauth_login", R"({"authUrl":")" + row.address + R"("})");
    EXPECT_EQ(!r.starts_with("error: "), row.accepted) << row.address << ": " << r;
  }
}

TEST_F(OAuthLogin, APortHeldByAnotherProgramIsAnErrorAndOpensNothing) {
  test_support::ForeignListener other;
  // Shares the fixture's app and state but is given the occupied port. The failure has to come
  // before the browser is opened, as the user would otherwise sign in on a page whose callback
  // reaches another program.
  Dispatcher dispatcher{app_, managed_, pool_, other.port};
  EXPECT_EQ(test_support::dispatch_call(dispatcher, "start_oauth_login", R"({"authUrl":"https://auth.example/authorize"})"),
            "error: another program is using the sign-in port 127.0.0.1:" + std::to_string(other.port));
  EXPECT_EQ(browser_.opened(std::chrono::milliseconds(200)), "");
}

TEST_F(OAuthLogin, OurOwnWaitingServerIsNoObstacleToTheNextSignIn) {
  EXPECT_EQ(call(R"({"authUrl":"https://auth.example/authorize"})"), "null");
  auto port = dispatcher_.sign_in_server().listening_port();
  EXPECT_EQ(call(R"({"authUrl":"https://auth.example/again"})"), "null");
  // The server of the first sign-in is still waiting and is used again, so the port stays the
  // same.
  EXPECT_EQ(dispatcher_.sign_in_server().listening_port(), port);
}

// The program's shut-down order: the dispatcher goes before the shell it delivers to.
TEST(OAuthLoginShutDown, TheServerEndsWithTheDispatcher) {
  BrowserStandIn browser;
  auto app = std::make_unique<RecordingApp>();
  ManagedState managed;
  TaskPool pool{1};
  std::optional<std::uint16_t> port;
  {
    Dispatcher dispatcher{*app, managed, pool, 0};
    ASSERT_EQ(
        test_support::dispatch_call(dispatcher, "start_oauth_login", R"({"authUrl":"https://auth.example/authorize"})"),
        "null");
    port = dispatcher.sign_in_server().listening_port();
    ASSERT_TRUE(port);
  }
  // A refused connection and an unanswered one both become "", so either passes as long as no page
  // is served.
  EXPECT_EQ(test_support::exchange_once(*port, "GET /token?code=late HTTP/1.1\r\n\r\n").value_or(""), "");
  EXPECT_TRUE(app->wait_for_count(1, std::chrono::milliseconds(200)).empty());
}

}  // namespace
