#pragma once

#include <string>
#include <vector>

namespace tubelink {

// A mapped answer and the warnings its mapping gave.
template <class T>
struct Mapped {
  T value;
  std::vector<std::string> warnings;
};

}  // namespace tubelink
