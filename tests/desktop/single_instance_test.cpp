/*
 * Checks how a launch claims the instance socket, using real Unix sockets in temporary folders. A
 * launch that finds a dead socket file takes it over and serves later launches, which hand over
 * their arguments and folder and get no instance of their own. Against a listener that is slow,
 * silent or gives a wrong answer, the claim must end in a hand-over or a refusal and leave the
 * socket file in place. Received launches are delivered by the GLib main context, so the serving
 * test has to run it.
 */
#include "shell/desktop/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace morvanta::desktop {
namespace {

using test_support::TempDir;

// What a copy killed while running leaves: a socket file nobody listens on.
void leave_dead_socket(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds; the zeroed struct supplies the final
  // terminator.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  // Closing the descriptor afterwards does not remove the file, so the path stays behind while
  // connections to it are refused.
  ASSERT_EQ(::listen(fd, 1), 0);
  ::close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));
}

TEST(SingleInstance, ARelaunchAfterAKilledCopyTakesTheSocketAndALaterLaunchHandsOver) {
  TempDir dir;
  const auto socket = dir.path() / "app" / "instance.sock";
  leave_dead_socket(socket);

  auto relaunch = SingleInstance::acquire(socket, Launch{{"first"}, "/"});
  ASSERT_TRUE(relaunch) << relaunch.error();
  // Points into relaunch, which must therefore stay alive for as long as the copy is used.
  auto* running = std::get_if<std::unique_ptr<SingleInstance>>(&*relaunch);
  ASSERT_TRUE(running) << "the relaunch handed over to a copy that is gone";

  std::optional<Launch> received;
  (*running)->serve([&](Launch launch) { received = std::move(launch); });
  // Runs on another thread because acquire waits for an answer that this thread has to give by
  // running the main context below.
  auto third = std::async(std::launch::async, [&] { return SingleInstance::acquire(socket, Launch{{"--third"}, "/tmp"}); });
  // The iterations do not block, so the deadline is checked even when no event arrives.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!received && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
  ASSERT_TRUE(received) << "the running copy heard no hand-over";
  EXPECT_EQ(received->args, std::vector<std::string>{"--third"});
  EXPECT_EQ(received->cwd, "/tmp");
  auto handed = third.get();
  ASSERT_TRUE(handed) << handed.error();
  EXPECT_TRUE(std::holds_alternative<SingleInstance::HandedOver>(*handed)) << "the third launch became a second copy";
}

// A running copy as a hand-over sees it: listening on the socket, answering as told.
class FakeRunningCopy {
 public:
  // answer_after: how long it is busy before it reads and answers; nothing: it never accepts.
  FakeRunningCopy(const std::filesystem::path& socket, std::optional<std::chrono::milliseconds> answer_after,
                  std::string answer)
      : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    std::filesystem::create_directories(socket.parent_path());
    // EXPECT is used because googletest's fatal assertions return from the function and cannot
    // stand in a constructor.
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd_, 8), 0);
    // With no thread, a launch can still connect, since the kernel queues it on the listening
    // socket, but nothing reads or answers it.
    if (!answer_after) return;
    thread_ = std::thread([this, wait = *answer_after, answer = std::move(answer)] {
      // Fails once the destructor shuts the socket down, which ends the thread even if nobody ever
      // connected.
      int peer = ::accept(fd_, nullptr, nullptr);
      if (peer < 0) return;
      std::this_thread::sleep_for(wait);
      char buf[4096];
      // Reads until the sender closes its writing side, so the answer goes out only after the
      // whole message.
      while (::recv(peer, buf, sizeof buf, 0) > 0) {
      }
      ::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(peer);
    });
  }
  ~FakeRunningCopy() {
    ::shutdown(fd_, SHUT_RDWR);
    // The shutdown before this wakes a blocked accept. The descriptor is closed only after the
    // join, so the thread cannot use a number that has been given out again.
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }

 private:
  int fd_;
  std::thread thread_;
};

TEST(SingleInstance, ASlowRunningCopyIsWaitedForAndNeverDoubled) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    std::optional<std::chrono::milliseconds> answer_after;
    std::string answer;
    bool handed_over;
  };
  // An answer after 1500 ms falls within the 3 s allowed for a hand-over. The two failing cases
  // get only 1 s, which keeps the silent one short.
  for (const Case& c : std::vector<Case>{
           {"answers after a while", 1500ms, "ok\n", true},
           {"never answers", std::nullopt, "", false},
           {"answers something else", 0ms, "no\n", false},
       }) {
    TempDir dir;
    auto socket = dir.path() / "app" / "instance.sock";
    // Declared after dir, so the listener is shut down before its folder is removed. Each case has
    // a fresh folder and socket.
    FakeRunningCopy running(socket, c.answer_after, c.answer);
    auto acquired = SingleInstance::acquire(socket, Launch{{"--flag"}, "/"}, 1s + (c.handed_over ? 2s : 0s));
    ASSERT_TRUE(acquired) << c.name << ": " << acquired.error();
    if (c.handed_over) {
      EXPECT_TRUE(std::holds_alternative<SingleInstance::HandedOver>(*acquired)) << c.name;
    } else {
      ASSERT_TRUE(std::holds_alternative<SingleInstance::NotAnswered>(*acquired)) << c.name;
      EXPECT_EQ(std::get<SingleInstance::NotAnswered>(*acquired).message,
                "Morvanta is already running but did not answer; not starting a second copy");
    }
    EXPECT_TRUE(std::filesystem::exists(socket)) << c.name << ": the running copy keeps its socket";
  }
}

}  // namespace
}  // namespace morvanta::desktop
