#pragma once
// What the back end asks of the shell it runs in, whichever front door that is.

#include <functional>
#include <string>
#include <string_view>

namespace morvanta {

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  // Sends an event with a JSON payload to the page. Any thread; never blocks; a failure is dropped.
  virtual void emit(std::string_view event, std::string payload_json) = 0;
  // Runs the function on the event-loop thread, after what is already queued.
  virtual void post(std::function<void()> fn) = 0;
  // Ends the event loop; the program exits with this code.
  virtual void exit(int code) = 0;
  // Shows the main window and gives it the focus, from any thread; nothing where the
  // front door has no window.
  virtual void bring_main_window_forward() {}
};

}  // namespace morvanta
