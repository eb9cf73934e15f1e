// Feeds arbitrary bytes to the reading of every online answer's body as text: a
// Content-Type value up to the first line break, the body after it. No crash, no hang,
// and the text is UTF-8 whatever the bytes and the charset.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/content_type.h"
#include "common/text_decoding.h"
#include "common/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto cut = input.find('\n');
  std::string_view content_type = input.substr(0, cut);
  std::string_view body = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);
  auto charset = morvanta::http::content_type_charset(content_type);
  if (!morvanta::is_valid_utf8(morvanta::http::decode_text(body, charset))) __builtin_trap();
  return 0;
}
