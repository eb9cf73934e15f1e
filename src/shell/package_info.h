#pragma once
// The program's identity as the application configuration states it.

#include <string>

namespace morvanta {

struct PackageInfo {
  std::string productName;  // "Morvanta"
  std::string name;         // "morvanta"
  std::string version;      // the running version; the updater compares offers with it
  std::string identifier;   // "com.morvanta.app"; names the data folder
  std::string description;
};

}  // namespace morvanta
