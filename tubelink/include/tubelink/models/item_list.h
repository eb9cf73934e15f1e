#pragma once

#include <string>
#include <vector>

namespace tubelink {

// The elements of a list that read well, with one warning per element that did not.
template <class T>
struct ItemList {
  std::vector<T> items;
  std::vector<std::string> warnings;
};

}  // namespace tubelink
