#include "tubelink/cache_file.h"

#include <fstream>
#include <iterator>

#include "common/atomic_file.h"
#include "common/utf8_text.h"
#include "common/warning_log.h"

namespace tubelink {

void CacheFile::write(std::string_view text) {
  // The file may hold logins: private to the user.
  if (auto written = morvanta::write_file_atomically(path_, text, 0600); !written)
    morvanta::warn_once("tubelink", "cache file not written", written.error());
}

std::optional<std::string> CacheFile::read() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !morvanta::is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace tubelink
