#pragma once
// One running copy per user: the first launch listens on a Unix-domain socket under
// $XDG_RUNTIME_DIR; a later launch connects, hands over its arguments and working
// directory, and ends once the running copy has taken them. A new copy starts only when
// no copy holds the socket: a copy that is slow to answer is waited for, never doubled.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <glib.h>
#include <tl/expected.hpp>

#include "shell/launch_message.h"

namespace morvanta::desktop {

// The hand-over socket for this identifier: <runtime dir>/<identifier>/instance.sock.
std::filesystem::path instance_socket_path(std::string_view identifier);

class SingleInstance {
 public:
  struct HandedOver {};
  // A copy holds the socket but did not take the launch in time; this launch must end.
  struct NotAnswered {
    std::string message;
  };
  using Acquired = std::variant<std::unique_ptr<SingleInstance>, HandedOver, NotAnswered>;

  static constexpr std::chrono::milliseconds kPatience{30'000};

  // Becomes the running copy when none holds the socket; otherwise keeps trying to hand
  // `launch` to the running one until it answers or the patience runs out.
  static tl::expected<Acquired, std::string> acquire(const std::filesystem::path& socket, const Launch& launch,
                                                     std::chrono::milliseconds patience = kPatience);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Serves later launches on the GLib main loop; only peers of this user are heard.
  void serve(std::function<void(Launch)> on_second_instance);
  // Closes and removes the socket, so that a relaunch can take it.
  void release();

 private:
  SingleInstance(std::filesystem::path socket, int fd) : socket_(std::move(socket)), fd_(fd) {}
  static gboolean on_readable(gint fd, GIOCondition, gpointer self);

  std::filesystem::path socket_;
  int fd_ = -1;
  guint watch_ = 0;
  std::function<void(Launch)> on_second_instance_;
};

}  // namespace morvanta::desktop
