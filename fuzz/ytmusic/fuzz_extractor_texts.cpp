// Feeds arbitrary bytes as yt-dlp's published checksum list and as the standard error of
// a failed run: no crash, no hang, a listed digest is one lower-case word, and the
// failure message is UTF-8 no longer than the text read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8_text.h"
#include "ytmusic/audio_extractor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto digest = morvanta::listed_digest(text, morvanta::kExtractorAsset))
    for (char c : *digest)
      if ((c >= 'A' && c <= 'Z') || c == ' ' || c == '\t' || c == '\n') __builtin_trap();
  std::string message = morvanta::extractor_failure_text(text);
  if (!morvanta::is_valid_utf8(message) || message.size() > morvanta::utf8_lossy(text).size()) __builtin_trap();
  return 0;
}
