#pragma once
// A local file's path as the library keeps it in `localPath`. File names are bytes; the
// library keeps UTF-8 texts. A path that is UTF-8 is kept as it is; any other becomes a
// "file://" address whose percent escapes give back its exact bytes.

#include <string>
#include <string_view>

namespace morvanta {

// The stored form of a file system path.
std::string local_path_text(std::string_view path);
// The file system path that a stored `localPath` names; a plain path is that path.
std::string local_path_file(std::string_view text);

}  // namespace morvanta
