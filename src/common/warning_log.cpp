/*
 * Writes warnings to standard error as single lines; a set shared by all threads remembers which
 * kinds have already been written.
 */
#include "common/warning_log.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace morvanta {

void warn_once(std::string_view module, std::string_view kind, std::string_view detail) {
  static std::mutex mutex;
  static std::set<std::string, std::less<>> seen;
  // The detail stays out of the key, so a repeat with another detail is dropped too. The newline
  // keeps "a" + "bc" apart from "ab" + "c".
  std::string key = std::string(module) + '\n' + std::string(kind);
  std::lock_guard lock(mutex);
  if (!seen.insert(std::move(key)).second) return;
  warn(module, kind, detail);
}

void warn(std::string_view module, std::string_view kind, std::string_view detail) {
  std::string line = "morvanta warning [" + std::string(module) + "] " + std::string(kind);
  if (!detail.empty()) line += ": " + std::string(detail);
  line += '\n';
  // One write: lines from several threads never mix.
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace morvanta
