#pragma once

#include <string>
#include <vector>

namespace tubelink {

// An answer mapped to its result, with the warnings met on the way.
template <class T>
struct Mapped {
  T value;
  std::vector<std::string> warnings;
};

}  // namespace tubelink
