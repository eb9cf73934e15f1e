#pragma once
// Where an open-ended answer writes its body.

#include <functional>
#include <string_view>

namespace morvanta {

class StreamSink {
 public:
  virtual ~StreamSink() = default;
  // Sends a piece of the body; false once the peer has gone, stopped reading, or the server stops.
  virtual bool write(std::string_view data) = 0;
  // Calls `wake` once, from any thread, when the peer closes or the server stops (at once when
  // that has happened), so that a stream waiting for its next piece ends without writing.
  virtual void on_close(std::function<void()> wake) = 0;
};

}  // namespace morvanta
