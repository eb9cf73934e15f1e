#include "shell/desktop/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <optional>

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
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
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
  auto* running = std::get_if<std::unique_ptr<SingleInstance>>(&*relaunch);
  ASSERT_TRUE(running) << "the relaunch handed over to a copy that is gone";

  std::optional<Launch> received;
  (*running)->serve([&](Launch launch) { received = std::move(launch); });
  auto third = std::async(std::launch::async, [&] { return SingleInstance::acquire(socket, Launch{{"--third"}, "/tmp"}); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!received && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
  ASSERT_TRUE(received) << "the running copy heard no hand-over";
  EXPECT_EQ(received->args, std::vector<std::string>{"--third"});
  EXPECT_EQ(received->cwd, "/tmp");
  auto handed = third.get();
  ASSERT_TRUE(handed) << handed.error();
  EXPECT_TRUE(std::holds_alternative<SingleInstance::HandedOver>(*handed)) << "the third launch became a second copy";
}

}  // namespace
}  // namespace morvanta::desktop
