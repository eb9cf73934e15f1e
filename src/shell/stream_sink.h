#pragma once
// Where an open-ended answer writes its body.

#include <string_view>

namespace morvanta {

class StreamSink {
 public:
  virtual ~StreamSink() = default;
  // Sends a piece of the body; false once the peer has gone, stopped reading, or the server stops.
  virtual bool write(std::string_view data) = 0;
};

}  // namespace morvanta
