// morvanta-headless: the back end with the page and the command bridge served on
// 127.0.0.1, for browser tests and machines without a display.

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <pthread.h>
#include <thread>

#include "app/dispatcher.h"
#include "app/setup.h"
#include "platform/memory_trim.h"
#include "shell/call_router.h"
#include "shell/event_hub.h"
#include "shell/event_loop.h"
#include "shell/headless_bridge.h"
#include "shell/invoke_key.h"
#include "shell/page_event.h"

namespace morvanta {
namespace {

class HeadlessApp final : public AppHandle {
 public:
  HeadlessApp(EventLoop& loop, EventHub& hub) : loop_(loop), hub_(hub) {}
  void emit(std::string_view event, std::string payload_json) override {
    hub_.publish(PageEvent{std::string(event), std::move(payload_json)});
  }
  void post(std::function<void()> fn) override { loop_.post(std::move(fn)); }
  void exit(int code) override { loop_.quit(code); }

 private:
  EventLoop& loop_;
  EventHub& hub_;
};

// Every plugin needs the window, the tray or the native dialogs this program has not.
void refuse_plugin_command(std::string command, json::Value, InvokeResponder respond) {
  respond(answer_error(command + " needs the desktop window; morvanta-headless has none"));
}

// SIGINT and SIGTERM end the loop cleanly; every other thread keeps them blocked.
void watch_signals(EventLoop& loop) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set, &loop] {
    int sig = 0;
    sigwait(&set, &sig);
    loop.quit(0);
  }).detach();
}

// Stable from run to run, so the page's own storage (bound to its origin) survives a restart;
// below the ephemeral range, and apart from the sign-in callback's 43821.
constexpr int kDefaultPort = 21487;

struct Options {
  int port = kDefaultPort;
  SetupOptions setup;
  std::uint16_t signInPort = kOAuthCallbackPort;
};

std::optional<int> read_port(std::string_view text) {
  int port = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) return std::nullopt;
  return port;
}

// Up to a day.
std::optional<std::chrono::milliseconds> read_millis(std::string_view text) {
  std::int64_t ms = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
  if (error != std::errc() || end != text.data() + text.size() || ms < 0 || ms > 86'400'000) return std::nullopt;
  return std::chrono::milliseconds(ms);
}

std::optional<Options> read_options(int argc, char** argv) {
  if (argc % 2 == 0) return std::nullopt;  // every option takes a value
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view name = argv[i];
    std::string_view value = argv[i + 1];
    if (name == "--port") {
      auto port = read_port(value);
      if (!port) return std::nullopt;
      options.port = *port;
    } else if (name == "--services-at" && is_loopback_base(value)) {
      options.setup.servicesAt = std::string(value);
    } else if (name == "--sign-in-port") {
      auto port = read_port(value);
      if (!port || *port == 0) return std::nullopt;
      options.signInPort = static_cast<std::uint16_t>(*port);
    } else if (name == "--pause-stop-ms") {
      auto ms = read_millis(value);
      if (!ms) return std::nullopt;
      options.setup.outputStops.paused = *ms;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

int run_headless(const Options& options) {
  EventLoop loop;
  watch_signals(loop);
  EventHub hub;
  HeadlessApp app(loop, hub);
  ManagedState managed;
  TaskPool pool(16);
  Dispatcher dispatcher(app, managed, pool, options.signInPort);
  std::string key = new_invoke_key();

  HeadlessBridge bridge(
      key,
      [&loop, &dispatcher](std::string command, json::Value args, InvokeResponder respond) {
        loop.post([&dispatcher, command = std::move(command), args = std::move(args),
                   respond = std::move(respond)]() mutable {
          route_page_call(
              [&dispatcher](std::string c, json::Value a, InvokeResponder r) {
                dispatcher.handle_call(std::move(c), std::move(a), std::move(r));
              },
              refuse_plugin_command, std::move(command), std::move(args), std::move(respond));
        });
      },
      hub);

  loop.post([&] {
    if (auto r = setup_app(app, managed, options.setup); !r) fatal("error while running Morvanta", r.error());
    auto port = bridge.start(options.port);
    if (!port) fatal("morvanta-headless: " + port.error() + "; start with --port to choose another");
    // The key rides in the fragment, which no request carries; the page takes it from there.
    std::printf("{\"url\":\"http://127.0.0.1:%d/#key=%s\",\"key\":\"%s\"}\n", *port, key.c_str(), key.c_str());
    std::fflush(stdout);
  });
  int code = loop.run();
  bridge.stop();
  stop_child_processes(managed);
  return code;
}

}  // namespace
}  // namespace morvanta

// `--port N` serves on another port (0: any free one). `--services-at http://127.0.0.1:PORT`
// moves every online service to one loopback stand-in (for trying the program against
// fakes); without it the real sites are used. `--sign-in-port N` listens for the sign-in's
// return on another port than 43821, which only a stand-in provider sends the browser to.
// `--pause-stop-ms N` stops the audio device after a pause of N ms instead of 30 s (for
// tests of what follows).
int main(int argc, char** argv) {
  morvanta::platform::bound_heap_arenas();
  auto options = morvanta::read_options(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: morvanta-headless [--port N] [--services-at http://127.0.0.1:PORT] [--sign-in-port N] "
                 "[--pause-stop-ms N]\n");
    return 2;
  }
  return morvanta::run_headless(*options);
}
