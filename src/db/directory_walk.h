#pragma once
// Depth-first walk below a path that follows symbolic links. A link that leads back to
// a directory on the way down is skipped, so link cycles end; a directory reached
// through two different paths is walked under each.

#include <functional>
#include <string>

namespace morvanta {

// Calls `visit` with the path of every regular file (links followed), in the order the
// system lists each directory. `root` may itself be a file. Unreadable entries are skipped.
void walk_regular_files(const std::string& root, const std::function<void(const std::string& path)>& visit);

}  // namespace morvanta
