#pragma once

#include <memory>

#include "tubelink/query_options.h"

namespace tubelink {

class TubeLink;

// One call's options and the client it runs on.
struct TubeLinkQuery : QueryOptions {
  std::shared_ptr<const TubeLink> client;
};

}  // namespace tubelink
