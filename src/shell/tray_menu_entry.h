#pragma once
// One entry of the tray icon's menu.

#include <string_view>

namespace morvanta {

struct TrayMenuEntry {
  std::string_view id;
  std::string_view text;
};

}  // namespace morvanta
