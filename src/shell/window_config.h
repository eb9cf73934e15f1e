#pragma once
// How a window of the application configuration opens.

#include <string>

namespace morvanta {

struct WindowConfig {
  std::string label;  // "main"
  std::string url;    // entry of the embedded bundle
  std::string title;
  int width = 0, height = 0;
  int minWidth = 0, minHeight = 0;
  bool center = false;
  bool decorations = true;
  bool resizable = true;
};

}  // namespace morvanta
