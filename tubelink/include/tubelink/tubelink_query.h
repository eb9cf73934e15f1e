#pragma once

#include <functional>
#include <memory>

#include "tubelink/query_options.h"

namespace tubelink {

class TubeLink;

// One call's options and the client it runs on.
struct TubeLinkQuery : QueryOptions {
  std::shared_ptr<const TubeLink> client;
  // Asked during the call's requests and retry waits; true ends the call with the
  // error it has so far (its caller no longer wants the answer).
  std::function<bool()> stop_requested;
};

}  // namespace tubelink
