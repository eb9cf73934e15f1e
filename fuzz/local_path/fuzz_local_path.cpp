// Feeds arbitrary bytes to the `localPath` text of a file name and to its reading back: the
// stored text is UTF-8 and names the very same bytes, and any stored text reads without fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8_text.h"
#include "db/local_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = morvanta::local_path_text(bytes);
  if (!morvanta::is_valid_utf8(text)) __builtin_trap();
  if (morvanta::local_path_file(text) != bytes) __builtin_trap();
  (void)morvanta::local_path_file(bytes);
  return 0;
}
