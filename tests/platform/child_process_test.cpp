// Child processes: both pipes drained while the child runs, exit codes, time limit.
#include <gtest/gtest.h>

#include "platform/child_process.h"

namespace morvanta::platform {
namespace {

using namespace std::chrono_literals;

tl::expected<ChildOutput, ChildError> sh(const std::string& script, std::chrono::milliseconds limit = 10s) {
  return run_child("/bin/sh", {"-c", script}, limit);
}

TEST(RunChildTest, DrainsBothPipesPastTheirBuffers) {
  // 1 MiB to standard error before anything to standard output: a reader of one pipe
  // at a time would leave the child blocked.
  auto run = sh("head -c 1048576 /dev/zero | tr '\\0' e >&2; head -c 1048576 /dev/zero | tr '\\0' o");
  ASSERT_TRUE(run) << run.error().message;
  EXPECT_EQ(run->exitCode, 0);
  EXPECT_EQ(run->err, std::string(1048576, 'e'));
  EXPECT_EQ(run->out, std::string(1048576, 'o'));
}

TEST(RunChildTest, AnswersTheExitCodeAndSignals) {
  auto exited = sh("echo out; echo err >&2; exit 3");
  ASSERT_TRUE(exited);
  EXPECT_EQ(exited->exitCode, 3);
  EXPECT_EQ(exited->out, "out\n");
  EXPECT_EQ(exited->err, "err\n");
  auto killed = sh("kill -TERM $$");
  ASSERT_TRUE(killed);
  EXPECT_EQ(killed->exitCode, 128 + SIGTERM);
}

TEST(RunChildTest, ArgumentsArePassedAsTheyAreWithoutAShell) {
  auto run = run_child("/bin/echo", {"$HOME", "a;b", "--", "x y"}, 10s);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->out, "$HOME a;b -- x y\n");
}

TEST(RunChildTest, AMissingProgramIsALaunchError) {
  auto run = run_child("/nonexistent/program", {}, 10s);
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().kind, ChildError::Kind::Launch);
  EXPECT_EQ(run.error().message, "No such file or directory");
}

TEST(RunChildTest, TheTimeLimitEndsTheWholeGroup) {
  auto started = std::chrono::steady_clock::now();
  auto run = sh("sleep 30 & sleep 30", 200ms);
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().kind, ChildError::Kind::TimedOut);
  // The backgrounded child held the pipes too; had it survived, the call could not end.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

}  // namespace
}  // namespace morvanta::platform
