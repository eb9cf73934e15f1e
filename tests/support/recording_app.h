#pragma once
// The AppHandle stand-in for every test: it records the events sent to the page (and
// a request to bring the main window forward as the event "window-forward"), runs
// posted functions at once and keeps the exit codes asked for.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_handle.h"
#include "event_log.h"

namespace morvanta::test_support {

class RecordingApp final : public AppHandle, public EventLog {
 public:
  void emit(std::string_view event, std::string payload_json) override { record(event, std::move(payload_json)); }
  void post(std::function<void()> fn) override { fn(); }
  void exit(int code) override {
    std::lock_guard lock(exits_mutex_);
    exits_.push_back(code);
  }
  void bring_main_window_forward() override { record("window-forward", ""); }

  std::vector<int> exits() const {
    std::lock_guard lock(exits_mutex_);
    return exits_;
  }

 private:
  mutable std::mutex exits_mutex_;
  std::vector<int> exits_;
};

}  // namespace morvanta::test_support
