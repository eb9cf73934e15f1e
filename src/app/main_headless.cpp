// morvanta-headless: the back end with the page and the command bridge served on
// 127.0.0.1, for browser tests and machines without a display.

#include <csignal>
#include <cstdio>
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

int run_headless(const std::optional<std::string>& servicesAt) {
  EventLoop loop;
  watch_signals(loop);
  EventHub hub;
  HeadlessApp app(loop, hub);
  ManagedState managed;
  TaskPool pool(16);
  Dispatcher dispatcher(app, managed, pool);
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
    if (auto r = setup_app(app, managed, servicesAt); !r) fatal("error while running Morvanta", r.error());
    int port = bridge.start();
    if (port < 0) fatal("error while running Morvanta", "cannot listen on 127.0.0.1");
    std::printf("{\"url\":\"http://127.0.0.1:%d/\",\"key\":\"%s\"}\n", port, key.c_str());
    std::fflush(stdout);
  });
  int code = loop.run();
  bridge.stop();
  return code;
}

}  // namespace
}  // namespace morvanta

// `--services-at http://127.0.0.1:PORT` moves every online service to one loopback
// stand-in (for trying the program against fakes); without it the real sites are used.
int main(int argc, char** argv) {
  morvanta::platform::bound_heap_arenas();
  std::optional<std::string> servicesAt;
  if (argc == 3 && std::string_view(argv[1]) == "--services-at" && morvanta::is_loopback_base(argv[2])) {
    servicesAt = argv[2];
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: morvanta-headless [--services-at http://127.0.0.1:PORT]\n");
    return 2;
  }
  return morvanta::run_headless(servicesAt);
}
