/*
 * Works out the user's folders from environment variables and GLib, with nullopt standing for a
 * folder that cannot be determined; nothing here creates a path or checks that it exists.
 */
#include "platform/folders.h"

#include <cstdlib>

#include <glib.h>

namespace morvanta::platform {

namespace {

std::optional<std::filesystem::path> home_dir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home);
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> app_data_dir(std::string_view bundle_id) {
  // Relative values of XDG_DATA_HOME are invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty or relative value fails the '/' test and falls through to the home folder.
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / bundle_id;
  if (auto home = home_dir()) return *home / ".local" / "share" / bundle_id;
  return std::nullopt;
}

std::optional<std::filesystem::path> music_dir() {
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_MUSIC);
  if (dir && *dir) return std::filesystem::path(dir);
  return std::nullopt;
}

}  // namespace morvanta::platform
