#pragma once
// One of the page's files as the build embeds it: Brotli-compressed bytes under its path.

#include <cstddef>
#include <cstdint>
#include <span>

namespace morvanta {

struct EmbeddedAsset {
  const char* path;  // "/index.html", "/assets/index-abc.js"
  const char* mime_type;
  const std::uint8_t* compressed;
  std::size_t compressed_size;
};

// Every embedded file; generated at build time from the page's build output.
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace morvanta
