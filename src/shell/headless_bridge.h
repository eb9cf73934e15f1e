#pragma once
// The headless front door: the page and the command bridge over HTTP on 127.0.0.1.
//   POST /ipc/<command>  X-Invoke-Key: KEY, body: the JSON argument object
//        200 JSON result | 400 error text | 403 missing or wrong key
//   GET  /events?key=KEY server-sent events: "event: <name>" and "data: <json>"
//   GET  /...            the embedded page
// Requests whose Host is not a loopback name are refused.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "shell/event_hub.h"
#include "shell/invoke_call.h"

namespace httplib {
class Server;
}

namespace morvanta {

class HeadlessBridge {
 public:
  HeadlessBridge(std::string key, InvokeHandler handler, EventHub& events);
  ~HeadlessBridge();

  // Binds a free port on 127.0.0.1 and serves on a thread of its own; answers the port or -1.
  int start();
  void stop();

 private:
  std::string key_;
  InvokeHandler handler_;
  EventHub& events_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

// True for Host header values naming the loopback address (with or without a port).
bool is_loopback_host(std::string_view host);

}  // namespace morvanta
