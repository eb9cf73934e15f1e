// Child processes: both pipes drained while the child runs, exit codes, time limit,
// output bound, stop requests, ending at quit and dying with the parent.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <sstream>

#include "fake_site.h"
#include "fixture_text.h"
#include "platform/child_process.h"
#include "process_state.h"
#include "temp_dir.h"

namespace morvanta::platform {
namespace {

using namespace std::chrono_literals;
using test_support::process_gone;
using tubelink::testing::eventually;

tl::expected<ChildOutput, ChildError> sh(const std::string& script, std::chrono::milliseconds limit = 10s) {
  return run_child("/bin/sh", {"-c", script}, {.time = limit, .outputBytes = 4 << 20});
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
  auto run = run_child("/bin/echo", {"$HOME", "a;b", "--", "x y"}, {.time = 10s});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->out, "$HOME a;b -- x y\n");
}

TEST(RunChildTest, AMissingProgramIsALaunchError) {
  auto run = run_child("/nonexistent/program", {}, {.time = 10s});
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

TEST(RunChildTest, OutputPastTheBoundEndsTheRun) {
  struct Case {
    const char* script;
    bool ends;
  };
  const Case cases[] = {
      {"head -c 1000 /dev/zero", false},
      {"head -c 1000 /dev/zero >&2", false},
      {"head -c 1001 /dev/zero; sleep 30", true},
      {"head -c 1001 /dev/zero >&2; sleep 30", true},
  };
  for (const Case& c : cases) {
    auto run = run_child("/bin/sh", {"-c", c.script}, {.time = 10s, .outputBytes = 1000});
    ASSERT_EQ(!run, c.ends) << c.script;
    if (c.ends) {
      EXPECT_EQ(run.error().kind, ChildError::Kind::OutputTooLarge) << c.script;
    }
  }
}

// The child writes its pid, then the backgrounded sleep's; both must go.
struct Started {
  test_support::TempDir dir;
  std::string script() const {
    const std::string pids = "'" + (dir.path() / "pids").string();
    return "echo $$ > " + pids + ".tmp'; sleep 30 & echo $! >> " + pids + ".tmp'; mv " + pids + ".tmp' " + pids +
           "'; wait";
  }
  std::vector<int> pids() const {
    std::vector<int> out;
    std::istringstream in(test_support::read_file(dir.path() / "pids"));
    for (int pid; in >> pid;) out.push_back(pid);
    return out;
  }
  bool running() const { return pids().size() == 2; }
};

TEST(RunChildTest, AStopRequestEndsTheWholeGroup) {
  Started started;
  std::atomic<bool> stop{false};
  auto run = std::async(std::launch::async, [&] {
    return run_child("/bin/sh", {"-c", started.script()}, {.time = 60s, .stopRequested = [&] { return stop.load(); }});
  });
  ASSERT_TRUE(eventually([&] { return started.running(); }));
  stop = true;
  auto result = run.get();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ChildError::Kind::Stopped);
  for (int pid : started.pids()) EXPECT_TRUE(eventually([&] { return process_gone(pid); })) << pid;
}

TEST(RunChildTest, EndingTheGroupsKillsWhatRunsAndRefusesNewChildren) {
  Started started;
  ChildGroups groups;
  auto run = std::async(std::launch::async, [&] {
    return run_child("/bin/sh", {"-c", started.script()}, {.time = 60s, .groups = &groups});
  });
  ASSERT_TRUE(eventually([&] { return started.running(); }));
  groups.end_all();
  auto result = run.get();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ChildError::Kind::Stopped);
  for (int pid : started.pids()) EXPECT_TRUE(eventually([&] { return process_gone(pid); })) << pid;

  const auto marker = started.dir.path() / "ran";
  auto later = run_child("/bin/sh", {"-c", "touch '" + marker.string() + "'"}, {.time = 10s, .groups = &groups});
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error().kind, ChildError::Kind::Stopped);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// A helper process starts the child and is killed: the child goes with it.
TEST(RunChildTest, AChildDiesWithTheProcessThatStartedIt) {
  Started started;
  const std::string script = started.script();
  pid_t helper = ::fork();
  ASSERT_GE(helper, 0);
  if (helper == 0) {
    (void)run_child("/bin/sh", {"-c", script}, {.time = 60s});
    ::_exit(0);
  }
  ASSERT_TRUE(eventually([&] { return started.running(); }));
  ::kill(helper, SIGKILL);
  ::waitpid(helper, nullptr, 0);
  EXPECT_TRUE(eventually([&] { return process_gone(started.pids().front()); }));
  // Its own backgrounded child is ended by the group kill at quit, not by this signal.
  ::kill(started.pids().back(), SIGKILL);
}

}  // namespace
}  // namespace morvanta::platform
